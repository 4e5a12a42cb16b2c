/*
 * Splits a card line into its ID and either one text or separate field values, then adds the
 * catalogue's texts for the card and its fields. The ID alone picks the layout, except for "*"
 * lines.
 */
#include "core/editor/LineDescription.h"

#include "core/catalogue/Catalogue.h"
#include "core/util/CardUtil.h"

namespace CardLine {

namespace {

// The ID card's title may be typed this long.
constexpr int kIdLineLimit = 800;

// 1 gives "001" and so "01"; 10 gives "0010" and so "10".
QString TwoDigits(int i) {
    return (QStringLiteral("00") + QString::number(i)).right(2);
}

}  // namespace

LineDescription describeLine(const QString& line, const Catalogue& catalogue,
                             std::optional<bool> fixed) {
    LineDescription d;
    if (line.startsWith(u'*')) {
        d.layout = Layout::WholeLine;
        d.text = line;
    } else {
        // Too short for an ID: the layout stays None and the catalogue is not asked.
        if (line.size() < CardGeometry::kIdWidth) return d;
        d.cardId = line.left(CardGeometry::kIdWidth);
        QString rest = line.mid(CardGeometry::kIdWidth);
        if (d.cardId == QLatin1String("ID")) {
            d.layout = Layout::WholeLine;
            d.text = rest;
            d.typingLimit = kIdLineLimit;
        } else if (d.cardId == QLatin1String("KK") || d.cardId == QLatin1String("KM")) {
            d.layout = Layout::WholeLine;
            d.text = rest;
        } else if (d.cardId == QLatin1String("ZZ")) {
            d.layout = Layout::End;
        } else {
            d.layout = Layout::Fields;
            // A format given by the caller wins even over a comma in the line.
            d.fixed = fixed.value_or(!rest.contains(u','));
            int count = 0;
            d.values = CardUtil::SplitCardFields(rest, d.fixed, &count);
            // Values past the tenth stay in d.values but get no field entry.
            for (int i = 1; i <= count && i <= CardGeometry::kFieldCount; ++i) {
                FieldDescription& f = d.fields[i - 1];
                f.tag = d.cardId + u'.' + TwoDigits(i);
                f.value = d.values.value(i - 1);
                const Catalogue::Lookup l = catalogue.lookup(f.tag);
                f.name = l.name;
                f.description = l.description;
                f.known = catalogue.indexOf(f.tag) >= 0;
            }
        }
    }
    // A "*" line has no card ID, so its tag is just ".00".
    d.cardTag = d.cardId + QStringLiteral(".00");
    const Catalogue::Lookup card = catalogue.lookup(d.cardTag);
    d.cardName = card.name;
    d.cardDescription = card.description;
    return d;
}

}  // namespace CardLine
