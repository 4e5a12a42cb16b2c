#pragma once

// What a card line holds, by the rules the field editor opens it with: the card ID, whether it
// is one whole-line text or ten fields, fixed or free, the values, and for each field and the
// card itself the catalogue's name and description. The field editor shows it; anything that
// reads a deck card by card can use the same rules.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "core/util/CardGeometry.h"

class Catalogue;

namespace CardLine {

enum class Layout {
    None,       // nothing to open: a line of fewer than two characters that is not a "*" line
    WholeLine,  // one text: a "*" line (the whole line), ID, KK and KM (the text after the ID)
    End,        // the ZZ card: nothing after its ID is shown or written back
    Fields,     // ten values in fixed columns or separated by commas
};

struct FieldDescription {
    QString tag;  // "BA.01": the card ID, ".", the field number in two digits
    QString value;
    QString name;  // the catalogue's name for the field; the tag itself when it has none
    QString description;
    bool known = false;  // the catalogue has an entry for the field
};

struct LineDescription {
    Layout layout = Layout::None;
    QString cardId;  // the line's first two characters; empty for a "*" line
    QString text;    // WholeLine: the text shown in the one box
    // WholeLine: how long typing may make the text, when the card sets it (the ID card's title
    // may be typed far past column 80); 0 when it does not.
    int typingLimit = 0;
    bool fixed = true;  // Fields: fixed columns, or free format
    // Fields: every value of the line; a free line may hold more than ten.
    QStringList values;
    // Fields: the ten fields shown, with their catalogue texts.
    std::array<FieldDescription, CardGeometry::kFieldCount> fields;
    // The card's own catalogue entry (tag cardId + ".00"), for every layout but None.
    QString cardTag, cardName, cardDescription;
};

// fixed: the format in force at the line (a *FIX or *FREE card before it) when the caller
// knows it; without it, the line's own form decides, as a click does: a comma makes it free.
LineDescription describeLine(const QString& line, const Catalogue& catalogue,
                             std::optional<bool> fixed = std::nullopt);

}  // namespace CardLine
