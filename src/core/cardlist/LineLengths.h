#pragma once

// The length of the deck's longest line, kept up to date from the deck's signals, so that the
// card list's horizontal scroll range reaches the end of every line (Qt's list view would size
// all lines like one of them). A tab counts as one character: the list draws it in one column.
// It counts the lines of each length, so a change costs its own lines, whatever the deck's size.

#include <QObject>
#include <QtGlobal>
#include <map>
#include <vector>

class Deck;
struct DeckChange;

class LineLengths : public QObject {
    Q_OBJECT
  public:
    explicit LineLengths(const Deck& deck, QObject* parent = nullptr);

    // Characters in the longest line; 0 for an empty deck.
    int longest() const;
    // Lines measured for the last change followed; for tests.
    int lastLinesRead() const { return m_linesRead; }

  signals:
    // The longest length changed.
    void longestChanged(int characters);

  private:
    void rescan();
    void follow(const DeckChange& change);
    void add(qsizetype length, int n);
    void settle();

    const Deck& m_deck;
    // How many lines have each length: short ones by index, the rare long ones in the map.
    static constexpr qsizetype kShort = 1024;
    std::vector<qint64> m_short;
    std::map<qsizetype, qint64> m_long;
    int m_announced = 0;
    int m_linesRead = 0;
};
