/*
 * Keeps an undo step in a single memory block and replays it on the deck in either direction. The
 * block holds a header, the change shapes, a check value for each change, the name, and the lines
 * the deck does not have at the moment. A replay swaps: it takes lines out of the deck, puts the
 * held ones in, and packs a new block around those it took. The done flag says which side is held,
 * so undo and redo must alternate, starting with undo.
 */
#include "core/undo/PackedStep.h"

#include <QHash>
#include <cstring>
#include <type_traits>

#include "core/document/Deck.h"

namespace {

// The block's first bytes.
struct Header {
    quint32 changes;
    quint32 nameBytes;
    quint32 done;  // 1 while the step's changes are made, 0 once they are undone
};

// Shapes are copied in and out of the block as raw bytes.
static_assert(std::is_trivially_copyable_v<ChangeShape>);
// The shapes are read in place right behind the header, so its size must keep them aligned.
static_assert(sizeof(Header) % alignof(ChangeShape) == 0);

// Where each part of a block starts.
struct Layout {
    size_t shapes, checks, name, lines;
    // Each offset builds on the one before, so the member order matters. With 2 changes and a
    // 5-byte name, name is checks + 8 and lines is name + 5.
    explicit Layout(const Header& h)
        : shapes(sizeof(Header)),
          checks(shapes + h.changes * sizeof(ChangeShape)),
          name(checks + h.changes * sizeof(quint32)),
          lines(name + h.nameBytes) {}
};

Header HeaderOf(const std::byte* block) {
    Header h;
    std::memcpy(&h, block, sizeof h);
    return h;
}

// Seeded with the number of lines and chained through them, so a different count or order also
// changes the result. The upper half is folded in to fit 32 bits.
quint32 Check(const QByteArrayList& lines) {
    size_t h = size_t(lines.size());
    for (const QByteArray& line : lines) h = qHash(line, h);
    const quint64 wide = h;
    return quint32(wide ^ (wide >> 32));
}

// How many lines a change holds in the block while its step is done, or undone.
int Held(const ChangeShape& c, bool done) {
    // A moved line never leaves the deck, so there is nothing to hold.
    if (c.kind == DeckChange::Kind::Move) return 0;
    // A change that replaced 2 lines by 3 holds the 2 old ones while done and the 3 new ones while
    // undone.
    return done ? c.before : c.after;
}

// Names and lines have any length, so a length may sit at an unaligned address and is copied out
// rather than read in place.
quint32 LengthAt(const std::byte* p) {
    quint32 n;
    std::memcpy(&n, p, sizeof n);
    return n;
}

std::unique_ptr<std::byte[]> Pack(const Header& h, const ChangeShape* shapes, const quint32* checks,
                                  const std::byte* name, const std::vector<QByteArrayList>& held) {
    // The size is summed up first and must match what is written below, since the block is
    // allocated once and not zeroed. The source pointers may lead into the step's present block,
    // which lives until the caller assigns the result.
    const Layout at(h);
    size_t size = at.lines;
    for (const QByteArrayList& lines : held)
        for (const QByteArray& line : lines) size += sizeof(quint32) + size_t(line.size());
    auto block = std::make_unique_for_overwrite<std::byte[]>(size);
    std::byte* b = block.get();
    std::memcpy(b, &h, sizeof h);
    // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
    if (h.changes > 0) {
        std::memcpy(b + at.shapes, shapes, h.changes * sizeof(ChangeShape));
        std::memcpy(b + at.checks, checks, h.changes * sizeof(quint32));
    }
    if (h.nameBytes > 0) std::memcpy(b + at.name, name, h.nameBytes);
    std::byte* p = b + at.lines;
    for (const QByteArrayList& lines : held)
        for (const QByteArray& line : lines) {
            const quint32 n = quint32(line.size());
            std::memcpy(p, &n, sizeof n);
            if (n > 0) std::memcpy(p + sizeof n, line.constData(), n);
            p += sizeof n + n;
        }
    return block;
}

}  // namespace

PackedStep::PackedStep(const DeckStep& step) {
    std::vector<ChangeShape> shapes;
    std::vector<quint32> checks;
    std::vector<QByteArrayList> held;
    for (const DeckChange& c : step.changes) {
        shapes.push_back(ChangeShape::Of(c));
        // An undo takes the lines the change put in back out.
        checks.push_back(Check(c.after));
        // Held counts no lines for a move, so a move has to arrive here with an empty before list.
        held.push_back(c.before);
    }
    const QByteArray name = step.text.toUtf8();
    const Header h{quint32(shapes.size()), quint32(name.size()), 1};
    m_block = Pack(h, shapes.data(), checks.data(),
                   reinterpret_cast<const std::byte*>(name.constData()), held);
}

