#pragma once

// The deck checker: the deck's lines in, findings out, in one pass that follows *FREE and *FIX
// line by line.
//
// It keeps what it learnt about every line, so that after an edit only the lines that changed
// are read again: each line's own findings are kept with it, and the structure pass (format,
// first cards, stations, the stack of hydrographs not yet combined, ZZ) keeps its small state
// after every line. An update re-runs that pass from the edit until the state after a line is
// the one the previous pass had there; station names are counted per block of lines, so a
// changed name re-checks only the stations with that name. Lines are held in blocks, so an
// insertion or removal moves a few hundred entries, not the whole deck.

#include <QByteArrayList>
#include <QByteArrayView>
#include <QList>
#include <memory>
#include <vector>

#include "core/check/Finding.h"

class Deck;

namespace Check {

class CardRules;

class DeckChecker {
  public:
    // rules must outlive the checker.
    explicit DeckChecker(const CardRules& rules);
    ~DeckChecker();
    DeckChecker(const DeckChecker&) = delete;
    DeckChecker& operator=(const DeckChecker&) = delete;

    // Checks the whole deck and returns every finding, in line and column order.
    QList<Finding> checkAll(const QByteArrayList& lines);
    QList<Finding> checkAll(const Deck& deck);
    // What checkAll gives, without keeping what an update needs: cheaper in time and memory
    // when the findings are all that is wanted. The next update checks the deck whole.
    QList<Finding> checkOnce(const QByteArrayList& lines);
    QList<Finding> checkOnce(const Deck& deck);
    // checkOnce of the deck a file of these bytes loads as, without loading it.
    QList<Finding> checkBytesOnce(QByteArrayView fileBytes);

    // After an edit of the deck last checked: removedCount lines at firstChanged were replaced
    // by insertedCount lines (a changed line is one removed and one inserted); lines holds the
    // deck as it is now. Gives the findings checkAll(lines) gives. An edit that does not fit
    // the deck last checked is checked whole.
    QList<Finding> update(const QByteArrayList& lines, int firstChanged, int removedCount,
                          int insertedCount);
    // After the deck's linesReplaced(first, n): update(deck, first, n, n); linesInserted(first,
    // n): update(deck, first, 0, n); linesRemoved(first, n): update(deck, first, n, 0);
    // linesMoved(first, n, to): the span from the lower of first and to, n lines longer than
    // their distance, as replaced; reset(): checkAll(deck).
    QList<Finding> update(const Deck& deck, int firstChanged, int removedCount, int insertedCount);

    // The findings of the last check.
    QList<Finding> findings() const;

    // How much the last check or update read: lines analysed and lines the structure pass went
    // through.
    struct Work {
        int analysed = 0;
        int stepped = 0;
    };
    Work lastWork() const { return m_work; }

    // Whether what the checker keeps per block (line counts, station names, lines with a
    // finding) matches a count made afresh; for tests.
    bool consistent() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
    Work m_work;
};

}  // namespace Check
