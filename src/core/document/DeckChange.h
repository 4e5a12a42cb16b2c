#pragma once

// One change of a deck's lines, as the deck announces it once it is made: enough to make it
// again and to take it back, holding only the lines it touched. Indexes run from 0.

#include <QByteArrayList>

struct DeckChange {
    enum class Kind : quint8 {
        // The lines `before` at `first` became the lines `after`: a replace when both have
        // the same size, an insert when `before` is empty, a removal when `after` is empty.
        Splice,
        // `count` lines from `first` now start at `to` (counted after the move).
        Move,
    };
    Kind kind = Kind::Splice;
    int first = 0;
    QByteArrayList before;
    QByteArrayList after;
    int count = 0;
    int to = 0;

    static DeckChange Splice(int first, QByteArrayList before, QByteArrayList after) {
        DeckChange c;
        c.first = first;
        c.before = std::move(before);
        c.after = std::move(after);
        return c;
    }
    static DeckChange Move(int first, int count, int to) {
        DeckChange c;
        c.kind = Kind::Move;
        c.first = first;
        c.count = count;
        c.to = to;
        return c;
    }

    DeckChange inverse() const {
        return kind == Kind::Move ? Move(to, count, first) : Splice(first, after, before);
    }
    // The first line the change leaves different: where a view goes to show it.
    int firstLine() const { return kind == Kind::Move ? std::min(first, to) : first; }
    bool operator==(const DeckChange&) const = default;
};
