#pragma once

#include <QStringList>
#include <QWidget>
#include <array>

#include "core/editor/LineDescription.h"

class Deck;
class FieldBox;
class MainServices;
class Prompt;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The field editor: one card line of the deck, either as one whole-line text or as its ten
// fields, each with the field's variable name and description beside it. OK composes the line
// again and puts it back into the deck in place of the line that was opened.
//
// Fields are byte columns of the line: each box shows its field's bytes decoded through the
// deck's codec, and storing encodes each changed box again; a box left as it was keeps its
// bytes. A store that the code page or the field's width cannot take is refused with a message.
//
// An edit is open from openEdit() until the window is hidden, by whatever means.
class Hec1Edit : public QWidget {
    Q_OBJECT
  public:
    Hec1Edit(Deck& deck, MainServices& main, Prompt& prompt, QWidget* parent);

    QLabel* CardID = nullptr;
    QPlainTextEdit* CardDescription = nullptr;
    std::array<FieldBox*, 11> Field{};      // Field[0]: the whole-line box
    std::array<QLineEdit*, 11> Var{};       // [1]..[10]; display only
    std::array<QPlainTextEdit*, 11> Des{};  // [1]..[10]
    QGroupBox* Frame1 = nullptr;            // "Data Format"
    QRadioButton* Fixed = nullptr;
    QRadioButton* Free = nullptr;
    QLineEdit* IndexNumber = nullptr;    // the line's index from 0; kept, not shown
    QLabel* LineLabel = nullptr;         // "Line 10": the line as the card list numbers it
    std::array<QLabel*, 11> Cols{};      // [1]..[10]: "cols 9-16", the columns field i fills
    QLabel* WholeLineCaption = nullptr;  // what the whole-line box holds
    QPushButton* EditSeries = nullptr;   // on a series card: the series editor
    QPushButton* CancelEdit = nullptr;
    QPushButton* OK = nullptr;

    // 0: the whole-line layout; any other value: the field layout. Empties every value box.
    void ClearFields(int layout);
    // Composes the card line and puts it back into the deck at the open edit's index,
    // then makes that line current. Does nothing without an open edit, while it is already
    // running (the current-line change calls back in), for a "ZZ" card, or when no box was
    // changed since the line was opened (the line keeps its bytes). A store sets the deck's
    // changed flag. False when the store was refused (the message said why).
    bool SaveData();
    // Whether an edit is open and its boxes (or, in the field layout, the format) differ from
    // what the line was opened with.
    bool edited() const;
    // SaveData, then the deck's changed flag on, then hide.
    void OK_Click();
    void CancelEdit_Click();

    // Fills the boxes with the line at index as described and opens the edit on it. A line
    // with nothing to open (Layout::None) leaves the window as it is. The description is of
    // the line's bytes, one character a byte (QString::fromLatin1 of them), so that its values
    // are byte columns; each box shows its value decoded.
    void showLine(int index, const CardLine::LineDescription& line);
    // Shows the window on the line at index, whose content is in the boxes already.
    void openEdit(int index);
    bool editOpen() const { return m_editOpen; }
    int editIndex() const { return m_editOpen ? m_editIndex : -1; }

    // Field[0] goes to the first field row's place.
    void placeWholeLineAtFieldRow();
    // The whole-line box's width in pixels; the window widens while that box is shown so that
    // the whole box stays in view.
    void setWholeLineWidth(int width);
    // A catalogue text in a description box, and whole in the box's tooltip, as text.
    static void showDescription(QPlainTextEdit* box, const QString& text);
    // The text that is put back at the open edit's index.
    QString composedLine() const;
    // Its bytes; empty with why set when the store cannot be made.
    QByteArray composedBytes(QString* why) const;

  signals:
    // EditSeries was pressed on the line (the edit stored first, the window hidden).
    void seriesRequested(int line);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

  private:
    // Esc (Cancel) and Ctrl+Enter (OK); true when e was one of them.
    bool editorKey(QKeyEvent* e);
    void fitWidth();
    // Places the rows shown one under the other, each as tall as its description needs, and
    // the buttons under them.
    void layoutRows();
    void showColumns();
    // Puts the field's bytes (one character a byte) into box, decoded.
    void showBytes(int box, const QString& bytes);
    QStringList boxState() const;
    void followEdit(int index);
    void dropEdit();

    Deck& m_deck;
    MainServices& m_main;
    Prompt& m_prompt;
    bool m_editOpen = false;
    int m_editIndex = -1;
    int m_height = 0;
    QStringList m_opened;  // boxState() when the edit was opened
    QStringList m_beyond;  // a free line's values past the tenth, one character a byte
    // What each box was opened with: its bytes (one character a byte) and their text.
    std::array<QString, 11> m_openedBytes, m_openedText;
};
