// What the run history reads back: a kept text, expanded from gzip (or taken as it stands),
// and the deck difference between the two halves of the input read as decks.

#include <cstddef>
#include <cstdint>

#include "core/catalogue/Catalogue.h"
#include "core/document/DeckText.h"
#include "core/runs/DeckDifference.h"
#include "core/runs/Gzip.h"

namespace {

QStringList Lines(const QByteArray& bytes) {
    QStringList lines;
    for (const QByteArray& l : DeckText::SplitLines(bytes)) lines << QString::fromLatin1(l);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QByteArray> expanded = Gzip::Expand(bytes);
    // Only gzip data can be refused; anything else reads as it stands.
    if (!expanded && !(size >= 2 && data[0] == 0x1f && data[1] == 0x8b)) __builtin_trap();
    if (expanded && !(size >= 2 && data[0] == 0x1f && data[1] == 0x8b) && *expanded != bytes)
        __builtin_trap();

    static const Catalogue catalogue =
        Catalogue::ReadFile(QStringLiteral(BRIMWELL_DATA_DIR "/COEDHEC1.HPG"));
    const QStringList a = Lines(bytes.left(bytes.size() / 2));
    const QStringList b = Lines(bytes.mid(bytes.size() / 2));
    const std::vector<DeckDifference> d = DiffDecks(a, b, catalogue);
    if (DifferenceLines(d).size() != qsizetype(d.size())) __builtin_trap();
    for (const DeckDifference& x : d) {
        const int lines = x.kind == DeckDifference::Kind::Removed ? int(a.size()) : int(b.size());
        if (x.first < 1 || x.last < x.first || x.last > lines) __builtin_trap();
    }
    if (!DiffDecks(a, a, catalogue).empty()) __builtin_trap();
    return 0;
}
