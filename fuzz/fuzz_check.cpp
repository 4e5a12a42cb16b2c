// Any bytes as a deck: the checker gives findings that lie inside the deck, never a crash; and
// a re-check after an edit, and a one-pass check, give what a full check gives.
//
// The first three bytes choose the edit (where, how many lines go, how many come); the rest is
// the deck. The card files are the shipped ones.

#include <QByteArrayList>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "core/check/CardRules.h"
#include "core/check/DeckChecker.h"
#include "core/document/DeckText.h"

namespace {

const Check::CardRules& Rules() {
    static const std::optional<Check::CardRules> rules =
        Check::CardRules::Load(QStringLiteral(BRIMWELL_DATA_DIR));
    if (!rules) abort();
    return *rules;
}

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

    Check::DeckChecker checker(Rules());
    const QList<Check::Finding> all = checker.checkAll(lines);
    CheckInside(all, lines);
    // The one-pass check, which keeps nothing per line, gives the same.
    if (Check::DeckChecker(Rules()).checkOnce(lines) != all) abort();

    // The edit: lines taken from the deck itself (or a ZZ and a *FREE) put in at first.
    const int n = int(lines.size());
    const int first = data[0] % (n + 1);
    const int removed = data[1] % (std::min(n - first, 8) + 1);
    QByteArrayList inserted;
    for (int i = 0; i < data[2] % 5; ++i) {
        if (n > 0 && (data[2] & 0x80) == 0)
            inserted << lines[(first + i * 7 + data[2]) % n];
        else
            inserted << (i % 2 ? QByteArray("*FREE") : QByteArray("ZZ"));
    }
    lines.remove(first, removed);
    for (qsizetype i = 0; i < inserted.size(); ++i) lines.insert(first + i, inserted[i]);
    const QList<Check::Finding> updated =
        checker.update(lines, first, removed, int(inserted.size()));
    CheckInside(updated, lines);
    Check::DeckChecker fresh(Rules());
    if (updated != fresh.checkAll(lines)) abort();
    if (!checker.consistent()) abort();
    return 0;
}
