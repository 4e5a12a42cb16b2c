/*
 * Paints the marks and shows the tooltips from one shared lookup: rowAt turns a height in the
 * viewport into a row, and that row is used as the line number when asking the LiveCheck. The band
 * paints through colourAt, while the event filter on the viewport keeps the band's height in step
 * and answers tooltip requests. No finding is stored here, so each repaint or tooltip asks afresh.
 */
#include "check/CheckMarks.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include "check/LiveCheck.h"

namespace Check {

class CheckMarks::Band : public QWidget {
  public:
    Band(CheckMarks& marks, QWidget* viewport) : QWidget(viewport), m_marks(marks) {
        setObjectName(QStringLiteral("CheckMarks"));
        // Clicks and tooltip requests pass through to the viewport, where the list and the event
        // filter expect them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        follow();
    }
    void follow() {
        setGeometry(0, 0, kWidth, parentWidget()->height());
        update();
    }

  protected:
    // Scrolling the viewport moves its children with the lines; the band stays at the edge.
    void moveEvent(QMoveEvent*) override {
        // The test ends the recursion: move() brings another moveEvent, this time at (0, 0).
        if (pos() != QPoint(0, 0)) move(0, 0);
    }
    void paintEvent(QPaintEvent* e) override {
        QAbstractItemView& list = m_marks.m_list;
        QAbstractItemModel* model = list.model();
        if (!model || m_marks.m_check.findings().isEmpty()) return;
        QPainter p(this);
        int row = m_marks.rowAt(e->rect().top());
        // No row lies under the top edge, so the walk starts at the first; drawing outside the
        // exposed part is clipped.
        if (row < 0) row = 0;
        for (const int n = model->rowCount(list.rootIndex()); row < n; ++row) {
            const QRect r = list.visualRect(model->index(row, 0, list.rootIndex()));
            // Rows run downwards, so the first one below the exposed part ends the walk.
            if (r.top() > e->rect().bottom()) break;
            if (const QColor c = m_marks.colourAt(row); c.isValid())
                p.fillRect(QRect(0, r.top(), kWidth, r.height()), c);
        }
    }

  private:
    CheckMarks& m_marks;
};

CheckMarks::CheckMarks(QAbstractItemView& list, const LiveCheck& check, QObject* parent)
    : QObject(parent), m_list(list), m_check(check) {
    m_band = new Band(*this, list.viewport());
    m_band->show();
    list.viewport()->installEventFilter(this);
    connect(&check, &LiveCheck::findingsChanged, m_band, qOverload<>(&QWidget::update));
}

QColor CheckMarks::colour(Severity severity) {
    return severity == Severity::Error ? QColor(220, 30, 30) : QColor(240, 165, 0);
}

QColor CheckMarks::colourAt(int line) const {
    const std::optional<Severity> worst = m_check.worstOn(line);
    return worst ? colour(*worst) : QColor();
}

int CheckMarks::rowAt(int y) const {
    const QAbstractItemModel* model = m_list.model();
    if (!model || model->rowCount(m_list.rootIndex()) == 0) return -1;
    // Left of the line's text, so that a short line counts across the whole row.
    const QRect first = m_list.visualRect(model->index(0, 0, m_list.rootIndex()));
    // Where no item lies at the point the index is invalid and its row is -1.
    return m_list.indexAt(QPoint(first.left() + 1, y)).row();
}

bool CheckMarks::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_list.viewport()) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Resize) {
        // A resize is only observed: it still goes on to the viewport below.
        if (m_band) m_band->follow();
    } else if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos().y());
        const QString text = row >= 0 ? m_check.messagesOn(row) : QString();
        if (!text.isEmpty()) {
            const QRect r = m_list.visualRect(m_list.model()->index(row, 0, m_list.rootIndex()));
            // Qt hides the tip once the pointer leaves r, so moving to another row asks again.
            QToolTip::showText(help->globalPos(), text, m_list.viewport(), r);
            // Consumes the event, so the view shows no tooltip of its own over this one; a row
            // without messages falls through to it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace Check
