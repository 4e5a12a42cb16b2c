/*
 * Finds the series or table cards around a deck line, gives their values as lists and writes
 * edited lists back, keeping the text of cards whose values did not change. GroupAt gathers the
 * run at the line and the runs paired with it in the station, with copies of their lines, formats
 * and value counts. WriteGroup has CardsFor lay the new values on cards and SpanFor put the
 * comments back between them; it needs the copies to match the deck still. It does not call
 * WriteProblems, so that check belongs before it. Reading a card depends on the switches above it,
 * hence FreeStateAt before FormatOf and CardValues.
 */
#include "core/series/SeriesCards.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/document/Deck.h"
#include "core/editor/CardLine.h"
#include "core/util/CardGeometry.h"
#include "core/util/CardUtil.h"

namespace Series {

namespace {

constexpr int kPerCard = CardGeometry::kFieldCount;

QString IdOf(const QString& line) {
    // A line starting with an asterisk gives an empty id, which is no series id, so comments and
    // switches cannot be taken for cards of a run.
    return line.startsWith(u'*') ? QString() : line.left(CardGeometry::kIdWidth);
}

// Writes free only when the line is a switch; on other lines the caller's value stays. Matching is
// by prefix, so *FIXED counts as *FIX.
bool IsSwitch(const QString& line, bool* free) {
    if (line.startsWith(QLatin1String("*FREE"))) {
        *free = true;
        return true;
    }
    if (line.startsWith(QLatin1String("*FIX"))) {
        *free = false;
        return true;
    }
    return false;
}

void DropTrailingEmpty(QStringList& values) {
    while (!values.isEmpty() && values.last().isEmpty()) values.removeLast();
}

// Field 1 of a card as HEC-1 reads it, in the card's form.
QString FirstValue(const QString& line, bool freeState) {
    return CardValues(line, FormatOf(line, freeState)).value(0);
}

// Where each card's values start in the run's list.
QList<int> Starts(const Run& run) {
    QList<int> starts;
    // Running sum of the counts: perCard {10, 10, 3} gives {0, 10, 20}.
    int pos = 0;
    for (int n : run.perCard) {
        starts.append(pos);
        pos += n;
    }
    return starts;
}

// How n values are laid out on run's cards: for each card, the run's card it replaces (-1 for
// a new one), its first value and its count.
struct Piece {
    int card;
    int from;
    int count;
    Format format;
};
// Keeps each card's own count of values so that an edit of one value leaves the other cards alone.
// With ten fields to a card and perCard {10, 10, 3}, 25 values go 10, 10, 5 on the old cards; 32
// go 10, 10, 10 and 2 on a new card; 8 need only the first card.
QList<Piece> Layout(const Run& run, int n) {
    QList<Piece> pieces;
    int pos = 0;
    const int cards = int(run.perCard.size());
    for (int k = 0; k < cards && pos < n; ++k) {
        int take = run.perCard[k];
        // Only the last card may grow, up to a full card; filling an earlier one would shift the
        // values of those after it. A last card already holding more than kPerCard keeps its
        // longer count.
        if (k == cards - 1) take = std::max(take, kPerCard);
        take = std::min(take, n - pos);
        // A card without values gets no piece, so CardsFor gives no line for it.
        if (take == 0) continue;
        pieces.append({k, pos, take, run.formats[k]});
        pos += take;
    }
    // New cards take the form of the run's last card, the one they follow.
    const Format last = run.formats.isEmpty() ? Format::Fixed : run.formats.last();
    while (pos < n) {
        const int take = std::min(kPerCard, n - pos);
        pieces.append({-1, pos, take, last});
        pos += take;
    }
    return pieces;
}

}  // namespace

namespace {

const QHash<QString, Kind>& Kinds() {
    static const QHash<QString, Kind> kinds{
        {QStringLiteral("PC"), Kind::Cumulative}, {QStringLiteral("PI"), Kind::Incremental},
        {QStringLiteral("QI"), Kind::Hydrograph}, {QStringLiteral("QO"), Kind::Hydrograph},
        {QStringLiteral("UI"), Kind::UnitGraph},  {QStringLiteral("SV"), Kind::Storage},
        {QStringLiteral("SE"), Kind::Elevation},  {QStringLiteral("SQ"), Kind::Outflow},
        {QStringLiteral("SA"), Kind::Area},       {QStringLiteral("DI"), Kind::Table},
        {QStringLiteral("DQ"), Kind::Table},      {QStringLiteral("RX"), Kind::Table},
        {QStringLiteral("RY"), Kind::Table},
    };
    return kinds;
}

}  // namespace

Kind KindOf(const QString& id) {
    return Kinds().value(id, Kind::None);
}

QStringList SeriesIds() {
    // The order is that of a hash, so callers cannot count on it.
    return Kinds().keys();
}

bool IsSeriesId(const QString& id) {
    return KindOf(id) != Kind::None;
}

// The id asked for comes first, then its partners in the group's order: SQ gives SQ, SV, SE, SA.
// GroupAt relies on this when it skips the first entry. An id without partners gives itself alone.
QStringList PairedIds(const QString& id) {
    static const QList<QStringList> groups{
        {QStringLiteral("SV"), QStringLiteral("SE"), QStringLiteral("SQ"), QStringLiteral("SA")},
        {QStringLiteral("DI"), QStringLiteral("DQ")},
        {QStringLiteral("RX"), QStringLiteral("RY")},
    };
    for (const QStringList& g : groups)
        if (g.contains(id)) {
            QStringList ids{id};
            for (const QString& other : g)
                if (other != id) ids.append(other);
            return ids;
        }
    return {id};
}

// Under *FREE a comma anywhere after the id means commas, otherwise blanks separate the values.
// Without it a card is fixed unless a comma directly follows the id.
Format FormatOf(const QString& line, bool freeState) {
    const QString rest = line.mid(CardGeometry::kIdWidth);
    if (freeState) return rest.contains(u',') ? Format::FreeCommas : Format::FreeBlanks;
    return rest.startsWith(u',') ? Format::FreeCommas : Format::Fixed;
}

// The nearest switch above line i decides, not one on line i itself; with none above, cards are
// fixed.
bool FreeStateAt(int count, const LineAt& line, int i) {
    bool free = false;
    for (int j = std::min(i, count) - 1; j >= 0; --j)
        if (IsSwitch(line(j), &free)) return free;
    return false;
}

QStringList CardValues(const QString& line, Format format) {
    QString rest = line.mid(CardGeometry::kIdWidth);
    QStringList values;
    switch (format) {
        case Format::Fixed:
            values = CardUtil::SplitCardFields(rest, true);
            break;
        case Format::FreeCommas: {
            rest = CardUtil::TrimBlanks(rest);
            // The comma after the id separates it from the first value. Left in, it would put an
            // empty value in front and move the others one field on: "PI,1,,3" must give "1", "",
            // "3".
            if (rest.startsWith(u',')) rest.remove(0, 1);
            for (const QString& v : rest.split(u',')) values.append(CardUtil::TrimBlanks(v));
            break;
        }
        case Format::FreeBlanks:
            values = rest.split(QRegularExpression(QStringLiteral("[ \\t]+")), Qt::SkipEmptyParts);
            break;
    }
    // Empty values at the end are dropped in any format, so a card's count runs to its last filled
    // field, while empty ones between values keep their place.
    DropTrailingEmpty(values);
    return values;
}

// field counts from 1 within the card. The first field has a width of its own; the second and
// later ones share one, hence the cap at 2.
bool FitsFixed(const QString& value, int field) {
    return CardUtil::TrimBlanks(value).size() <= CardGeometry::FieldWidth(std::min(field, 2));
}

QString ComposeCard(const QString& id, const QStringList& values, Format format) {
    switch (format) {
        case Format::Fixed: {
            QString l = CardLine::ComposeFixed(id, values);
            // A new card ends at its last value, as typed cards do.
            while (l.size() > CardGeometry::kIdWidth && l.endsWith(u' ')) l.chop(1);
            return l;
        }
        case Format::FreeCommas:
            return id + u',' + values.join(u',');
        case Format::FreeBlanks: {
            // Blanks cannot hold an empty value; HEC-1 reads one as zero.
            QStringList v = values;
            // Without the zero the values after the gap would move up a field: "1", "", "3" must
            // become "1 0 3", not "1  3", which reads as two values.
            for (QString& s : v)
                if (s.isEmpty()) s = QStringLiteral("0");
            return id + u' ' + v.join(u' ');
        }
    }
    return id;
}

// Looks up from line i, itself included, for the KK line that opens the station, then down for the
// KK or ZZ line that ends it. end is exclusive and is count when neither follows.
Station StationAt(int count, const LineAt& line, int i) {
    Station s;
    for (int j = std::min(i, count - 1); j >= 0; --j) {
        const QString l = line(j);
        if (l.startsWith(QLatin1String("KK"))) {
            s.kk = j;
            s.name = CardValues(l, FormatOf(l, FreeStateAt(count, line, j))).value(0);
            // A free-form name can be longer than the fixed field, so it is cut to that width.
            if (s.name.size() > CardGeometry::kFirstFieldWidth)
                s.name.truncate(CardGeometry::kFirstFieldWidth);
            break;
        }
        // A ZZ above ends the search, so a line after it does not get a station from before it. A
        // ZZ on line i itself does not stop it.
        if (j < i && l.startsWith(QLatin1String("ZZ"))) break;
    }
    s.end = count;
    for (int j = std::max(i, s.kk) + 1; j < count; ++j) {
        const QString l = line(j);
        if (l.startsWith(QLatin1String("KK")) || l.startsWith(QLatin1String("ZZ"))) {
            s.end = j;
            break;
        }
    }
    return s;
}

QString Group::title() const {
    QStringList ids;
    for (const Run& r : runs) ids.append(r.id);
    const QString where = station.kk >= 0 && !station.name.isEmpty()
                              ? QStringLiteral("at %1").arg(station.name)
                              : QStringLiteral("before the first station");
    return ids.join(QStringLiteral(", ")) + u' ' + where;
}

namespace {

// A comment a run reads through; a format switch ends it, as the cards' form changes there.
bool Inside(const QString& line) {
    bool free = false;
    return line.startsWith(u'*') && !IsSwitch(line, &free);
}

// Walks both ways from line i over cards of the same id and the comments between them. first and
// last move only on a matching card, so comments outside the outer cards stay out of the span. The
// line at i must be a card, not a comment.
Run RunAround(int count, const LineAt& line, int i) {
    Run r;
    r.id = IdOf(line(i));
    int first = i;
    for (int j = i - 1; j >= 0; --j) {
        const QString l = line(j);
        if (IdOf(l) == r.id)
            first = j;
        else if (!Inside(l))
            break;
    }
    int last = i;
    for (int j = i + 1; j < count; ++j) {
        const QString l = line(j);
        if (IdOf(l) == r.id)
            last = j;
        else if (!Inside(l))
            break;
    }
    r.first = first;
    // One lookup serves the whole run, since a switch ends a run and the state cannot change
    // inside it.
    const bool free = FreeStateAt(count, line, first);
    // Blank fields after a card's last value are not taken as zeros, though the card is not
    // the last: whether HEC-1 reads them is not certain, and an error must be.
    for (int j = first; j <= last; ++j) {
        const QString l = line(j);
        r.span.append(l);
        if (IdOf(l) != r.id) continue;
        const Format f = FormatOf(l, free);
        const QStringList v = CardValues(l, f);
        // Offsets are relative to first, so SpanFor can tell the cards in span from the comments.
        r.cardAt.append(j - first);
        r.lines.append(l);
        r.formats.append(f);
        r.perCard.append(int(v.size()));
        r.values += v;
    }
    return r;
}

}  // namespace

std::optional<Group> GroupAt(int count, const LineAt& line, int i) {
    if (i < 0 || i >= count) return std::nullopt;
    const QString id = IdOf(line(i));
    if (!IsSeriesId(id)) return std::nullopt;
    Group g;
    g.station = StationAt(count, line, i);
    g.runs.append(RunAround(count, line, i));
    const QStringList ids = PairedIds(id);
    const int from = g.station.kk + 1;
    for (int k = 1; k < ids.size(); ++k) {
        // Takes the first run of each partner id within the station, wherever it stands relative
        // to line i; later runs of that id are left out.
        for (int j = from; j < g.station.end; ++j) {
            if (IdOf(line(j)) == ids[k]) {
                g.runs.append(RunAround(count, line, j));
                break;
            }
        }
    }
    // Deck order is needed by WriteGroup, which works from the last run up. Since sorting moves
    // the runs, clicked is found only afterwards.
    std::sort(g.runs.begin(), g.runs.end(),
              [](const Run& a, const Run& b) { return a.first < b.first; });
    for (int k = 0; k < g.runs.size(); ++k)
        if (g.runs[k].first <= i && i < g.runs[k].end()) g.clicked = k;
    return g;
}

std::optional<Group> GroupAt(const Deck& deck, int i) {
    return GroupAt(
        deck.count(), [&deck](int j) { return deck.line(j); }, i);
}

QStringList CardsFor(const Run& run, const QStringList& values) {
    const QList<int> starts = Starts(run);
    QStringList out;
    for (const Piece& p : Layout(run, int(values.size()))) {
        const QStringList slice = values.mid(p.from, p.count);
        // A card whose values are the same keeps its original text, spacing included; others are
        // composed anew. Inserting a value early in the run shifts the rest, so the cards after it
        // are normally composed anew too.
        if (p.card >= 0 && slice == run.values.mid(starts[p.card], run.perCard[p.card]))
            out.append(run.lines[p.card]);
        else
            out.append(ComposeCard(run.id, slice, p.format));
    }
    return out;
}

QStringList WriteProblems(const Run& run, const QStringList& values) {
    QStringList problems;
    for (const Piece& p : Layout(run, int(values.size()))) {
        for (int k = 0; k < p.count; ++k) {
            const QString& v = values[p.from + k];
            // Rows count from 1 over the whole run, while k + 1 is the field on its card, which
            // sets the width. Layout is the one CardsFor uses, so the check sees the cards as they
            // would be written. An empty value passes as zero.
            const int row = p.from + k + 1;
            if (!Number(v))
                problems.append(
                    QStringLiteral("%1 row %2: '%3' is not a number").arg(run.id).arg(row).arg(v));
            else if (p.format == Format::Fixed && !FitsFixed(v, k + 1))
                problems.append(QStringLiteral("%1 row %2: '%3' does not fit in its %4 columns")
                                    .arg(run.id)
                                    .arg(row)
                                    .arg(v)
                                    .arg(CardGeometry::FieldWidth(k == 0 ? 1 : 2)));
        }
    }
    return problems;
}

// With a span of card, comment, card, three new cards give card, comment, card, card; one new card
// gives card, comment. Comments stay even when the cards around them go.
QStringList SpanFor(const Run& run, const QStringList& cards) {
    if (run.cardAt.isEmpty()) return cards;
    QStringList out;
    int c = 0;
    for (int k = 0; k < run.span.size(); ++k) {
        if (c < run.cardAt.size() && run.cardAt[c] == k) {
            // A card's place: the next new card, or nothing when there are fewer now.
            if (c < cards.size()) out.append(cards[c]);
            ++c;
            if (c == run.cardAt.size()) out += cards.mid(c);  // more cards follow the last
        } else {
            out.append(run.span[k]);
        }
    }
    return out;
}

bool WriteGroup(Deck& deck, const Group& group, const QList<QStringList>& values) {
    // Refuses before touching the deck unless there is one list per run and each line still equals
    // the copy taken by GroupAt; otherwise stale positions would overwrite other lines. The result
    // is also false when no line changed.
    if (values.size() != group.runs.size()) return false;
    for (const Run& r : group.runs) {
        if (r.end() > deck.count()) return false;
        for (int k = 0; k < r.span.size(); ++k)
            if (deck.line(r.first + k) != r.span[k]) return false;
    }
    QList<QStringList> cards;
    int total = 0;
    for (int k = 0; k < group.runs.size(); ++k) {
        cards.append(CardsFor(group.runs[k], values[k]));
        total += int(cards.last().size());
    }
    Deck::Edit edit(deck, QStringLiteral("series edit of %1 (%2 card%3)")
                              .arg(group.title())
                              .arg(total)
                              .arg(total == 1 ? QString() : QStringLiteral("s")));
    bool changed = false;
    // From the last run up, so that the lines of the runs above stay where they are.
    for (int k = int(group.runs.size()) - 1; k >= 0; --k) {
        const Run& r = group.runs[k];
        const QStringList now = SpanFor(r, cards[k]);
        const int old = int(r.span.size());
        const int common = std::min(old, int(now.size()));
        // The shared length is replaced in place, then the rest inserted or removed: 3 old lines
        // and 5 new ones give 3 replaced and 2 inserted at first + 3. The |= makes each call run
        // even once changed is true.
        changed |= deck.replaceLines(r.first, now.mid(0, common));
        if (now.size() > common)
            changed |= deck.insertLines(r.first + common, now.mid(common));
        else if (old > common)
            changed |= deck.removeLines(r.first + common, old - common);
    }
    return changed;
}

// An empty value is zero, as a blank field is; text that is no number gives nothing. "1.5D2" gives
// 150.
std::optional<double> Number(const QString& value) {
    QString v = CardUtil::TrimBlanks(value);
    if (v.isEmpty()) return 0.0;
    // Fortran writes a double's exponent with D.
    v.replace(u'D', u'E').replace(u'd', u'e');
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) return std::nullopt;
    return d;
}

// An IN line above line i counts only when no KK lies between, so another station's interval is
// not taken. One that is blank, unreadable or not above zero is passed over and the search goes on
// upwards.
std::optional<double> IntervalMinutes(int count, const LineAt& line, int i) {
    bool passedKK = false;
    for (int j = std::min(i, count) - 1; j >= 0; --j) {
        const QString l = line(j);
        if (l.startsWith(QLatin1String("KK"))) passedKK = true;
        if (!passedKK && l.startsWith(QLatin1String("IN"))) {
            const std::optional<double> m = Number(FirstValue(l, FreeStateAt(count, line, j)));
            if (m && *m > 0) return m;
        }
    }
    // Falls back to the first IT line before the first KK. If its value is not above zero there is
    // no interval, and no later IT is tried.
    for (int j = 0; j < count; ++j) {
        const QString l = line(j);
        if (l.startsWith(QLatin1String("IT"))) {
            const std::optional<double> m = Number(FirstValue(l, FreeStateAt(count, line, j)));
            if (m && *m > 0) return m;
            break;
        }
        if (l.startsWith(QLatin1String("KK"))) break;
    }
    return std::nullopt;
}

}  // namespace Series
