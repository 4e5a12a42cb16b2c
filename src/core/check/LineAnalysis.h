#pragma once

// The part of the deck check that needs one line only: what the line is (a card, a comment,
// a *FREE or *FIX switch, a blank line), the facts the structure pass needs from it, and the
// findings about its fields. Fixed or free format is given by the caller, who follows the
// *FREE and *FIX lines above.

#include <QByteArrayView>
#include <cstdint>
#include <vector>

#include "core/check/Finding.h"
#include "core/check/PlainDecimal.h"

namespace Check {

class CardRules;

// DosEnd: a line that is a DOS end-of-file byte (0x1A) alone, harmless as the deck's last line.
enum class LineKind : std::uint8_t { Blank, Comment, FreeSwitch, FixSwitch, Card, DosEnd };
enum class Special : std::uint8_t { None, ID, IT, KK, ZZ, HC };

struct LineFacts {
    LineKind kind = LineKind::Blank;
    Special special = Special::None;
    std::int16_t card = -1;     // index in the rules; -1 for a card HEC-1 does not know
    std::int32_t hcCount = -1;  // HC: the number of hydrographs, -1 when it cannot be used
    std::uint64_t name = 0;     // KK: the station name as HEC-1 reads it; 0 for none

    bool operator==(const LineFacts&) const = default;
};

// The fields of a card as the analysis read them in fixed columns, for the series checks, which
// would otherwise read the same numbers again: each field that starts before the line's end,
// where its text lies once blanks are trimmed, and its value when it is a plain decimal.
struct LineFields {
    struct Field {
        int start = 0;  // in the line
        int size = 0;   // 0: blank
        PlainDecimal number;
    };
    int count = -1;  // -1: the line was not read so (no fields, free format, a tab in it)
    Field fields[10];
};

// Appends the line's findings (line number 0; the caller sets it). fields, when given, gets
// the line's fields.
void AnalyseLine(const CardRules& rules, QByteArrayView line, bool freeFormat, LineFacts& facts,
                 std::vector<Finding>& findings, LineFields* fields = nullptr);

// The rule of a line that begins with a UTF-8 byte-order mark; its message names the file's start
// when the line is the first (ByteOrderMarkAtStart).
inline constexpr const char* kByteOrderMarkRule = "utf8-bom";
QString ByteOrderMarkAtStart();

// A station name kept in LineFacts::name, as text.
QString StationName(std::uint64_t name);

// A piece of a deck line for a message: one character a byte (DeckCodec::recode reads it in
// the deck's code page), control characters below 0x80 shown as '?', long pieces cut.
QString Shown(QByteArrayView bytes);

}  // namespace Check
