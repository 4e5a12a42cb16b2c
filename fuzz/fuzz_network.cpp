// Any bytes as a deck: the stream network's stations, links and gaps lie inside the deck and
// point only upstream, its texts and layout come out whole, never a crash; and the network
// after an edit is the one a fresh build of the edited deck gives.
//
// The first three bytes choose the edit (where, how many lines go, how many come); the rest is
// the deck. The card files are the shipped ones.

#include <QByteArrayList>
#include <cstdint>
#include <cstdlib>

#include "FuzzDeck.h"
#include "core/document/DeckText.h"
#include "core/network/NetworkBuilder.h"
#include "core/network/NetworkExport.h"
#include "core/network/NetworkLayout.h"

namespace {

void CheckWhole(const Net::Network& n, const QByteArrayList& lines) {
    const int stations = int(n.stations.size());
    int previous = -1;
    for (int i = 0; i < stations; ++i) {
        const Net::Station& s = n.stations[std::size_t(i)];
        if (s.line <= previous || s.line >= lines.size() || s.lastLine < s.line ||
            s.lastLine >= lines.size() || s.name.size() > 6 || s.missing < 0)
            abort();
        if (n.stationAt(s.line) != i || n.stationAt(s.lastLine) != i) abort();
        previous = s.lastLine;
    }
    // Hydrographs flow down the deck: every link comes from a station above.
    for (const Net::Link& l : n.links)
        if (l.from < 0 || l.to >= stations || l.from >= l.to) abort();
    for (const Net::Gap& g : n.gaps)
        if (g.line < 0 || g.line >= lines.size() || g.station >= stations || g.message.isEmpty())
            abort();
    for (const int o : n.outlets)
        if (o < 0 || o >= stations) abort();
    const Net::Layout layout = Net::LayOut(n);
    for (int i = 0; i < stations; ++i)
        if (layout.row[std::size_t(i)] < 0 || layout.row[std::size_t(i)] >= layout.rows ||
            layout.column[std::size_t(i)] < 0 || layout.column[std::size_t(i)] >= layout.columns)
            abort();
    const QString dot = Net::NetworkDot(n);
    if (!dot.startsWith(QStringLiteral("digraph network {\n")) || !dot.endsWith(u"}\n")) abort();
    if (stations > 0 && Net::NetworkTree(n).isEmpty()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const QByteArray deck(reinterpret_cast<const char*>(data) + 3, qsizetype(size - 3));
    QByteArrayList lines = DeckText::SplitLines(deck);

    Net::NetworkBuilder builder(ShippedRules());
    CheckWhole(builder.build(lines), lines);

    const DeckEdit e = EditDeck(lines, data);
    const Net::Network& updated = builder.update(lines, e.first, e.removed, e.inserted);
    CheckWhole(updated, lines);
    Net::NetworkBuilder fresh(ShippedRules());
    if (!(updated == fresh.build(lines))) abort();
    return 0;
}
