// The recovery journal reader on any bytes, and a replay of what it read onto a small deck.

#include <cstddef>
#include <cstdint>

#include "core/document/Deck.h"
#include "core/undo/RecoveryJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const JournalFormat::Contents c = JournalFormat::Read(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (c.unreadable < 0 || (!c.headerOk && !c.records.empty())) __builtin_trap();
    Deck deck;
    deck.load({"ID  fuzz", "KK  A", "BA  1.0", "ZZ"});
    if (RecoveryJournal::Replay(deck, c.records) > int(c.records.size())) __builtin_trap();
    return 0;
}
