// FixCRLF against the literal in-place scan, and the whole reformat against the card counts and
// widths its options promise. Byte 0 picks the options, bytes 1-6 the three card IDs (a zero
// byte ends an ID early), the rest is the pasted text.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/reformat/FixCRLF.h"
#include "core/reformat/ReformatEngine.h"
#include "core/util/CardGeometry.h"
#include "core/util/CardUtil.h"

using namespace ReformatEngine;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// The scan exactly as described: position by position, inserting as it goes.
QString ReferenceFixCRLF(QString t) {
    for (qsizetype p = 0; t.size() - p >= 2; ++p) {
        const QChar c = t[p];
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            t[p] = u' ';
        } else if (c == u',') {
            if (t[p + 1] == u',')
                t.replace(p, 1, QStringLiteral(" 0 "));
            else
                t[p] = u' ';
        }
    }
    return t;
}

QString Id(const uint8_t* d, size_t avail) {
    QString id;
    for (size_t k = 0; k < 2 && k < avail && d[k] != 0; ++k) id += QChar(char16_t(d[k]));
    return id;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    ReformatOptions o;
    o.series = 1 + flags % 3;
    o.reverseOrder = flags & 4;
    o.freeFormat = flags & 8;
    o.insertFormatCommand = flags & 16;
    for (int k = 0; k < 3; ++k) {
        const size_t at = 1 + 2 * size_t(k);
        o.ids << (at < size ? Id(data + at, size - at) : QString());
    }
    const size_t head = std::min<size_t>(size, 7);
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char*>(data + head), qsizetype(size - head));

    QString fixed = text;
    FixCRLF(fixed);
    Check(fixed == ReferenceFixCRLF(text));

    const QStringList lines = ReformatLines(text, o);
    qsizetype at = 0;
    if (o.insertFormatCommand) {
        Check(!lines.isEmpty() && lines[0] == (o.freeFormat ? "*FREE" : "*FIX"));
        at = 1;
    }
    // A pasted table (text with a tab) keeps its cells in place, empty ones too: its value
    // count is not the words of the cleaned text, and the table tests cover it.
    if (text.contains(u'\t')) return 0;
    // The cleaned text decides how many values there are.
    qsizetype end = fixed.size();
    while (end > 0 && fixed[end - 1].unicode() <= 13) --end;
    if (end == 0) {
        Check(lines.size() == at);
        return 0;
    }
    const QStringList values = CardUtil::ParseWords(fixed.left(end));
    const int n = o.series;
    const qsizetype rows = (values.size() + n - 1) / n;
    const qsizetype cardsPerSeries = std::max<qsizetype>(1, (rows + 9) / 10);
    Check(lines.size() == at + n * cardsPerSeries);

    qsizetype written = 0;
    for (int s = 0; s < n; ++s) {
        const int k = o.reverseOrder ? n - s : s + 1;
        const QString id = SeriesId(o.ids[k - 1]);
        Check(id.size() <= 2);
        for (qsizetype c = 0; c < cardsPerSeries; ++c) {
            const QString& line = lines[at++];
            Check(line.startsWith(id));
            const qsizetype onCard = std::min<qsizetype>(10, rows - 10 * c);
            written += onCard;
            if (o.freeFormat) {
                Check(line.size() == id.size() || !line.endsWith(u','));
            } else {
                Check(line.size() <=
                      id.size() + CardGeometry::kFirstFieldWidth + 9 * CardGeometry::kFieldWidth);
                const qsizetype fields =
                    onCard == 0 ? 0 : CardGeometry::FieldOffset(int(onCard) + 1);
                Check(line.size() == id.size() + fields);
            }
        }
    }
    Check(written == n * rows);
    return 0;
}
