#pragma once

// The checker's marks in the card list: the list draws a mark at the left edge of each line
// with a finding, red for an error and amber for a warning, and shows the line's messages as
// its tooltip. The marks are drawn again whenever the findings change.

#include <QColor>
#include <QObject>

#include "core/check/Finding.h"

class CardListView;

namespace Check {

class LiveCheck;

class CheckMarks : public QObject {
    Q_OBJECT
  public:
    CheckMarks(CardListView& list, const LiveCheck& check, QObject* parent = nullptr);

    static QColor colour(Severity severity);
    // The mark of a line, an invalid colour for a line without a finding.
    QColor colourAt(int line) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The row under the point y of the viewport, -1 for none.
    int rowAt(int y) const;

    CardListView& m_list;
    const LiveCheck& m_check;
    QObject* m_viewport;  // the list's viewport, kept for the comparison
};

}  // namespace Check
