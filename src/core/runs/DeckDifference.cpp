#include "core/runs/DeckDifference.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "core/catalogue/Catalogue.h"
#include "core/document/LineDiff.h"
#include "core/editor/LineDescription.h"

namespace {

// Past this much work (the lines between the first and last difference times the differing
// lines) or 2,000 differing lines, the span from the first to the last difference is shown as one
// replaced run rather than matched line by line.
constexpr qint64 kMatchWork = 8'000'000;

// Leading and inner blanks are kept, so a value moved to another column still makes the line
// differ.
QString Key(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && (line[end - 1] == u' ' || line[end - 1] == u'\t')) --end;
    return line.left(end);
}

// The format each line is read in: *FREE and *FIX switch it for the lines after them.
std::vector<bool> FixedAt(const QStringList& lines) {
    std::vector<bool> fixed(lines.size());
    bool now = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Stored before the line itself is examined, so a *FREE line is still read in the format
        // in force above it. A deck of "*FREE" and "PB,3.8" gives true, false.
        fixed[i] = now;
        const QString head = lines[i].left(5).toUpper();
        if (head == u"*FREE") now = false;
        if (head.startsWith(u"*FIX")) now = true;
    }
    return fixed;
}

QString Shown(const QString& line) {
    QString s = line.simplified();
    const int kLength = 24;
    if (s.size() > kLength) s = s.left(kLength).trimmed() + QStringLiteral(" ...");
    return s;
}

// Returns an empty name when the catalogue offers the tag alone; DifferenceLines then falls back
// to the field number. With the tag "PB.01", "PB.01--STORM" becomes "STORM".
QString FieldName(const QString& name, const QString& tag) {
    if (name == tag) return {};  // the catalogue has no name for it
    QString n = name;
    // Entries name their fields "PB.01--STORM".
    if (n.startsWith(tag + QStringLiteral("--"))) n = n.mid(tag.size() + 2);
    return n.trimmed();
}

// One changed line, the same number of lines on both sides.
void DiffLine(const QString& a, const QString& b, int lineB, bool fixedA, bool fixedB,
              const Catalogue& cat, std::vector<DeckDifference>& out) {
    const CardLine::LineDescription da = CardLine::describeLine(a, cat, fixedA);
    const CardLine::LineDescription db = CardLine::describeLine(b, cat, fixedB);
    DeckDifference d;
    d.first = d.last = lineB;
    d.text = b;
    if (da.layout == CardLine::Layout::Fields && db.layout == CardLine::Layout::Fields &&
        da.cardId == db.cardId) {
        // The longer list sets the count, and value(f) past the end of the shorter one gives an
        // empty string, so a field added or dropped at the end is compared with blank. Values 1, 2
        // against 1, 2, 12 give one entry: field 3, empty before, 12 after.
        const qsizetype n = std::max(da.values.size(), db.values.size());
        bool any = false;
        for (qsizetype f = 0; f < n; ++f) {
            const QString va = da.values.value(f).trimmed(), vb = db.values.value(f).trimmed();
            if (va == vb) continue;
            any = true;
            // Each changed field gets its own entry with the line number and text copied from d,
            // so one line can add several.
            DeckDifference fd = d;
            fd.kind = DeckDifference::Kind::Field;
            fd.cardId = db.cardId;
            fd.field = int(f) + 1;
            // There can be more values than described fields; those past the end keep an empty
            // name.
            if (f < qsizetype(db.fields.size()))
                fd.fieldName = FieldName(db.fields[size_t(f)].name, db.fields[size_t(f)].tag);
            fd.before = va;
            fd.after = vb;
            out.push_back(fd);
        }
        if (any) return;
        // Same values, other spacing or form: said as a changed line.
    }
    d.kind = DeckDifference::Kind::Line;
    // A card ID is set here only when both lines are the same whole-line card. DifferenceLines
    // relies on the empty ID in the other cases to choose its "changed" wording.
    if (da.layout == CardLine::Layout::WholeLine && db.layout == CardLine::Layout::WholeLine &&
        da.cardId == db.cardId && !da.cardId.isEmpty()) {
        d.cardId = db.cardId;
        d.before = da.text.trimmed();
        d.after = db.text.trimmed();
    } else {
        d.before = a.simplified();
        d.after = b.simplified();
    }
    out.push_back(d);
}

}  // namespace

