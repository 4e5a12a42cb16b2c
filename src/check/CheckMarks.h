#pragma once

// The checker's marks in the card list: a narrow band at the left edge of each line with a
// finding, red for an error and amber for a warning, and the line's messages as its tooltip.
// The band is a child of the list's viewport that paints only the rows in sight; it repaints
// whenever the findings change. A list that draws per-line marks of its own can take
// colourAt() instead, and the band goes.

#include <QColor>
#include <QObject>
#include <QPointer>

#include "check/Finding.h"

class QAbstractItemView;

namespace Check {

class LiveCheck;

class CheckMarks : public QObject {
    Q_OBJECT
  public:
    // Narrow enough to leave the first column of text clear.
    static constexpr int kWidth = 3;

    CheckMarks(QAbstractItemView& list, const LiveCheck& check, QObject* parent = nullptr);

    static QColor colour(Severity severity);
    // The mark of a line, an invalid colour for a line without a finding.
    QColor colourAt(int line) const;
    // The row under the point y of the viewport, -1 for none.
    int rowAt(int y) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class Band;
    QAbstractItemView& m_list;
    const LiveCheck& m_check;
    QPointer<Band> m_band;  // the viewport's child: it may go first
};

}  // namespace Check
