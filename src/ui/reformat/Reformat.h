#pragma once

// The reformat editor: pasted or typed columns of numbers become cards of one, two or three
// card series, shown under a column ruler. OK inserts them into the deck. Closed with its close
// box, it is discarded (discarded()).

#include <QWidget>

#include "core/reformat/ReformatEngine.h"

class Deck;
class MainServices;
class Prompt;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class Reformat : public QWidget {
    Q_OBJECT
  public:
    Reformat(Deck& deck, MainServices& main, Prompt& prompt, QWidget* parent);

    // The 81-character ruler: "ID", then a mark in column 9 and every eighth column after it.
    static const QString kRuler;

    QLabel* PasteInstructions = nullptr;
    QPlainTextEdit* PasteText = nullptr;
    QLabel* ReformattedLabel = nullptr;  // "Reformatted text:"
    QLabel* Ruler = nullptr;
    QPlainTextEdit* Reformatted = nullptr;

    QGroupBox* InputFormat = nullptr;  // "Input Data Format"
    QRadioButton* Single = nullptr;
    QRadioButton* ElevDisch = nullptr;
    QRadioButton* ElevVol = nullptr;
    QRadioButton* ElevDischVol = nullptr;

    QGroupBox* OutputFormat = nullptr;  // "HEC-1 Output Format"
    QLabel* IDcodeLabel = nullptr;
    QLineEdit* IDcode1 = nullptr;
    QLineEdit* IDcode2 = nullptr;
    QLineEdit* IDcode3 = nullptr;
    QCheckBox* ReverseOrder = nullptr;
    QLabel* MaxValuesLabel = nullptr;
    QLineEdit* MaxValues = nullptr;  // shown and set by the input formats; bounds nothing
    QRadioButton* Free = nullptr;    // "*FREE format"
    QRadioButton* Fixed = nullptr;   // "*FIX format"
    QCheckBox* InsertFormatCommand = nullptr;

    // What looks wrong in the text last reformatted, one finding a line.
    QLabel* ProblemsLabel = nullptr;
    QPlainTextEdit* Problems = nullptr;

    QPushButton* ClearTextBox = nullptr;
    QPushButton* ReformatButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* OK = nullptr;
    // Where OK puts the cards when the dialog was opened from a card of a series: in place of
    // that series (the default then), or before the current line as new cards.
    QRadioButton* ReplaceSeries = nullptr;
    QRadioButton* InsertNewCards = nullptr;

    // 1, 2 or 3, from the selected input format.
    int seriesCount() const;
    ReformatEngine::ReformatOptions options() const;

    // Shows a card line that was clicked: its ID as the first series' card ID, its values to
    // reformat, its format as the output's.
    // line: the card's line in the deck, when it came from there; a card of a series makes
    // ReplaceSeries the choice, and its values are then those of every card of the series
    // (what the replace takes away).
    void loadCard(const ReformatEngine::ClickedCard& card, int line = -1);
    // The line of the series card the dialog was opened from, followed as lines come and go;
    // -1 when there is none.
    int sourceLine() const { return m_source; }

    void ClearTextBox_Click();
    void ReformatButton_Click();
    void CancelButton_Click();
    // Inserts the lines of Reformatted before the card list's current line, or with none before
    // the last ZZ card (at the end without one), makes the first of them current and hides the
    // dialog. With ReplaceSeries chosen they replace the series the dialog was opened from
    // (each of its paired series whose ID the output holds) instead. When the last reformat found
    // problems, asks "Insert anyway?" first. An empty output changes nothing.
    void OK_Click();

  signals:
    void discarded();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildInputFormat();
    void buildOutputFormat();
    void setInputFormat(const QString& id1, const QString& id2, const QString& id3,
                        const QString& maxValues, bool reverse);
    void alignRuler();

    void showProblems(const QStringList& problems);
    void setSource(int line);
    // The values of every card of the source's series, a card a line.
    QString sourceText(const ReformatEngine::ClickedCard& card) const;
    // Replaces the source series by lines; false when the series is no longer there.
    bool replaceSeries(const QStringList& lines);

    Deck& m_deck;
    MainServices& m_main;
    Prompt& m_prompt;
    int m_source = -1;
};