std::vector<DeckDifference> DiffDecks(const QStringList& earlier, const QStringList& later,
                                      const Catalogue& catalogue) {
    std::vector<DeckDifference> out;
    QByteArrayList a, b;
    a.reserve(earlier.size());
    b.reserve(later.size());
    for (const QString& l : earlier) a << Key(l).toUtf8();
    for (const QString& l : later) b << Key(l).toUtf8();
    const std::vector<bool> fixedA = FixedAt(earlier), fixedB = FixedAt(later);

    // Each run of removed and put-in lines between kept ones is one change.
    for (const LineDiff::Hunk& h : LineDiff::Differences(a, b, 2000, kMatchWork)) {
        const qsizetype i = h.oldFirst, j = h.newFirst, dropped = h.oldCount, added = h.newCount;
        const qsizetype paired = std::min(dropped, added);
        // Lines replaced one for one are read card by card; the rest are removed or inserted.
        // In a span too long to match, lines that stayed the same in their places are no change.
        for (qsizetype k = 0; k < paired; ++k)
            if (a[i + k] != b[j + k])
                DiffLine(earlier[i + k], later[j + k], int(j + k + 1), fixedA[size_t(i + k)],
                         fixedB[size_t(j + k)], catalogue, out);
        if (dropped > paired) {
            DeckDifference d;
            d.kind = DeckDifference::Kind::Removed;
            d.first = int(i + paired + 1);
            d.last = int(i + dropped);
            d.text = earlier[i + paired];
            out.push_back(d);
        }
        if (added > paired) {
            DeckDifference d;
            d.kind = DeckDifference::Kind::Inserted;
            d.first = int(j + paired + 1);
            d.last = int(j + added);
            d.text = later[j + paired];
            out.push_back(d);
        }
    }
    return out;
}

QStringList DifferenceLines(const std::vector<DeckDifference>& diffs) {
    QStringList lines;
    for (const DeckDifference& d : diffs) {
        const QString where = d.first == d.last
                                  ? QStringLiteral("line %1").arg(d.first)
                                  : QStringLiteral("lines %1-%2").arg(d.first).arg(d.last);
        switch (d.kind) {
            case DeckDifference::Kind::Field: {
                const QString field =
                    d.fieldName.isEmpty()
                        ? QStringLiteral("field %1").arg(d.field)
                        : QStringLiteral("%1, field %2").arg(d.fieldName).arg(d.field);
                auto shown = [](const QString& v) {
                    return v.isEmpty() ? QStringLiteral("blank") : v;
                };
                lines << QStringLiteral("%1 %2 (%3): %4 -> %5")
                             .arg(where, d.cardId, field, shown(d.before), shown(d.after));
                break;
            }
            case DeckDifference::Kind::Line:
                lines << (d.cardId.isEmpty()
                              ? QStringLiteral("%1 changed: %2 -> %3").arg(where, d.before, d.after)
                              : QStringLiteral("%1 %2: %3 -> %4")
                                    .arg(where, d.cardId, d.before, d.after));
                break;
            case DeckDifference::Kind::Inserted: {
                QString text = Shown(d.text);
                // The text is that of the first inserted line, so dots mark that more follow.
                // Shown may have added them already when it cut a long line.
                if (d.last > d.first && !text.endsWith(QStringLiteral("...")))
                    text += QStringLiteral(" ...");
                lines << QStringLiteral("%1 inserted (%2)").arg(where, text);
                break;
            }
            case DeckDifference::Kind::Removed:
                lines << QStringLiteral("%1 removed").arg(where);
                break;
        }
    }
    return lines;
}

QString DifferenceSummary(const std::vector<DeckDifference>& d) {
    if (d.empty()) return QStringLiteral("no change");
    if (d.size() == 1) {
        const DeckDifference& only = d.front();
        if (only.kind == DeckDifference::Kind::Field)
            return QStringLiteral("%1 field %2").arg(only.cardId).arg(only.field);
        return DifferenceLines(d).constFirst();
    }
    // Counts entries, not lines: two changed fields on one card make 2 changes, while an inserted
    // block of five lines makes one.
    return QStringLiteral("%1 changes").arg(d.size());
}
