#include "core/reformat/ReformatEngine.h"

#include <QCoreApplication>
#include <algorithm>
#include <optional>

#include "core/document/Deck.h"
#include "core/document/DeckCodec.h"
#include "core/reformat/FixCRLF.h"
#include "core/util/CardGeometry.h"
#include "core/util/CardUtil.h"

namespace ReformatEngine {

QString SeriesId(const QString& typed) {
    QString id = typed.left(2);
    for (QChar& c : id) c = c.toUpper();
    return id;
}

QString FixedField(const QString& value, int width) {
    QString v = CardUtil::TrimBlanks(value);
    if (!v.isEmpty() && !v.contains(u'.')) v += u'.';
    if (v.size() <= width) return v.rightJustified(width, u' ');
    if (v.startsWith(u'0')) v.remove(0, 1);
    return v.left(width);
}

CardBuffers::CardBuffers(const ReformatOptions& options, QStringList& out)
    : m_free(options.freeFormat), m_out(out) {
    for (int k = 0; k < 3; ++k) m_id[k] = SeriesId(options.ids.value(k));
}

void CardBuffers::InitCards(int ncards) {
    for (int k = 0; k < std::clamp(ncards, 0, 3); ++k) m_line[k] = m_id[k];
}

void CardBuffers::WriteCardData(int i) {
    QString& line = m_line[i - 1];
    if (m_free) {
        // Only the values lose their commas: an ID typed as "," must not vanish with them.
        const qsizetype idLen = m_id[i - 1].size();
        qsizetype n = line.size();
        while (n > idLen && line[n - 1] == u',') --n;
        line.truncate(n);
    }
    m_out.append(line);
}

namespace {

QStringView TrimmedBlanks(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.sliced(b, e - b);
}

// FixedField(value, width) appended to line, without a string of its own: a paste of a
// hundred thousand values makes as many fields.
void AppendFixed(QString& line, QStringView value, int width) {
    QStringView v = TrimmedBlanks(value);
    const bool dot = !v.isEmpty() && !v.contains(u'.');
    const qsizetype size = v.size() + (dot ? 1 : 0);
    if (size <= width) {
        line.append(QString(width - size, u' '));
        line.append(v);
        if (dot) line.append(u'.');
        return;
    }
    // Too long: a leading "0" goes, then the field is cut to its width.
    if (v.startsWith(u'0')) v = v.sliced(1);
    const qsizetype keep = std::min<qsizetype>(width, v.size());
    line.append(v.first(keep));
    if (dot && keep < width) line.append(u'.');
}

}  // namespace

void CardBuffers::AppendValue(int i, const QString& value, int position) {
    QString& line = m_line[i - 1];
    if (m_free) {
        line += u',';
        line += value;
    } else {
        AppendFixed(line, value, CardGeometry::FieldWidth(position));
    }
}

namespace {

// Tabs, line ends and other control characters at the end of a text end no value.
QString WithoutSeparatorsAtEnd(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].unicode() <= 13) --end;
    return text.left(end);
}

}  // namespace

bool IsTable(const QString& text) {
    return WithoutSeparatorsAtEnd(text).contains(u'\t');
}

std::optional<QStringList> InputValues(const QString& text) {
    if (IsTable(text)) {
        QStringList values;
        // An empty cell at the end of the last row is a cell all the same.
        qsizetype end = text.size();
        while (end > 0 && (text[end - 1] == u'\n' || text[end - 1] == u'\r')) --end;
        // Rows end at CR LF, CR or LF; read in place, one string a value.
        const QStringView rows(text.constData(), end);
        for (qsizetype start = 0;;) {
            qsizetype stop = start;
            while (stop < end && rows[stop] != u'\n' && rows[stop] != u'\r') ++stop;
            const QStringView row = rows.sliced(start, stop - start);
            // A line without a cell boundary and without a value is no row of the table.
            if (row.contains(u'\t') || !TrimmedBlanks(row).isEmpty()) {
                for (qsizetype c = 0;;) {
                    qsizetype tab = row.indexOf(u'\t', c);
                    if (tab < 0) tab = row.size();
                    values.append(TrimmedBlanks(row.sliced(c, tab - c)).toString());
                    if (tab == row.size()) break;
                    c = tab + 1;
                }
            }
            if (stop >= end) break;
            start =
                stop + (rows[stop] == u'\r' && stop + 1 < end && rows[stop + 1] == u'\n' ? 2 : 1);
        }
        return values;
    }
    QString t = text;
    FixCRLF(t);
    qsizetype end = t.size();
    while (end > 0 && t[end - 1].unicode() <= 13) --end;
    if (end == 0) return std::nullopt;
    t.truncate(end);
    return CardUtil::ParseWords(t);
}

