/*
 * Replays a step's changes on the deck, finds the line to show afterwards and puts a name to
 * changes that have none. Redo runs the changes first to last and Undo their inverses last to
 * first, as each change counts its lines in the deck that the ones before it left.
 */
#include "undo/DeckStep.h"

#include <QCoreApplication>

#include "document/Deck.h"

namespace {

int FirstLine(const std::vector<DeckChange>& changes, bool inverse) {
    // -1 means there is no line to show.
    if (changes.empty()) return -1;
    if (changes.size() == 1 && changes.front().kind == DeckChange::Kind::Move)
        return inverse ? changes.front().first : changes.front().to;
    // A change never moves the lines before its first one, so the smallest first line of
    // all of them is the first line that differs.
    int line = changes.front().firstLine();
    for (const DeckChange& c : changes) line = std::min(line, c.firstLine());
    return line;
}

// Free functions have no tr of their own; one shared context keeps their texts together for
// translation.
QString Tr(const char* text) {
    return QCoreApplication::translate("DeckSteps", text);
}

}  // namespace

int DeckStep::lineAfterRedo() const {
    return FirstLine(changes, false);
}

int DeckStep::lineAfterUndo() const {
    return FirstLine(changes, true);
}

namespace DeckSteps {

bool Redo(Deck& deck, const DeckStep& step) {
    for (const DeckChange& c : step.changes)
        if (!deck.apply(c)) return false;
    return true;
}

bool Undo(Deck& deck, const DeckStep& step) {
    for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it)
        if (!deck.apply(it->inverse())) return false;
    return true;
}

QString Lines(int n) {
    return n == 1 ? Tr("1 line") : Tr("%1 lines").arg(n);
}

QString Describe(const std::vector<DeckChange>& changes) {
    if (changes.size() == 1) {
        const DeckChange& c = changes.front();
        const int before = int(c.before.size()), after = int(c.after.size());
        if (c.kind == DeckChange::Kind::Move) return Tr("move of %1").arg(Lines(c.count));
        if (before == 0) return Tr("insert of %1").arg(Lines(after));
        if (after == 0) return Tr("delete of %1").arg(Lines(before));
        if (before == 1 && after == 1) return Tr("change of line %1").arg(c.first + 1);
        return Tr("change of %1").arg(Lines(std::max(before, after)));
    }
    // Sizes are added up, not distinct lines: one line changed twice counts as 2.
    int lines = 0;
    for (const DeckChange& c : changes)
        lines += c.kind == DeckChange::Kind::Move ? c.count
                                                  : int(std::max(c.before.size(), c.after.size()));
    return Tr("change of %1").arg(Lines(lines));
}

}  // namespace DeckSteps
