#include "platform/KeySender.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLibrary>
#include <QWindow>
#include <cstring>

// X11's headers define None, Bool, KeyPress and friends: they come after every Qt header.
extern "C" {
#include <xdo.h>
}
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Between keys, as xdotool does by default, so that slow programs keep up.
constexpr useconds_t kKeyDelayUs = 12000;

xdo_t* Xdo(void* p) {
    return static_cast<xdo_t*>(p);
}

// libxdo is opened by the first window activation or keystroke, not linked: with the X
// libraries it needs it cost every start a millisecond, for a few commands that use it.
struct XdoLibrary {
#define BRIMWELL_XDO(name) decltype(&::name) name = nullptr;
#define BRIMWELL_XDO_FUNCTIONS               \
    BRIMWELL_XDO(xdo_new)                    \
    BRIMWELL_XDO(xdo_free)                   \
    BRIMWELL_XDO(xdo_get_window_name)        \
    BRIMWELL_XDO(xdo_search_windows)         \
    BRIMWELL_XDO(xdo_get_pid_window)         \
    BRIMWELL_XDO(xdo_activate_window)        \
    BRIMWELL_XDO(xdo_wait_for_window_active) \
    BRIMWELL_XDO(xdo_raise_window)           \
    BRIMWELL_XDO(xdo_focus_window)           \
    BRIMWELL_XDO(xdo_enter_text_window)      \
    BRIMWELL_XDO(xdo_send_keysequence_window)
    BRIMWELL_XDO_FUNCTIONS
#undef BRIMWELL_XDO
    bool loaded = false;

    XdoLibrary() {
        QLibrary lib(QStringLiteral("xdo"), 3);
        if (!lib.load()) return;  // kept loaded: nothing unloads it
        bool all = true;
#define BRIMWELL_XDO(name)                                       \
    name = reinterpret_cast<decltype(name)>(lib.resolve(#name)); \
    all = all && name;
        BRIMWELL_XDO_FUNCTIONS
#undef BRIMWELL_XDO
        loaded = all;
    }
};

// Null without libxdo: nothing can be activated or typed then.
const XdoLibrary* Lib() {
    static const XdoLibrary xdo;
    return xdo.loaded ? &xdo : nullptr;
}

QString WindowName(xdo_t* xdo, Window w) {
    unsigned char* name = nullptr;
    int length = 0, type = 0;
    if (Lib()->xdo_get_window_name(xdo, w, &name, &length, &type) != XDO_SUCCESS || !name)
        return {};
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(name), length);
    XFree(name);
    return s;
}

QByteArray KeysymName(char32_t c) {
    // Latin-1 keysyms are the code points; the rest of Unicode is 0x1000000 + code point.
    const KeySym sym = c < 0x100 ? static_cast<KeySym>(c) : static_cast<KeySym>(0x1000000 + c);
    if (const char* name = XKeysymToString(sym)) return name;
    return QByteArray("U") + QByteArray::number(static_cast<uint>(c), 16).toUpper();
}

// Whether a window manager runs that activates windows on request; xdo would complain on
// stderr each time it finds none.
bool CanActivate(Display* display) {
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", True);
    if (supported == None || active == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == active;
    }
    if (data) XFree(data);
    return found;
}

// Our own windows by their ids as well as by _NET_WM_PID, which a client may leave unset.
bool OwnWindow(Window w) {
    for (QWindow* mine : QGuiApplication::allWindows())
        if (mine->handle() && mine->winId() == static_cast<WId>(w)) return true;
    return false;
}

// The parent of a process, from /proc; 0 when it is gone or unknown. The name in the second
// field may hold blanks and parentheses, so the fields are counted from its closing one.
qint64 ParentPid(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray stat = f.read(4096);
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return 0;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

// Whether pid is the started process or was started by it: a launcher script or splash
// program often leaves the window to a child.
bool StartedBy(qint64 pid, qint64 started) {
    for (int depth = 0; pid > 1 && depth < 64; ++depth) {
        if (pid == started) return true;
        pid = ParentPid(pid);
    }
    return false;
}

}  // namespace

XdoKeySender::XdoKeySender() = default;

XdoKeySender::~XdoKeySender() {
    if (m_xdo) Lib()->xdo_free(Xdo(m_xdo));
}

bool XdoKeySender::connect() {
    if (m_xdo) return true;
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !Lib()) return false;
    xdo_t* xdo = Lib()->xdo_new(nullptr);
    if (!xdo) return false;
    xdo->quiet = 1;  // a missing window manager is expected; we fall back ourselves
    m_xdo = xdo;
    return true;
}

