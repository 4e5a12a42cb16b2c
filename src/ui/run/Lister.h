#pragma once

// The output viewer: shows an output file as plain text in a fixed-pitch font and prints it.
// It only reads; it never writes a file.

#include <QWidget>
#include <optional>

#include "core/results/RunOutput.h"

class FindBar;
class OutputView;
struct Platform;
class QAction;
class QMenuBar;
class QPushButton;

class Lister : public QWidget {
    Q_OBJECT
  public:
    Lister(Platform& platform, QWidget* parent);

    OutputView* RichTextBox1 = nullptr;
    QPushButton* Command1 = nullptr;  // "Close"
    QPushButton* Command2 = nullptr;  // "Print"
    QMenuBar* MenuBar = nullptr;
    QAction* mFilePrint = nullptr;
    QAction* mFileExit = nullptr;
    QAction* mFont7 = nullptr;
    QAction* mFont8 = nullptr;
    // View > Show Raw Text: column 1's carriage control shown as it stands instead of obeyed.
    QAction* mShowRawText = nullptr;
    // In the context menu of a numbered card line of the input listing.
    QAction* mShowInDeck = nullptr;
    QAction* mFind = nullptr;          // "&Find...", Ctrl+F
    QAction* mFindNext = nullptr;      // F3
    QAction* mFindPrevious = nullptr;  // Shift+F3
    FindBar* Find = nullptr;           // under the text while shown

    // Replaces the text with the file's; a file that cannot be read is reported and the text
    // stays as it was.
    bool loadFile(const QString& path);
    void setTextSize(qreal points);
    void setTextBold(bool bold);
    // The selection, or everything, on the default printer at 7 point bold; then 8 point.
    void print();
    void mFont8_Click();
    // The listing number of the card printed on the text's line, 0 when it is none.
    int listingNumberAt(qsizetype line);
    // The cards of the text's input listing, as printed.
    std::vector<ListingCard> listing();

  signals:
    // "Show in deck" on the listing's card with that number.
    void showCardInDeck(int listingNumber);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void arrange();
    const RunOutput& read();
    // The next or previous match of the find bar's text, from the selection on.
    void findMatch(const QString& text, int direction);

    Platform& m_platform;
    QWidget* m_client = nullptr;
    // The text as read for its input listing; read on the first context menu for a text.
    std::optional<RunOutput> m_read;
};
