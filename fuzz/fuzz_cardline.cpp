// A card line split into its fields and composed again: a fixed card is 80 columns holding each
// value's last characters, a free card has no trailing comma, and composing what a composed line
// splits into gives the same line again.

#include <QString>
#include <cstdint>
#include <cstdlib>

#include "core/editor/CardLine.h"
#include "core/util/CardUtil.h"

namespace {

using CardUtil::TrimBlanks;

void Check(bool ok) {
    if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const QString line = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString id = line.left(2);
    const QString rest = line.mid(2);

    QString text = rest;
    const QStringList fixedFields = CardUtil::SplitCardFields(text, true);
    Check(text == rest && fixedFields.size() == 10);
    const QString fixed = CardLine::ComposeFixed(id, fixedFields);
    Check(fixed.size() == 80 && fixed.left(2) == id);
    QString again = fixed.mid(2);
    const QStringList resplit = CardUtil::SplitCardFields(again, true);
    for (int k = 0; k < 10; ++k) {
        const int width = k == 0 ? 6 : 8;
        const QString value = TrimBlanks(fixedFields[k]);
        Check(resplit[k] == TrimBlanks(value.right(width)));
    }
    Check(CardLine::ComposeFixed(id, resplit) == fixed);

    text = rest;
    const QStringList freeFields = CardUtil::SplitCardFields(text, false);
    Check(freeFields.size() >= 10);
    const QString free = CardLine::ComposeFree(id, freeFields);
    Check(free.startsWith(id));
    Check(free.size() == id.size() || !free.endsWith(u','));
    Check(free.mid(id.size()).count(u',') <= 10);
    QString freeRest = free.mid(id.size());
    Check(CardLine::ComposeFree(id, CardUtil::SplitCardFields(freeRest, false)) == free);
    return 0;
}
