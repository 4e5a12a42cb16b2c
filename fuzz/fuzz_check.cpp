// Any bytes as a deck: the checker gives findings that lie inside the deck, never a crash; and
// a re-check after an edit, and the one-pass checks, give what a full check gives.
//
// The first three bytes choose the edit (where, how many lines go, how many come); the rest is
// the deck. The card files are the shipped ones.

#include <QByteArrayList>
#include <cstdint>
#include <cstdlib>

#include "FuzzDeck.h"
#include "core/check/DeckChecker.h"
#include "core/document/DeckText.h"

namespace {

void CheckInside(const QList<Check::Finding>& findings, const QByteArrayList& lines) {
    for (const Check::Finding& f : findings) {
        if (lines.isEmpty()) {
            if (f.line != 0) abort();
        } else if (f.line < 0 || f.line >= lines.size()) {
            abort();
        }
        const qsizetype length = lines.isEmpty() ? 0 : lines[f.line].size();
        if (f.column < 1 || f.column > std::max<qsizetype>(length + 1, 3)) abort();
        if (f.rule.isEmpty() || f.message.isEmpty()) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const QByteArray deck(reinterpret_cast<const char*>(data) + 3, qsizetype(size - 3));
    QByteArrayList lines = DeckText::SplitLines(deck);

    Check::DeckChecker checker(ShippedRules());
    const QList<Check::Finding> all = checker.checkAll(lines);
    CheckInside(all, lines);
    // The one-pass check, which keeps nothing per line, gives the same, and so does the one
    // that splits the file's bytes itself.
    if (Check::DeckChecker(ShippedRules()).checkOnce(lines) != all) abort();
    if (Check::DeckChecker(ShippedRules()).checkBytesOnce(deck) != all) abort();

    const DeckEdit e = EditDeck(lines, data);
    const QList<Check::Finding> updated = checker.update(lines, e.first, e.removed, e.inserted);
    CheckInside(updated, lines);
    Check::DeckChecker fresh(ShippedRules());
    if (updated != fresh.checkAll(lines)) abort();
    if (!checker.consistent()) abort();
    return 0;
}
