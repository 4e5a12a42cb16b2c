/*
 * Takes card IDs out of menu captions, catalogue tags and list entries by plain text search.
 */
#include "core/insert/CardGroups.h"

#include "core/util/CardUtil.h"

namespace CardGroups {

using CardUtil::TrimBlanks;

std::optional<QStringList> CaptionCardIds(const QString& caption) {
    const qsizetype open = caption.indexOf(u'(');
    if (open < 0) return std::nullopt;
    QString rest = caption.mid(open + 1);
    const qsizetype close = rest.indexOf(u')');
    // "Dam (KK KM) x" leaves "KK KM) x" here, cut at 5 to "KK KM".
    if (close >= 1) rest.truncate(close);
    return CardUtil::ParseWords(rest);
}

std::optional<QString> CardListEntry(const QString& tag, const QString& description) {
    const QString t = TrimBlanks(tag);
    const qsizetype at = t.indexOf(QStringLiteral(".00"));
    if (at < 0) return std::nullopt;
    return t.left(at) + u' ' + TrimBlanks(description);
}

QString EntryCardId(const QString& entry) {
    // Trimmed first, so a leading blank cannot become part of the ID.
    return TrimBlanks(entry).left(2);
}

}  // namespace CardGroups
