#pragma once

// What the targets that fuzz a deck and an edit of it share: the shipped card rules, and the
// edit chosen by the input's first three bytes.

#include <QByteArrayList>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "core/check/CardRules.h"

inline const Check::CardRules& ShippedRules() {
    static const std::optional<Check::CardRules> rules =
        Check::CardRules::Load(QStringLiteral(BRIMWELL_DATA_DIR));
    if (!rules) abort();
    return *rules;
}

struct DeckEdit {
    int first = 0, removed = 0, inserted = 0;
};

// Edits lines as choice[0..2] say: where, how many lines go (up to 8), how many come (up to 4:
// lines taken from the deck itself, or a ZZ and a *FREE).
inline DeckEdit EditDeck(QByteArrayList& lines, const uint8_t* choice) {
    const int n = int(lines.size());
    DeckEdit e;
    e.first = choice[0] % (n + 1);
    e.removed = choice[1] % (std::min(n - e.first, 8) + 1);
    QByteArrayList inserted;
    for (int i = 0; i < choice[2] % 5; ++i) {
        if (n > 0 && (choice[2] & 0x80) == 0)
            inserted << lines[(e.first + i * 7 + choice[2]) % n];
        else
            inserted << (i % 2 ? QByteArray("*FREE") : QByteArray("ZZ"));
    }
    lines.remove(e.first, e.removed);
    for (qsizetype i = 0; i < inserted.size(); ++i) lines.insert(e.first + i, inserted[i]);
    e.inserted = int(inserted.size());
    return e;
}
