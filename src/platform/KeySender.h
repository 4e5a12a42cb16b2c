#pragma once

// Activating a window by its title and typing synthesised keystrokes into the window that has
// the keyboard focus (libxdo on X11).

#include <QList>
#include <QString>

#include "core/util/KeyNotation.h"

class KeySender {
  public:
    virtual ~KeySender() = default;
    // Brings the visible top-level window titled title, else one whose title begins with it,
    // to the front with the keyboard focus. Windows of this process are never chosen: keys
    // meant for another program must not land in our own window. Among the others, a window of
    // the process startedPid (or of one it started) comes before any other program's. False
    // when there is no such window (yet) or no display to look on.
    virtual bool activateWindow(const QString& title, qint64 startedPid) = 0;
    // Types keys into the focused window. False when they could not be sent.
    virtual bool sendKeys(const QList<KeyNotation::Key>& keys) = 0;
    // Why keys cannot be sent at all in this session (a sentence part: "there is no X11
    // display"); empty when they can be tried.
    virtual QString unavailableReason() { return {}; }
};

class XdoKeySender : public KeySender {
  public:
    XdoKeySender();
    ~XdoKeySender() override;
    bool activateWindow(const QString& title, qint64 startedPid) override;
    bool sendKeys(const QList<KeyNotation::Key>& keys) override;
    // Typing into another program's window needs X11: a Wayland session without it says so.
    QString unavailableReason() override;

  private:
    bool connect();
    void* m_xdo = nullptr;  // xdo_t, kept out of this header so X11's macros stay in one file
};