bool PackedStep::isDone() const {
    return HeaderOf(m_block.get()).done != 0;
}

bool PackedStep::undo(Deck& deck) {
    return replay(deck, true);
}

bool PackedStep::redo(Deck& deck) {
    return replay(deck, false);
}

std::span<const ChangeShape> PackedStep::shapes() const {
    const Header h = HeaderOf(m_block.get());
    // The span points into the block and is dead once a replay has replaced it.
    return {reinterpret_cast<const ChangeShape*>(m_block.get() + Layout(h).shapes), h.changes};
}

QString PackedStep::text() const {
    const Header h = HeaderOf(m_block.get());
    if (h.nameBytes == 0) return DeckSteps::Describe(shapes());
    const auto* name = reinterpret_cast<const char*>(m_block.get() + Layout(h).name);
    return QString::fromUtf8(name, qsizetype(h.nameBytes));
}

int PackedStep::lineToShow() const {
    return DeckSteps::FirstLine(shapes(), !isDone());
}

size_t PackedStep::bytes() const {
    const Header h = HeaderOf(m_block.get());
    const Layout at(h);
    const std::byte* p = m_block.get() + at.lines;
    // The total is not stored, so the held lines are walked by their lengths to find the end.
    for (const ChangeShape& c : shapes())
        for (int k = 0; k < Held(c, h.done != 0); ++k) p += sizeof(quint32) + LengthAt(p);
    return size_t(p - m_block.get());
}

bool PackedStep::replay(Deck& deck, bool backwards) {
    const Header h = HeaderOf(m_block.get());
    const bool done = h.done != 0;
    // A step that is done can only be undone, and one that is undone only redone; a second undo in
    // a row fails here without touching the deck.
    if (done != backwards) return false;
    const Layout at(h);
    const std::span<const ChangeShape> shapes = this->shapes();
    const int n = int(h.changes);
    // Where the held lines of each change start.
    std::vector<const std::byte*> from(h.changes);
    const std::byte* p = m_block.get() + at.lines;
    for (int i = 0; i < n; ++i) {
        // Lines differ in length, so the starts are found in a forward pass; an undo needs them
        // last first.
        from[i] = p;
        for (int k = 0; k < Held(shapes[i], done); ++k) p += sizeof(quint32) + LengthAt(p);
    }

    std::vector<quint32> checks(h.changes, 0);
    std::vector<QByteArrayList> taken(h.changes);
    for (int step = 0; step < n; ++step) {
        // Each change's rows refer to the deck as the changes before it left it, so an undo has to
        // go backwards.
        const int i = backwards ? n - 1 - step : step;
        const ChangeShape& c = shapes[i];
        if (c.kind == DeckChange::Kind::Move) {
            const DeckChange move = DeckChange::Move(c.first, c.before, c.to);
            if (!deck.apply(backwards ? move.inverse() : move)) return false;
            continue;
        }
        // Undoing a replacement of 2 lines by 3 takes 3 out and puts 2 in.
        const int out = backwards ? c.after : c.before;
        const int in = backwards ? c.before : c.after;
        // Also catches a deck with fewer lines than are to come out, as the right side is then
        // negative.
        if (c.first < 0 || c.first > deck.count() - out) return false;
        QByteArrayList& lines = taken[i];
        lines.reserve(out);
        for (int k = 0; k < out; ++k) lines << deck.lineBytes(c.first + k);
        std::memcpy(&checks[i], m_block.get() + at.checks + size_t(i) * sizeof(quint32),
                    sizeof(quint32));
        // Not the lines this change left there: the deck was changed behind the history.
        if (Check(lines) != checks[i]) return false;
        QByteArrayList put;
        put.reserve(in);
        const std::byte* q = from[i];
        for (int k = 0; k < in; ++k) {
            const quint32 len = LengthAt(q);
            // Copies the bytes, so the deck's lines do not depend on the block that is about to be
            // replaced.
            put << QByteArray(reinterpret_cast<const char*>(q + sizeof len), qsizetype(len));
            q += sizeof len + len;
        }
        // What the next replay will take out again.
        checks[i] = Check(put);
        if (!deck.apply(DeckChange::Splice(c.first, lines, std::move(put)))) return false;
    }
    // Reached only when every change went through. After an early return the old block and its
    // done flag stay, although the deck may already have some of the changes.
    const Header next{h.changes, h.nameBytes, backwards ? 0u : 1u};
    m_block = Pack(next, shapes.data(), checks.data(), m_block.get() + at.name, taken);
    return true;
}
