/*
 * Filters the whole application's events, turns on drops for the owner's windows as they are
 * shown, and answers file drags over them before the widget does. Drag enter, move and drop take
 * the same path, but only the drop calls m_open.
 */
#include "ui/kit/FileDrops.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// The one local file a drag carries, or empty.
QString DroppedFile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1) return {};
    const QUrl url = mime->urls().first();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

FileDrops::FileDrops(QWidget* owner, std::function<void(const QString&)> open)
    : QObject(owner), m_owner(owner), m_open(std::move(open)) {
    qApp->installEventFilter(this);
}

FileDrops::~FileDrops() {
    qApp->removeEventFilter(this);
}

bool FileDrops::ours(const QWidget* w) const {
    // A dialog's parent widget is followed across the window border, so the owner's dialogs count
    // too.
    for (; w; w = w->parentWidget())
        if (w == m_owner) return true;
    return false;
}

bool FileDrops::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show && watched->isWidgetType()) {
        // A window none of whose widgets takes drops would not be asked about one.
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && ours(w)) w->setAcceptDrops(true);
        return false;
    }
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    if (!watched->isWidgetType() || !ours(static_cast<QWidget*>(watched))) return false;
    // The enter and move event classes derive from QDropEvent, so one cast fits all three types.
    auto* drop = static_cast<QDropEvent*>(event);
    if (!drop->mimeData() || !drop->mimeData()->hasUrls()) return false;  // text: the box's own
    const QString path = DroppedFile(drop->mimeData());
    if (path.isEmpty()) {
        drop->ignore();
        // True ends the event here; false would let the widget take the URL as text.
        return true;
    }
    drop->acceptProposedAction();
    if (type == QEvent::Drop) m_open(path);
    return true;
}
