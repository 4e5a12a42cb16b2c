/*
 * Finds what looks wrong in a text before it becomes cards, and words it for the user. CheckInput
 * takes its values from InputValues, the source ReformatLines deals from too, and runs up to four
 * checks, each adding at most one finding. The check of fixed fields relies on FitField, which
 * repeats the steps of FixedField to see what the field drops.
 */
#include "core/reformat/PasteCheck.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>

#include "core/util/CardGeometry.h"
#include "core/util/CardUtil.h"

namespace ReformatEngine {

namespace {

// A finding names this many values, then says how many more there are.
constexpr int kListed = 8;

QString tr(const char* text) {
    return QCoreApplication::translate("Reformat", text);
}

QString Listed(const QStringList& items) {
    QString text = items.mid(0, kListed).join(QStringLiteral(", "));
    if (items.size() > kListed) text += tr(" and %1 more").arg(items.size() - kListed);
    return text;
}

QStringList Quoted(const QStringList& values) {
    QStringList out;
    for (const QString& v : values) out.append(u'"' + v + u'"');
    return out;
}

}  // namespace

bool IsNumber(const QString& value) {
    // "5.", ".5" and "1.2D+3" match; "." has no digit and "1E" no exponent digits, so both fail.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([EeDd][+-]?\\d+)?$"));
    return number.match(value).hasMatch();
}

bool HasThousandsSeparator(const QString& word) {
    // "12,345.6" matches; "10,20" does not, as its second group has two digits.
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    return grouped.match(word).hasMatch();
}

FieldFit FitField(const QString& value, int width) {
    FieldFit f;
    f.field = FixedField(value, width);
    // The steps of FixedField without its last cut, so that what stands past the width is what was
    // lost; the two must change together. At width 8, "0.1234567" drops its "0" and fits, while
    // "1234567.89" loses "89".
    QString kept = CardUtil::TrimBlanks(value);
    if (!kept.isEmpty() && !kept.contains(u'.')) kept += u'.';
    if (kept.size() > width && kept.startsWith(u'0')) kept.remove(0, 1);
    // A point at the end, added or typed, may fall off: "123456" and "123456." are one number.
    const QString lost = kept.mid(width);
    f.cut = !lost.isEmpty() && lost != QStringLiteral(".");
    return f;
}

QStringList CheckInput(const QString& text, const ReformatOptions& options) {
    QStringList findings;
    const std::optional<QStringList> input = InputValues(text);
    if (!input) return findings;
    const QStringList& values = *input;
    // The same clamp as in ReformatLines, or rows and positions would differ from the cards'.
    const int n = std::clamp(options.series, 1, 3);
    const bool table = IsTable(text);

    // Typed text loses its commas before its words are seen, so look at the words as typed.
    QStringList grouped;
    const QStringList words =
        table ? values : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString& w : words)
        if (HasThousandsSeparator(w)) grouped.append(w);
    if (!grouped.isEmpty())
        findings.append((table ? tr("Thousands separators, which a card cannot hold: %1")
                               : tr("Thousands separators, each read as two values: %1"))
                            .arg(Listed(Quoted(grouped))));

    // Empty cells are blank fields, and grouped numbers in a table were reported above.
    QStringList notNumbers;
    for (const QString& v : values)
        if (!v.isEmpty() && !IsNumber(v) && !(table && HasThousandsSeparator(v)))
            notNumbers.append(v);
    if (!notNumbers.isEmpty())
        findings.append(tr("Not numbers: %1").arg(Listed(Quoted(notNumbers))));

    // Ten values in 3 series make four rows, the last with one value.
    if (n > 1 && values.size() % n != 0)
        findings.append(tr("%1 values do not fill %2 series evenly: the last row is short.")
                            .arg(values.size())
                            .arg(n));

    if (!options.freeFormat) {
        QStringList cut;
        for (qsizetype p = 0; p < values.size(); ++p) {
            // Dealt row by row; the row's place on its card sets the field's width.
            const qsizetype row = p / n;
            // With 2 series, value 25 is in row 12, so at position 3.
            const int position = int(row % CardGeometry::kFieldCount) + 1;
            const FieldFit fit = FitField(values[p], CardGeometry::FieldWidth(position));
            if (fit.cut)
                cut.append(tr("%1 to \"%2\"").arg(values[p], CardUtil::TrimBlanks(fit.field)));
        }
        if (!cut.isEmpty()) findings.append(tr("Cut to fit their fields: %1").arg(Listed(cut)));
    }
    return findings;
}

}  // namespace ReformatEngine
