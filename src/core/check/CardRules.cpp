/*
 * Merges the catalogue and the field table into one indexed set of cards. Load reads both files
 * and passes them to Build, which first makes a card for each "XX.00" tag, then fills in field
 * names, then applies the table lines through ApplyWords. The order matters, since the later steps
 * find cards through the index the first one fills. A malformed table line discards the whole
 * result; its reason gains the line number in Build and the path in Load.
 */
#include "core/check/CardRules.h"

#include <QFile>

#include "core/catalogue/Catalogue.h"

namespace Check {

namespace {

// Accepts one field or a span within 1 to 10: "2" gives 2 to 2, "3-5" gives 3 to 5. "5-3", "0",
// "11" and a missing end as in "-4" fail. The outputs are written even on failure, so the result
// must be tested first.
bool ParseFieldRange(const QByteArray& range, int* from, int* to) {
    bool ok1 = false, ok2 = false;
    const qsizetype dash = range.indexOf('-');
    if (dash < 0) {
        *from = *to = range.toInt(&ok1);
        ok2 = true;
    } else {
        *from = range.left(dash).toInt(&ok1);
        *to = range.mid(dash + 1).toInt(&ok2);
    }
    return ok1 && ok2 && *from >= 1 && *from <= *to && *to <= 10;
}

// One line of the table: "RS station routes 2:STOR/FLOW/ELEV". False, with the reason, when a
// word is not one of the table's words.
bool ApplyWords(const QList<QByteArray>& words, CardInfo& c, QString* why) {
    // Word 0 is the card ID. Words before a bad one have already changed c, which does no harm
    // because Build then returns no rules at all. "any" is accepted and sets nothing.
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QByteArray& w = words[i];
        if (w == "job") {
            c.roles |= RoleJob;
        } else if (w == "station") {
            c.roles |= RoleStation;
        } else if (w == "any") {
        } else if (w == "adds") {
            c.roles |= RoleAdds;
        } else if (w == "routes") {
            c.roles |= RoleRoutes;
        } else if (w == "combines") {
            c.roles |= RoleCombines;
        } else if (w == "computes") {
            c.roles |= RoleComputes;
        } else if (w == "line") {
            c.wholeLine = true;
        } else if (const qsizetype colon = w.indexOf(':'); colon > 0) {
            int from = 0, to = 0;
            if (!ParseFieldRange(w.left(colon), &from, &to)) {
                *why = QStringLiteral("bad field number in '%1'").arg(QString::fromLatin1(w));
                return false;
            }
            const QByteArray kind = w.mid(colon + 1);
            if (kind.isEmpty()) {
                *why = QStringLiteral("no kind in '%1'").arg(QString::fromLatin1(w));
                return false;
            }
            QStringList list;
            if (kind != "text") {
                for (const QByteArray& v : kind.split('/')) {
                    if (v.isEmpty()) {
                        *why = QStringLiteral("empty word in '%1'").arg(QString::fromLatin1(w));
                        return false;
                    }
                    list << QString::fromLatin1(v);
                }
            }
            for (int f = from; f <= to; ++f) {
                // An empty list can only mean "text" here, as empty words were refused above.
                // Fields count from 1 and the arrays from 0: "2:STOR/FLOW/ELEV" puts three words
                // in words[1]. A later word for the same field replaces the earlier one.
                c.kinds[f - 1] = list.isEmpty() ? FieldKind::Text : FieldKind::Words;
                c.words[f - 1] = list;
            }
        } else {
            *why = QStringLiteral("unknown word '%1'").arg(QString::fromLatin1(w));
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<CardRules> CardRules::Build(const Catalogue& catalogue, const QByteArray& fieldTable,
                                          QString* error) {
    CardRules rules;
    for (const CatalogueEntry& e : catalogue.entries()) {
        if (e.tag.size() != 5 || e.tag.mid(2) != QLatin1String(".00")) continue;
        const QByteArray id = e.tag.left(2).toLatin1();
        // Unsigned, so that a byte above 0x7F cannot become a negative index.
        const unsigned char a = uchar(id[0]), b = uchar(id[1]);
        if (rules.find(a, b) >= 0) continue;
        CardInfo c;
        c.id[0] = id[0];
        c.id[1] = id[1];
        // The two ID bytes form the key: "KK" is 0x4B, 0x4B, hence slot 19275.
        rules.m_index[(a << 8) | b] = std::int16_t(rules.m_cards.size());
        rules.m_cards.push_back(std::move(c));
    }
    // Field names from the entries "XX.01" to "XX.10", the first of a tag counting: one pass
    // over the catalogue rather than a search of it for every field of every card.
    std::vector<std::array<bool, 10>> named(rules.m_cards.size());
    for (const CatalogueEntry& e : catalogue.entries()) {
        const QString& t = e.tag;
        if (t.size() != 5 || t[2] != u'.' || t[0].unicode() > 0xff || t[1].unicode() > 0xff)
            continue;
        // "KK.07" gives 0 and 7, so field 7, stored at position 6; "KK.00" gives 0 and is passed
        // over below.
        const int d1 = t[3].unicode() - '0', d2 = t[4].unicode() - '0';
        if (d1 < 0 || d1 > 9 || d2 < 0 || d2 > 9) continue;
        const int f = d1 * 10 + d2;
        if (f < 1 || f > 10) continue;
        const int i = rules.find(uchar(t[0].unicode()), uchar(t[1].unicode()));
        // A separate flag, because a first entry with an empty name still counts and must block
        // later ones.
        if (i < 0 || named[std::size_t(i)][std::size_t(f - 1)]) continue;
        named[std::size_t(i)][std::size_t(f - 1)] = true;
        rules.m_cards[std::size_t(i)].fieldNames[std::size_t(f - 1)] = e.name.trimmed();
    }

    int lineNo = 0;
    for (QByteArray line : fieldTable.split('\n')) {
        // Counted before blank and # lines are skipped, so that an error names the line as an
        // editor shows it.
        ++lineNo;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        // simplified() turns tabs and runs of blanks into single spaces, so split yields no empty
        // words.
        const QList<QByteArray> words = line.simplified().split(' ');
        const QByteArray& id = words.first();
        QString why;
        if (id.size() != 2) {
            why =
                QStringLiteral("'%1' is not a two-character card ID").arg(QString::fromLatin1(id));
        } else if (const int i = rules.find(uchar(id[0]), uchar(id[1])); i < 0) {
            rules.m_unknownInTable << QString::fromLatin1(id);
            CardInfo scratch;  // still read, so that a malformed line is reported
            ApplyWords(words, scratch, &why);
        } else {
            CardInfo& c = rules.m_cards[std::size_t(i)];
            c.listed = true;
            ApplyWords(words, c, &why);
        }
        // why doubles as the failure flag: each false return of ApplyWords sets it, which is why
        // its result is not tested above.
        if (!why.isEmpty()) {
            if (error) *error = QStringLiteral("line %1: %2").arg(lineNo).arg(why);
            return std::nullopt;
        }
    }
    return rules;
}

std::optional<CardRules> CardRules::Load(const QString& folder, QString* error) {
    QString dir = folder;
    if (!dir.isEmpty() && !dir.endsWith(u'/') && !dir.endsWith(u'\\')) dir += u'/';
    const QString hpg = dir + QLatin1String(kCatalogueName);
    const Catalogue catalogue = Catalogue::ReadFile(hpg);
    // An empty but readable file still yields the "EOF" entry, so it passes here and gives rules
    // without cards.
    if (catalogue.count() == 0) {
        if (error) *error = QStringLiteral("cannot read the card catalogue %1").arg(hpg);
        return std::nullopt;
    }
    const QString tablePath = dir + QLatin1String(kFieldTableName);
    QFile table(tablePath);
    if (!table.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read the card field table %1: %2")
                         .arg(tablePath, table.errorString());
        return std::nullopt;
    }
    QString why;
    std::optional<CardRules> rules = Build(catalogue, table.readAll(), &why);
    if (!rules && error) *error = QStringLiteral("%1: %2").arg(tablePath, why);
    return rules;
}

}  // namespace Check
