#pragma once

// What an empty main window says: how to open a deck, and the decks opened lately, each a
// button that opens it. The text lets clicks through to the window below (a click on the empty
// window opens a deck); only the deck buttons take them.

#include <QLabel>
#include <QList>
#include <QStringList>

class QPushButton;

class EmptyHint : public QLabel {
    Q_OBJECT
  public:
    // parent: the area the card list will fill; the buttons are placed in it beside the text.
    explicit EmptyHint(QWidget* parent);

    void setRecent(const QStringList& paths);
    // Shown (with its buttons) or hidden; kept hidden while active is false, and until the
    // window is shown.
    void setActive(bool active);
    bool isActive() const { return m_active; }
    // Centres the text and the buttons under it in area (the parent's coordinates).
    void place(const QRect& area);
    const QList<QPushButton*>& deckButtons() const { return m_buttons; }

  signals:
    void deckChosen(const QString& path);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool seen() const;  // active, in a window on the screen
    // The buttons made for the recent decks, the place worked out, and shown or hidden.
    void refresh();
    void makeButtons();
    void layOut();
    void updateVisibility();

    QStringList m_paths;
    QList<QPushButton*> m_buttons;
    QLabel* m_recentTitle = nullptr;
    QRect m_area;
    bool m_active = true;
    bool m_stale = true;  // the buttons are not yet made for m_paths
};
