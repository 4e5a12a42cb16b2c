#pragma once

// Places the program's windows as a desktop program's are. At the first start the main
// window's whole frame, title bar included, is at the top left of the screen the pointer is on.
// Every other window of the main window is transient for it (the window manager keeps it above
// the main window and on its screen) and opens beside it the first time, or where the user left
// it last (its place is kept per window in the settings file). No frame is left past a screen's
// edge once the window manager has framed it.

#include <QObject>
#include <QSet>
#include <QString>

class QWidget;

class WindowPlacer : public QObject {
    Q_OBJECT
  public:
    // settingsFile: where the places are kept; empty keeps them for this session only.
    WindowPlacer(QWidget* main, QString settingsFile);
    ~WindowPlacer() override;

    // The main window at the top left of the pointer's screen (before it is shown).
    void placeMainAtFirstStart();
    // One of the main window's other windows, just made (and not yet shown). It becomes a
    // dialog-type window, since X11 window managers keep only those (not plain windows) above
    // the window they are transient for; it keeps its title bar buttons.
    template <class W>
    W* manage(W* window) {
        manageWindow(window);
        return window;
    }
    void manageWindow(QWidget* window);
    // Keeps the place of every window shown now, as hiding it would.
    void savePlaces();
    // Moves window so that its whole frame is on the screen it is most on.
    static void KeepFrameOnScreen(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool isManaged(QWidget* w) const;
    void placeOnFirstShow(QWidget* w);
    void savePlace(QWidget* w);
    // After the window manager has put its frame on: the real frame is known only then.
    void checkAfterFraming(QWidget* w);

    QWidget* m_main;
    QString m_settingsFile;
    QSet<QString> m_placed;  // object names of the windows placed this session
    QSet<QWidget*> m_managed;
    QSet<QWidget*> m_framing;  // shown a moment ago: the window manager is framing them
    bool m_keeping = false;
};
