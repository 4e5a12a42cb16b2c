#pragma once

// The series editor: the whole series of a station (every consecutive card of one ID, and the
// paired series of a reservoir or table side by side) as a table, one value a row, with a plot
// beside it and the values at fault marked. OK writes the series back as cards of the same ID
// in the form they had, in place of the old ones, as one undo step; cards whose values did not
// change keep their bytes.

#include <QWidget>
#include <optional>

#include "core/series/SeriesCards.h"

class Deck;
class MainServices;
class Prompt;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class SeriesPlot;
class SeriesTable;

class SeriesEdit : public QWidget {
    Q_OBJECT
  public:
    SeriesEdit(Deck& deck, MainServices& main, Prompt& prompt, QWidget* parent);

    QLabel* SeriesTitle = nullptr;
    SeriesTable* Table = nullptr;  // "SeriesTable"
    SeriesPlot* Plot = nullptr;    // "SeriesPlot"
    QPlainTextEdit* SeriesFindings = nullptr;
    QPushButton* InsertRow = nullptr;
    QPushButton* DeleteRows = nullptr;
    QPushButton* SeriesOK = nullptr;
    QPushButton* SeriesCancel = nullptr;

    // Opens the series line belongs to; false (and nothing shown) when it is no series card.
    bool openAt(int line);
    // The series being edited, as it was read.
    const std::optional<Series::Group>& group() const { return m_group; }

    // Writes the table back and hides the window; values that cannot be written are said in a
    // message box and the window stays.
    void SeriesOK_Click();
    void SeriesCancel_Click();

  private:
    void refresh();

    Deck& m_deck;
    MainServices& m_main;
    Prompt& m_prompt;
    std::optional<Series::Group> m_group;
    std::optional<double> m_minutes;
    bool m_placed = false;
};
