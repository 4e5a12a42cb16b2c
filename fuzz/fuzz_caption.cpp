// The card IDs a group caption yields: nothing without "(", else blank-free words taken only
// from the text between the first "(" and the ")" that closes it.

#include <QString>
#include <cstdint>
#include <cstdlib>

#include "core/insert/CardGroups.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString caption =
        QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto ids = CardGroups::CaptionCardIds(caption);
    const qsizetype open = caption.indexOf(u'(');
    if ((open < 0) != !ids.has_value()) abort();
    if (!ids) return 0;

    QString inside = caption.mid(open + 1);
    const qsizetype close = inside.indexOf(u')');
    if (close >= 1) inside.truncate(close);
    qsizetype nonBlank = 0;
    for (QChar c : inside) nonBlank += c != u' ';
    qsizetype total = 0;
    qsizetype from = 0;
    for (const QString& id : *ids) {
        if (id.isEmpty() || id.contains(u' ')) abort();
        // The words stand in the group in order.
        from = inside.indexOf(id, from);
        if (from < 0) abort();
        from += id.size();
        total += id.size();
    }
    if (total != nonBlank) abort();
    return 0;
}
