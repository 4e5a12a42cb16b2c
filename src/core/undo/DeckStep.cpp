/*
 * Replays, reverses and describes undo steps, each a list of deck changes. Redo and Undo run the
 * changes through the deck, while the step's name and the line to go to are worked out from
 * ChangeShapes, which carry only kind, position and line counts. Describe and FirstLine can
 * therefore serve a caller that has shapes but not the changed lines themselves.
 */
#include "core/undo/DeckStep.h"

#include <QCoreApplication>

#include "core/document/Deck.h"

namespace {

std::vector<ChangeShape> Shapes(const std::vector<DeckChange>& changes) {
    std::vector<ChangeShape> shapes;
    shapes.reserve(changes.size());
    for (const DeckChange& c : changes) shapes.push_back(ChangeShape::Of(c));
    return shapes;
}

QString Tr(const char* text) {
    return QCoreApplication::translate("DeckSteps", text);
}

}  // namespace

ChangeShape ChangeShape::Of(const DeckChange& c) {
    // A move carries its size in count, given here as both before and after so that the line
    // totals in Describe work for it too.
    if (c.kind == DeckChange::Kind::Move) return {c.kind, c.first, c.count, c.count, c.to};
    return {c.kind, c.first, qint32(c.before.size()), qint32(c.after.size()), 0};
}

// A text given to the step wins over the description made from its changes.
QString DeckStep::name() const {
    return text.isEmpty() ? DeckSteps::Describe(changes) : text;
}

int DeckStep::lineAfterRedo() const {
    return DeckSteps::FirstLine(Shapes(changes), false);
}

int DeckStep::lineAfterUndo() const {
    return DeckSteps::FirstLine(Shapes(changes), true);
}

namespace DeckSteps {

// Stops at the first change the deck refuses; the ones before it stay applied.
bool Redo(Deck& deck, const DeckStep& step) {
    for (const DeckChange& c : step.changes)
        if (!deck.apply(c)) return false;
    return true;
}

// Last change first, each inverted, because a later change's line numbers count on the earlier
// ones being in place.
bool Undo(Deck& deck, const DeckStep& step) {
    for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it)
        if (!deck.apply(it->inverse())) return false;
    return true;
}

QString Lines(int n) {
    return n == 1 ? Tr("1 line") : Tr("%1 lines").arg(n);
}

QString Describe(const std::vector<DeckChange>& changes) {
    return Describe(Shapes(changes));
}

QString Describe(std::span<const ChangeShape> changes) {
    if (changes.size() == 1) {
        const ChangeShape& c = changes.front();
        if (c.kind == DeckChange::Kind::Move) return Tr("move of %1").arg(Lines(c.before));
        if (c.before == 0) return Tr("insert of %1").arg(Lines(c.after));
        if (c.after == 0) return Tr("delete of %1").arg(Lines(c.before));
        if (c.before == 1 && c.after == 1) return Tr("change of line %1").arg(c.first + 1);
        // Two lines replaced by five read "change of 5 lines".
        return Tr("change of %1").arg(Lines(std::max(c.before, c.after)));
    }
    int lines = 0;
    // Sums the larger side of each change, so a line changed twice in one step counts twice.
    for (const ChangeShape& c : changes) lines += std::max(c.before, c.after);
    return Tr("change of %1").arg(Lines(lines));
}

int FirstLine(std::span<const ChangeShape> changes, bool undone) {
    if (changes.empty()) return -1;
    const ChangeShape& one = changes.front();
    // A lone move leads to where its lines now are: the old place once undone, the new one once
    // redone.
    if (changes.size() == 1 && one.kind == DeckChange::Kind::Move)
        return undone ? one.first : one.to;
    // A change never moves the lines before its first one, so the smallest first line of
    // all of them is the first line that differs.
    int line = INT_MAX;
    for (const ChangeShape& c : changes) line = std::min(line, c.firstLine());
    return line;
}

}  // namespace DeckSteps
