#include "core/cardlist/CardColumns.h"

namespace CardColumns {

namespace {

// Field f (1 to 10) starts in this card column.
constexpr int FieldStart(int f) {
    return f == 1 ? 3 : 9 + 8 * (f - 2);
}
constexpr int FieldWidth(int f) {
    return f == 1 ? 6 : 8;
}

}  // namespace

QList<int> RulerMarks() {
    QList<int> marks{1};
    for (int f = 1; f <= 10; ++f) marks.append(FieldStart(f));
    marks.append(kCardWidth + 1);
    return marks;
}

bool IsFixedFormat(QStringView line) {
    if (line.startsWith(u'*') || line.contains(u',')) return false;
    // Cards read as one text (titles, station names and remarks, the end card) have no fields.
    const QStringView id = line.left(2);
    for (const char* text : {"ID", "KK", "KM", "ZZ"})
        if (id == QLatin1String(text)) return false;
    return true;
}

const QList<Span>& ShadedFields() {
    // Asked for on every line drawn: built once.
    static const QList<Span> spans = [] {
        QList<Span> out;
        for (int f = 1; f <= 10; f += 2) out.append({FieldStart(f) - 1, FieldWidth(f)});
        return out;
    }();
    return spans;
}

}  // namespace CardColumns
