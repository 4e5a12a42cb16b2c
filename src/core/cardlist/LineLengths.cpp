#include "core/cardlist/LineLengths.h"

#include <algorithm>

#include "core/document/Deck.h"

LineLengths::LineLengths(const Deck& deck, QObject* parent) : QObject(parent), m_deck(deck) {
    connect(&deck, &Deck::reset, this, [this] {
        rescan();
        settle();
    });
    connect(&deck, &Deck::linesReplaced, this, &LineLengths::replaced);
    connect(&deck, &Deck::linesInserted, this, &LineLengths::inserted);
    connect(&deck, &Deck::linesRemoved, this, &LineLengths::removed);
    connect(&deck, &Deck::linesMoved, this, &LineLengths::moved);
    rescan();
    m_announced = m_longest;
}

int LineLengths::longest() const {
    if (m_stale) {
        m_longest = m_lengths.empty() ? 0 : *std::max_element(m_lengths.begin(), m_lengths.end());
        m_stale = false;
    }
    return m_longest;
}

void LineLengths::rescan() {
    const int n = m_deck.count();
    m_lengths.assign(size_t(n), 0);
    m_longest = 0;
    for (int i = 0; i < n; ++i) {
        m_lengths[size_t(i)] = int(m_deck.lineBytes(i).size());
        m_longest = std::max(m_longest, m_lengths[size_t(i)]);
    }
    m_stale = false;
}

void LineLengths::replaced(int first, int count) {
    for (int i = first; i < first + count; ++i) {
        const int len = int(m_deck.lineBytes(i).size());
        int& old = m_lengths[size_t(i)];
        if (old == m_longest && len < old) m_stale = true;
        old = len;
        if (len > m_longest) m_longest = len;
    }
    settle();
}

void LineLengths::inserted(int first, int count) {
    std::vector<int> added(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        added[size_t(k)] = int(m_deck.lineBytes(first + k).size());
        m_longest = std::max(m_longest, added[size_t(k)]);
    }
    m_lengths.insert(m_lengths.begin() + first, added.begin(), added.end());
    settle();
}

void LineLengths::removed(int first, int count) {
    const auto from = m_lengths.begin() + first;
    if (std::find(from, from + count, m_longest) != from + count) m_stale = true;
    m_lengths.erase(from, from + count);
    settle();
}

void LineLengths::moved(int first, int count, int to) {
    // Lengths travel with their lines; the longest stays what it was.
    const auto begin = m_lengths.begin();
    if (to < first)
        std::rotate(begin + to, begin + first, begin + first + count);
    else
        std::rotate(begin + first, begin + first + count, begin + to + count);
}

void LineLengths::settle() {
    const int now = longest();
    if (now == m_announced) return;
    m_announced = now;
    emit longestChanged(now);
}
