#include "ui/check/CheckMarks.h"

#include <QHelpEvent>
#include <QToolTip>

#include "core/check/LiveCheck.h"
#include "ui/cardlist/CardListView.h"

namespace Check {

CheckMarks::CheckMarks(CardListView& list, const LiveCheck& check, QObject* parent)
    : QObject(parent), m_list(list), m_check(check), m_viewport(list.viewport()) {
    list.setMarkProvider([this](int line) { return colourAt(line); });
    connect(&check, &LiveCheck::findingsChanged, &list, &CardListView::refreshMarks);
    m_viewport->installEventFilter(this);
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
    // Inside the row whatever its text, so that a short line counts across its whole width.
    const QRect first = m_list.visualRect(model->index(0, 0, m_list.rootIndex()));
    return m_list.indexAt(QPoint(first.left() + 1, y)).row();
}

bool CheckMarks::eventFilter(QObject* watched, QEvent* event) {
    // The stored viewport, never m_list.viewport(): the filter also sees the events the viewport
    // sends while the list is being destroyed.
    if (event->type() == QEvent::ToolTip && watched == m_viewport) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos().y());
        const QString text = row >= 0 ? m_check.messagesOn(row) : QString();
        if (!text.isEmpty()) {
            const QRect r = m_list.visualRect(m_list.model()->index(row, 0, m_list.rootIndex()));
            QToolTip::showText(help->globalPos(), text, m_list.viewport(), r);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace Check
