#pragma once

// The length of the deck's longest line, kept up to date from the deck's signals, so that the
// card list's horizontal scroll range reaches the end of every line (Qt's list view would size
// all lines like one of them). A tab counts as one character: the list draws it in one column.

#include <QObject>
#include <vector>

class Deck;

class LineLengths : public QObject {
    Q_OBJECT
  public:
    explicit LineLengths(const Deck& deck, QObject* parent = nullptr);

    // Characters in the longest line; 0 for an empty deck.
    int longest() const;

  signals:
    // The longest length changed.
    void longestChanged(int characters);

  private:
    void rescan();
    void replaced(int first, int count);
    void inserted(int first, int count);
    void removed(int first, int count);
    void moved(int first, int count, int to);
    void settle();

    const Deck& m_deck;
    std::vector<int> m_lengths;  // one per line
    mutable int m_longest = 0;
    // The longest line went away or got shorter: the next longest() looks again.
    mutable bool m_stale = false;
    int m_announced = 0;
};
