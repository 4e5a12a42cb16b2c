// Any bytes read in any code page offered: nothing vanishes (an unreadable byte shows as
// U+FFFD), the deck's bytes stay as read whatever the code page, and text the code page can
// hold goes there and back as itself.

#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "core/document/Deck.h"
#include "core/document/DeckCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QStringList offered = DeckCodec::Offered();
    const DeckCodec codec = *DeckCodec::ForName(offered.at(data[0] % offered.size()));
    const QByteArray in(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const QString text = codec.decode(in);
    if (!in.isEmpty() && text.isEmpty()) abort();
    if (codec.decodesCleanly(in) && text.contains(QChar::ReplacementCharacter)) abort();
    if (!codec.isMultiByte() && text.size() != in.size()) abort();

    // What the code page can hold comes back as itself; what it cannot is written as '?'.
    const QString unstorable = codec.unstorable(text);
    const QByteArray encoded = codec.encode(text);
    if (unstorable.isEmpty() && codec.decode(encoded) != text) abort();
    if (!unstorable.isEmpty() && !encoded.contains('?')) abort();
    // A checker's quote of the bytes reads as the bytes do.
    if (codec.recode(QString::fromLatin1(in)) != (codec.isLatin1() ? codec.recode(text) : text))
        abort();

    Deck deck;
    deck.loadBytes(in);
    const QByteArray saved = deck.fileBytes();
    deck.setCodec(codec);
    if (deck.fileBytes() != saved || deck.isChanged()) abort();
    for (int i = 0; i < deck.count(); ++i)
        if (deck.line(i) != codec.decode(deck.lineView(i))) abort();
    return 0;
}
