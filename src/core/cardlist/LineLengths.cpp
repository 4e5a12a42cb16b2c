/*
 * Keeps a count of lines for each length, filled by a full scan at construction and on reset, then
 * adjusted by each change. The longest length is derived from the counts, and settle() emits the
 * signal only when it differs from the last one announced.
 */
#include "core/cardlist/LineLengths.h"

#include <algorithm>
#include <climits>

#include "core/document/Deck.h"
#include "core/document/DeckChange.h"

LineLengths::LineLengths(const Deck& deck, QObject* parent)
    : QObject(parent), m_deck(deck), m_short(size_t(kShort), 0) {
    connect(&deck, &Deck::reset, this, [this] {
        rescan();
        settle();
    });
    connect(&deck, &Deck::changed, this, &LineLengths::follow);
    rescan();
    m_announced = longest();
}

int LineLengths::longest() const {
    // The map is sorted and holds only lengths from kShort up, so its last key beats every short
    // one.
    if (!m_long.empty()) return int(std::min<qsizetype>(m_long.rbegin()->first, INT_MAX));
    // At most kShort steps, whatever the deck's size.
    for (qsizetype len = kShort - 1; len > 0; --len)
        if (m_short[size_t(len)] > 0) return int(len);
    return 0;
}

void LineLengths::add(qsizetype length, int n) {
    if (length < kShort) {
        m_short[size_t(length)] += n;
        return;
    }
    const auto it = m_long.try_emplace(length, 0).first;
    // Lengths no longer in use must go, or longest() would still report them.
    if ((it->second += n) <= 0) m_long.erase(it);
}

void LineLengths::rescan() {
    std::fill(m_short.begin(), m_short.end(), 0);
    m_long.clear();
    const int n = m_deck.count();
    for (int i = 0; i < n; ++i) add(m_deck.lineView(i).size(), 1);
    m_linesRead = n;
}

void LineLengths::follow(const DeckChange& change) {
    // Lengths travel with moved lines; the longest stays what it was.
    m_linesRead = 0;
    if (change.kind == DeckChange::Kind::Move) return;
    // Editing an 80-character line down to 72 takes one from the count for 80 and adds one to that
    // for 72.
    for (const QByteArray& l : change.before) add(l.size(), -1);
    for (const QByteArray& l : change.after) add(l.size(), 1);
    m_linesRead = int(change.before.size() + change.after.size());
    settle();
}

void LineLengths::settle() {
    const int now = longest();
    if (now == m_announced) return;
    m_announced = now;
    emit longestChanged(now);
}
