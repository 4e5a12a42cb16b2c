// A data file read into a deck and saved again comes back byte for byte, but that every line
// end (CR LF, CR or LF) is one end and the last line has one: CR LF for lines split first, the
// first line's own end for a file kept whole in the deck's buffer.

#include <QByteArrayList>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "core/document/Deck.h"
#include "core/document/DeckText.h"
#include "core/document/LineEnd.h"

static QByteArray Normalised(const QByteArray& in, const QByteArray& end = "\r\n") {
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '\r' || c == '\n') {
            out += end;
            if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    if (!in.isEmpty() && !(in.endsWith('\n') || in.endsWith('\r'))) out += end;
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray in(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray expected = Normalised(in);

    Deck deck;
    deck.load(DeckText::SplitLines(in));
    if (deck.fileBytes() != expected) abort();
    for (int i = 0; i < deck.count(); ++i)
        if (deck.line(i).contains(u'\r') || deck.line(i).contains(u'\n')) abort();

    // Through text, as the windows see it: every byte survives as one Latin-1 character, and
    // writing a line's own text back is no change.
    const QStringList text = deck.lines();
    if (deck.replaceLines(0, text) || deck.isChanged()) abort();
    Deck again;
    again.setLines(text);
    if (again.fileBytes() != expected) abort();

    // The file's bytes kept whole and indexed: the same lines, the same save.
    Deck whole;
    whole.loadBytes(in);
    if (whole.count() != deck.count() ||
        whole.fileBytes() != Normalised(in, LineEnd::OfFirstLine(in)))
        abort();
    for (int i = 0; i < deck.count(); ++i)
        if (whole.lineView(i) != deck.lineView(i)) abort();
    // A reload of the same bytes is no change; onto an empty deck it gives the same lines.
    if (whole.replaceAllBytes(in)) abort();
    Deck reloaded;
    reloaded.replaceAllBytes(in);
    if (reloaded.fileBytes() != expected) abort();
    return 0;
}