QStringList ReformatLines(const QString& text, const ReformatOptions& options) {
    QStringList out;
    if (options.insertFormatCommand)
        out.append(options.freeFormat ? QStringLiteral("*FREE") : QStringLiteral("*FIX"));
    const int n = std::clamp(options.series, 1, 3);

    const std::optional<QStringList> input = InputValues(text);
    if (!input) return out;
    const QStringList& values = *input;
    const qsizetype rows = (values.size() + n - 1) / n;
    out.reserve(out.size() + n * (rows / CardGeometry::kFieldCount + 1));

    CardBuffers cards(options, out);
    cards.InitCards(n);
    for (int s = 0; s < n; ++s) {
        const int k = options.reverseOrder ? n - s : s + 1;
        int c = 0;
        for (qsizetype row = 0; row < rows; ++row) {
            if (c == CardGeometry::kFieldCount) {
                cards.WriteCardData(k);
                cards.InitCards(n);
                c = 1;
            } else {
                ++c;
            }
            // Dealt row by row: value p (from 0) belongs to series p mod n, row p div n.
            const qsizetype p = row * n + (k - 1);
            cards.AppendValue(k, p < values.size() ? values[p] : QString(), c);
        }
        cards.WriteCardData(k);
    }
    return out;
}

int InsertionPoint(const Deck& deck, int current) {
    if (current >= 0 && current <= deck.count()) return current;
    for (int i = deck.count() - 1; i >= 0; --i)
        if (deck.lineView(i).startsWith("ZZ")) return i;
    return deck.count();
}

namespace {

// A fixed card's values by its columns, so that values filling their eight columns do not run
// together; nothing when the card is not laid out in columns (a value holds a blank or a tab,
// as in "SV 0 10 25 45"). A blank field between two values is HEC-1's zero.
std::optional<QString> ValuesByColumns(const QString& rest) {
    if (rest.contains(u'\t')) return std::nullopt;
    QString copy = rest;
    QStringList fields = CardUtil::SplitCardFields(copy, true);
    for (const QString& f : fields)
        if (f.contains(u' ')) return std::nullopt;
    while (!fields.isEmpty() && fields.last().isEmpty()) fields.removeLast();
    for (QString& f : fields)
        if (f.isEmpty()) f = QStringLiteral("0");
    return fields.join(u' ');
}

}  // namespace

ClickedCard CardForReformat(const QString& line) {
    ClickedCard c;
    c.fixed = !line.contains(u',');
    c.id = line.left(CardGeometry::kIdWidth).toUpper();
    c.text = line.mid(CardGeometry::kIdWidth);
    if (c.fixed) {
        if (std::optional<QString> columns = ValuesByColumns(c.text)) {
            c.text = *columns;
            return c;
        }
    }
    FixCRLF(c.text);
    // Only its effect on the text counts: a leading comma goes in free format.
    CardUtil::SplitCardFields(c.text, c.fixed);
    return c;
}

ClickedCard CardForReformat(QByteArrayView line, const DeckCodec& codec) {
    ClickedCard c = CardForReformat(QString::fromLatin1(line));
    if (codec.isLatin1()) return c;
    c.id = codec.decode(c.id.toLatin1());
    c.text = codec.decode(c.text.toLatin1());
    return c;
}

QString ColumnsRefusal(const QStringList& lines, const DeckCodec& codec) {
    if (!codec.isMultiByte()) return {};
    for (const QString& line : lines) {
        if (line.startsWith(u'*')) continue;  // a format command
        // Free format has columns only for its card ID.
        const qsizetype end =
            line.contains(u',') ? std::min<qsizetype>(line.size(), 2) : line.size();
        for (qsizetype i = 0; i < end; ++i) {
            const qsizetype n = line.at(i).isHighSurrogate() ? 2 : 1;
            const QString ch = line.mid(i, n);
            if (codec.byteLength(ch) > 1)
                return QCoreApplication::translate(
                           "Reformat",
                           "%1 takes two bytes in %2, and the fixed columns after it would be "
                           "out of place: the reformat editor writes numbers. Use free format, "
                           "or the field editor for text. Nothing was changed.")
                    .arg(ch, codec.name());
            i += n - 1;
        }
    }
    return {};
}

}  // namespace ReformatEngine
