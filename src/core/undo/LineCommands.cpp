/*
 * Carries out copy, paste, delete and move on whole deck lines. Commands that take rows first pass
 * them through Normalised, and Delete and Move then group them with Runs so that neighbouring
 * lines are handled in one deck call. Changes are made while a named Deck::Edit is alive, which
 * gathers them under one name. The order in which the runs are handled matters, because each call
 * shifts rows that later calls refer to.
 */
#include "core/undo/LineCommands.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>

#include "core/document/Deck.h"
#include "core/undo/DeckStep.h"

namespace LineCommands {

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("LineCommands", text);
}

// Runs of neighbouring rows as (first, count), top first.
QList<std::pair<int, int>> Runs(const QList<int>& sorted) {
    QList<std::pair<int, int>> runs;
    for (int r : sorted) {
        // Rows 2, 3, 4, 7 become (2, 3) and (7, 1). The input must be sorted and without repeats:
        // a repeated row would start a run of its own.
        if (!runs.isEmpty() && runs.back().first + runs.back().second == r)
            ++runs.back().second;
        else
            runs.append({r, 1});
    }
    return runs;
}

}  // namespace

QList<int> Normalised(const Deck& deck, QList<int> rows) {
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [&](int r) { return r < 0 || r >= deck.count(); }),
        rows.end());
    // Sorting has to come before unique, which drops only equal neighbours.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QString CopyText(const Deck& deck, const QList<int>& rows) {
    QString text;
    for (int r : Normalised(deck, rows)) text += deck.line(r) + u'\n';
    return text;
}

QStringList SplitText(const QString& text) {
    // CR LF stands first in the pattern, so the pair counts as one line end and not two.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    // Just one empty piece goes: "a\n\n" still gives "a" and an empty line, while empty text gives
    // no lines.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

QList<int> Delete(Deck& deck, const QList<int>& rows, bool cut) {
    const QList<int> sorted = Normalised(deck, rows);
    if (sorted.isEmpty()) return {};
    const QString what = cut ? Tr("cut of %1") : Tr("delete of %1");
    {
        Deck::Edit edit(deck, what.arg(DeckSteps::Lines(int(sorted.size()))));
        const auto runs = Runs(sorted);
        // Bottom first, so the rows above stay where they are.
        for (auto it = runs.rbegin(); it != runs.rend(); ++it)
            deck.removeLines(it->first, it->second);
    }
    if (deck.isEmpty()) return {};
    // Deleting rows 8 and 9 of ten leaves eight lines, so row 7 is returned; deleting rows 2 and 3
    // returns 2.
    return {std::min(sorted.front(), deck.count() - 1)};
}

QList<int> Paste(Deck& deck, int at, const QString& text) {
    const QStringList lines = SplitText(text);
    if (lines.isEmpty() || at < 0 || at > deck.count()) return {};
    Deck::Edit edit(deck, Tr("paste of %1").arg(DeckSteps::Lines(int(lines.size()))));
    if (!deck.insertLines(at, lines)) return {};
    QList<int> rows;
    for (int k = 0; k < lines.size(); ++k) rows.append(at + k);
    return rows;
}

namespace {

QList<int> Move(Deck& deck, const QList<int>& rows, int by) {
    const QList<int> sorted = Normalised(deck, rows);
    if (sorted.isEmpty()) return {};
    // The rows are sorted, so looking at the outermost one is enough to refuse the whole move.
    if (by < 0 ? sorted.front() == 0 : sorted.back() == deck.count() - 1) return {};
    QList<std::pair<int, int>> runs = Runs(sorted);
    // The run nearest the edge it moves towards goes first, so that no run moves into
    // the place of one that has not moved yet.
    if (by > 0) std::reverse(runs.begin(), runs.end());
    Deck::Edit edit(deck, Tr("move of %1").arg(DeckSteps::Lines(int(sorted.size()))));
    // The target is the row where the run starts afterwards: (3, 2) moved down goes to 4, and the
    // line from row 5 ends up at 3.
    for (const auto& [first, count] : runs) deck.moveLines(first, count, first + by);
    QList<int> moved;
    for (int r : sorted) moved.append(r + by);
    return moved;
}

}  // namespace

QList<int> MoveUp(Deck& deck, const QList<int>& rows) {
    return Move(deck, rows, -1);
}

QList<int> MoveDown(Deck& deck, const QList<int>& rows) {
    return Move(deck, rows, 1);
}

}  // namespace LineCommands