QString XdoKeySender::unavailableReason() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                   ? QCoreApplication::translate("KeySender", "there is no X11 display")
                   : QCoreApplication::translate(
                         "KeySender",
                         "this Wayland session has no X11 display (DISPLAY is not set)");
    if (!connect())
        return QCoreApplication::translate("KeySender", "the X11 display %1 cannot be opened")
            .arg(qEnvironmentVariable("DISPLAY"));
    return {};
}

bool XdoKeySender::activateWindow(const QString& title, qint64 startedPid) {
    if (title.isEmpty() || !connect()) return false;
    xdo_t* xdo = Xdo(m_xdo);
    // xdo matches names by a case-blind regular expression; the exact test is ours below.
    QByteArray pattern = "^";
    for (char c : title.toUtf8()) {
        if (c != '\0' && std::strchr(".[]{}()\\*+?^$|", c)) pattern += '\\';
        pattern += c;
    }
    xdo_search_t search{};
    search.winname = pattern.constData();
    search.searchmask = SEARCH_NAME | SEARCH_ONLYVISIBLE;
    search.only_visible = 1;
    search.max_depth = -1;
    search.require = xdo_search::SEARCH_ALL;
    Window* found = nullptr;
    unsigned int count = 0;
    if (Lib()->xdo_search_windows(xdo, &search, &found, &count) != XDO_SUCCESS) count = 0;
    // Best first: the started program's exact title, its longer title, then another
    // program's exact title and longer title. A window without _NET_WM_PID is another's.
    const qint64 own = QCoreApplication::applicationPid();
    Window best = 0;
    int bestRank = 4;
    for (unsigned int i = 0; i < count && bestRank > 0; ++i) {
        const QString name = WindowName(xdo, found[i]);
        if (!name.startsWith(title)) continue;
        const qint64 pid = Lib()->xdo_get_pid_window(xdo, found[i]);
        if (pid == own || OwnWindow(found[i])) continue;
        const bool started = startedPid > 0 && pid > 0 && StartedBy(pid, startedPid);
        const int rank = (started ? 0 : 2) + (name == title ? 0 : 1);
        if (rank < bestRank) {
            best = found[i];
            bestRank = rank;
        }
    }
    if (found) free(found);
    const Window target = best;
    if (!target) return false;
    // Without a window manager there is no _NET_ACTIVE_WINDOW; plain input focus does then.
    if (CanActivate(xdo->xdpy) && Lib()->xdo_activate_window(xdo, target) == XDO_SUCCESS) {
        Lib()->xdo_wait_for_window_active(xdo, target, 1);
        return true;
    }
    Lib()->xdo_raise_window(xdo, target);
    return Lib()->xdo_focus_window(xdo, target) == XDO_SUCCESS;
}

bool XdoKeySender::sendKeys(const QList<KeyNotation::Key>& keys) {
    if (!connect()) return false;
    xdo_t* xdo = Xdo(m_xdo);
    QByteArray text;  // unmodified characters are typed as text, which handles any character
    auto flush = [&] {
        if (text.isEmpty()) return true;
        const bool ok = Lib()->xdo_enter_text_window(xdo, CURRENTWINDOW, text.constData(),
                                                     kKeyDelayUs) == XDO_SUCCESS;
        text.clear();
        return ok;
    };
    for (const KeyNotation::Key& k : keys) {
        if (k.modifiers == 0 && k.named.isEmpty()) {
            text += QString::fromStdU32String(std::u32string(1, k.ch)).toUtf8();
            continue;
        }
        if (!flush()) return false;
        QByteArray sequence;
        if (k.modifiers & KeyNotation::Ctrl) sequence += "ctrl+";
        if (k.modifiers & KeyNotation::Alt) sequence += "alt+";
        if (k.modifiers & KeyNotation::Shift) sequence += "shift+";
        sequence += k.named.isEmpty() ? KeysymName(k.ch) : k.named.toLatin1();
        if (Lib()->xdo_send_keysequence_window(xdo, CURRENTWINDOW, sequence.constData(),
                                               kKeyDelayUs) != XDO_SUCCESS)
            return false;
    }
    if (!flush()) return false;
    XFlush(xdo->xdpy);
    return true;
}
