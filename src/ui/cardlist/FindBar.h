#pragma once

// The find bar under the card list and under the output viewer: a text to look for, the next
// and previous match (F3, Shift+F3), a case switch and a note ("Passed the end, continued at the
// top."). It only asks; the view it belongs to looks and answers with showResult(). It also
// serves as the "Go to line" bar of the card list.

#include <QWidget>

#include "core/cardlist/LineSearch.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FindBar : public QWidget {
    Q_OBJECT
  public:
    explicit FindBar(QWidget* parent = nullptr);

    QLabel* FindLabel = nullptr;
    QLineEdit* FindText = nullptr;
    QPushButton* FindNext = nullptr;
    QPushButton* FindPrevious = nullptr;
    QCheckBox* MatchCase = nullptr;
    QLabel* FindNote = nullptr;
    QPushButton* FindClose = nullptr;

    enum class Mode { Find, GoToLine };
    Mode mode() const { return m_mode; }
    // Shows the bar in its mode, with the text selected and the focus in it.
    void openFind();
    void openGoToLine();

    Qt::CaseSensitivity caseSensitivity() const;
    // The answer of the view: found (wrapped or not), or not found.
    void showResult(bool found, bool wrapped, LineSearch::Direction direction);
    void showNote(const QString& text);

  signals:
    void findRequested(const QString& text, LineSearch::Direction direction);
    void goToLineRequested(const QString& text);
    // The text changed: views highlight every match of it.
    void highlightChanged(const QString& text, Qt::CaseSensitivity cs);
    void closed();

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void open(Mode mode);
    void submit(LineSearch::Direction direction);

    Mode m_mode = Mode::Find;
    QString m_findText;  // kept while the bar goes to a line
};
