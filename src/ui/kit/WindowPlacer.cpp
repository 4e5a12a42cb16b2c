#include "ui/kit/WindowPlacer.h"

#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "core/util/WindowRects.h"

namespace {

QString PlaceKey(const QWidget* w) {
    return QStringLiteral("places/") + w->objectName();
}

// The screen holding most of rect; the primary one when none does.
QScreen* ScreenOf(const QRect& rect) {
    QScreen* best = nullptr;
    qint64 most = 0;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect common = s->geometry() & rect;
        const qint64 area = qint64(common.width()) * common.height();
        if (!common.isEmpty() && area > most) {
            most = area;
            best = s;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}

// The frame's size around a window not yet framed, guessed from another one that is.
QSize FrameSizeOf(const QWidget* w, const QWidget* framed) {
    const QRect frame =
        framed->windowHandle() ? framed->windowHandle()->frameGeometry() : framed->frameGeometry();
    const QSize margins = frame.size() - framed->geometry().size();
    return w->size() + QSize(std::max(0, margins.width()), std::max(0, margins.height()));
}

constexpr int kFramingDelayMs = 300;

// A Wayland client cannot place its windows: the compositor does, and a position asked for
// is ignored (asking again from the move that follows would never end).
bool CanPlaceWindows() {
    return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

}  // namespace

WindowPlacer::WindowPlacer(QWidget* main, QString settingsFile)
    : QObject(main), m_main(main), m_settingsFile(std::move(settingsFile)) {
    main->installEventFilter(this);
}

WindowPlacer::~WindowPlacer() = default;

void WindowPlacer::manageWindow(QWidget* w) {
    if (!w || m_managed.contains(w)) return;
    const bool shown = w->isVisible();
    w->setWindowFlags((w->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                      Qt::WindowCloseButtonHint);
    if (shown) w->show();  // changing the flags hid it
    m_managed.insert(w);
    w->installEventFilter(this);
    connect(w, &QObject::destroyed, this, [this, w] { m_managed.remove(w); });
}

void WindowPlacer::placeMainAtFirstStart() {
    if (!CanPlaceWindows()) return;
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // The real frame is checked again once the window is shown.
    m_main->move(screen->availableGeometry().topLeft());
}

void WindowPlacer::KeepFrameOnScreen(QWidget* window) {
    if (!CanPlaceWindows() || !window->isVisible() || window->isMaximized() ||
        window->isFullScreen())
        return;
    // A window manager may put a new dialog elsewhere than asked (over its main window) while
    // Qt still believes in the place asked for: the window system's answer tells, and the
    // place is asked for again.
    if (QWindow* handle = window->windowHandle()) {
        const QPoint real = window->mapToGlobal(QPoint(0, 0));
        if (real != window->geometry().topLeft()) handle->setGeometry(window->geometry());
    }
    // The native window's frame, asked of the window system now: QWidget's own copy is updated
    // only when the window moves, and a window manager that frames a window where it stands
    // (its title bar above the screen's top) never moves it.
    const QRect frame =
        window->windowHandle() ? window->windowHandle()->frameGeometry() : window->frameGeometry();
    QScreen* screen = ScreenOf(frame);
    if (!screen) return;
    const QRect inside = WindowRects::KeepInside(frame, screen->availableGeometry());
    if (inside.size() != frame.size())
        window->resize(window->size() - (frame.size() - inside.size()));
    // move() places the frame, from the frame margins QWidget knows; the client area is moved
    // by the difference, which is right whatever it knows.
    if (inside.topLeft() != frame.topLeft())
        window->move(window->pos() + inside.topLeft() - frame.topLeft());
}

bool WindowPlacer::isManaged(QWidget* w) const {
    return m_managed.contains(w) && !w->objectName().isEmpty();
}

bool WindowPlacer::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The window manager framing a window just shown moves it: the frame is known from then on.
    if (type == QEvent::Move && watched->isWidgetType() && !m_keeping &&
        m_framing.contains(static_cast<QWidget*>(watched))) {
        m_keeping = true;  // its own move must not bring it here again
        KeepFrameOnScreen(static_cast<QWidget*>(watched));
        m_keeping = false;
    }
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w == m_main && type == QEvent::Show) {
            checkAfterFraming(w);
        } else if (isManaged(w)) {
            if (type == QEvent::Show) {
                // The window manager keeps a transient window above its main window.
                if (QWindow* handle = w->windowHandle(); handle && m_main->windowHandle())
                    handle->setTransientParent(m_main->windowHandle());
                if (!m_placed.contains(w->objectName())) placeOnFirstShow(w);
                checkAfterFraming(w);
            } else {
                savePlace(w);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacer::placeOnFirstShow(QWidget* w) {
    m_placed.insert(w->objectName());
    if (!CanPlaceWindows() || w->isMaximized() || w->isFullScreen()) return;
    if (!m_settingsFile.isEmpty()) {
        const QSettings s(m_settingsFile, QSettings::IniFormat);
        const QByteArray place = s.value(PlaceKey(w)).toByteArray();
        if (!place.isEmpty() && w->restoreGeometry(place)) return;
    }
    const QRect mainFrame =
        m_main->windowHandle() ? m_main->windowHandle()->frameGeometry() : m_main->frameGeometry();
    QScreen* screen = ScreenOf(mainFrame);
    if (!screen) return;
    const QRect r =
        WindowRects::Beside(mainFrame, FrameSizeOf(w, m_main), screen->availableGeometry());
    w->move(r.topLeft());
}

void WindowPlacer::checkAfterFraming(QWidget* w) {
    m_framing.insert(w);
    QPointer<QWidget> guard(w);
    QTimer::singleShot(kFramingDelayMs, this, [this, w, guard] {
        m_framing.remove(w);
        if (guard) KeepFrameOnScreen(guard);
    });
}

void WindowPlacer::savePlace(QWidget* w) {
    if (m_settingsFile.isEmpty() || w->isMaximized() || w->isFullScreen()) return;
    QSettings s(m_settingsFile, QSettings::IniFormat);
    s.setValue(PlaceKey(w), w->saveGeometry());
}

void WindowPlacer::savePlaces() {
    for (QWidget* w : std::as_const(m_managed))
        if (w->isVisible() && isManaged(w)) savePlace(w);
}
