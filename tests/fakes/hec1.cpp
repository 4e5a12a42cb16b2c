// A stand-in for HEC-1. It records how it was started, then writes an output file in HEC-1's
// layout (input listing, a hydrograph table per station, the runoff summary, the multi-ratio
// summary when the deck has a JR card, the end line) and an empty DSS file. Its numbers are
// plausible, not HEC-1's: SCS runoff depth and a gamma-shaped hydrograph from BA, PB, LS and
// UD; Muskingum routing (RM); level-pool routing through SV/SE/SQ (RS); HC sums; DT diverts.
// It prints every station's table whatever the IO and KO cards say.
//   BRIMWELL_FAKE_LOG        file to which each run appends its record (see below)
//   BRIMWELL_FAKE_NO_OUTPUT  when set, writes no output file (a run that failed early)
//   BRIMWELL_FAKE_NO_END     when set, stops after the first station: no summary, no end line
//   BRIMWELL_FAKE_NO_TABLES  when set, prints no hydrograph tables (a low print level)
//   BRIMWELL_FAKE_SLEEP_MS   waits this long before ending (a run that takes a while)
// A deck whose first line begins with "FAIL" (or is the title card "ID  FAIL...") gets an output
// without the normal end line and exit status 3 (a run that went wrong, among others that did not).
// Record: "run", "cwd=<working directory>", "arg=<argument>" per argument,
// "output-existed=<0|1>" and "dss-existed=<0|1>" (whether old results were still there), "end".

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/util/CardUtil.h"

namespace {

// Turns a card deck into a printed report. ReadDeck() sorts the cards into a Run, with its time
// grid and ratios, and one Station per KK card. Compute() walks the stations in deck order and
// keeps their hydrographs on a stack, so that routings, combinations and diversions take what
// earlier stations left there. Table() and the two summaries only format the resulting list. The
// entries of each Result run parallel to Run::ratios, and each flow series has Run::ordinates
// values. main() records the start, waits, reads the deck and writes the files, in that order.
struct Card {
    QString id;
    QStringList fields;  // field 1 first
    // Fields count from 1. A field past the end of the card reads as an empty string, so a
    // missing, blank or non-numeric field gives the fallback, while a written 0 counts as a value.
    double value(int field, double otherwise = 0) const {
        bool ok = false;
        const double v = fields.value(field - 1).trimmed().toDouble(&ok);
        return ok ? v : otherwise;
    }
    // Skips fields that aren't numbers, so positions in the result need not match field numbers.
    // Use value() where the position matters.
    std::vector<double> values() const {
        std::vector<double> v;
        for (const QString& f : fields) {
            bool ok = false;
            const double x = f.trimmed().toDouble(&ok);
            if (ok) v.push_back(x);
        }
        return v;
    }
};

struct Station {
    QString name;
    std::vector<Card> cards;
    // The first card with this ID wins. The pointer leads into the station's own vector, so it
    // holds only while that vector is unchanged; null means the station has no such card.
    const Card* card(const char* id) const {
        for (const Card& c : cards)
            if (c.id == QLatin1StringView(id)) return &c;
        return nullptr;
    }
    // The values of every card with this ID, in order (SV, SE, SQ, PC run over several cards).
    std::vector<double> series(const char* id) const {
        std::vector<double> v;
        for (const Card& c : cards)
            if (c.id == QLatin1StringView(id))
                for (double x : c.values()) v.push_back(x);
        return v;
    }
};

// The defaults stand for a deck without an IT card: 100 hourly ordinates from midnight.
struct Run {
    int minutes = 60;
    QDateTime start = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    int ordinates = 100;
    bool metric = false;
    std::vector<double> ratios;  // from JR; empty: one ratio of 1
    bool ratiosToFlows = false;
    std::vector<Station> stations;
};

// One pass over the lines, ended by ZZ. IT, IM and JR are taken wherever they occur. A KK card
// opens a station and gives only its name; other cards go to the latest station, and those before
// the first KK are dropped.
Run ReadDeck(const QList<QByteArray>& lines) {
    Run run;
    // Says whether the following cards have fixed columns. *FREE and *FIX switch it from that line
    // on, so the lines must be read in order.
    bool fixed = true;
    for (QByteArray raw : lines) {
        const QString l = QString::fromLatin1(raw);
        if (l.startsWith(u'*')) {
            if (l.startsWith(QLatin1StringView("*FREE"), Qt::CaseInsensitive)) fixed = false;
            if (l.startsWith(QLatin1StringView("*FIX"), Qt::CaseInsensitive)) fixed = true;
            continue;
        }
        Card c;
        c.id = l.left(2).toUpper();
        QString rest = l.mid(2);
        // A card whose text starts with a comma right after the ID is split as free format even
        // while fixed columns are in force.
        c.fields = CardUtil::SplitCardFields(rest, fixed && !rest.startsWith(u','));
        if (c.id == u"ZZ") break;
        if (c.id == u"IT") {
            // At least one minute, because later steps divide by the interval.
            run.minutes = std::max(1, int(c.value(1, 60)));
            const QString date = c.fields.value(1).trimmed();
            // The first five characters are day and month, the rest is the year: 01JAN90 splits
            // into 01jan and 90.
            const QDate d = QLocale::c().toDate(date.left(5).toLower(), QStringLiteral("ddMMM"));
            int year = date.mid(5).toInt();
            // More than seven characters means a full year, as in 01JAN1990. Two digits below 50
            // belong to the 2000s and the others to the 1900s: 49 gives 2049, 50 gives 1950.
            year = date.size() > 7 ? year : (year < 50 ? 2000 + year : 1900 + year);
            // Hours and minutes share one number: 1430 / 100 is 14 and 1430 % 100 is 30. The
            // remainders by 24 and 60 below keep both in the range QTime accepts.
            const int hhmm = c.fields.value(2).trimmed().toInt();
            if (d.isValid())
                run.start = QDateTime(QDate(year, d.month(), d.day()),
                                      QTime(hhmm / 100 % 24, hhmm % 100 % 60), Qt::UTC);
            // Two ordinates at least, so that no flow series is ever empty; peaks, averages and
            // routing rely on that. The upper limit bounds the size of the tables.
            run.ordinates = std::clamp(int(c.value(4, 100)), 2, 2000);
        } else if (c.id == u"IM") {
            run.metric = true;
        } else if (c.id == u"JR") {
            run.ratiosToFlows = c.fields.value(0).trimmed().toUpper().startsWith(u"FLOW");
            // Up to nine ratios, in fields 2 to 10. Blank, zero and negative ones are passed over,
            // so ratios holds positive numbers without gaps.
            for (int f = 2; f <= 10; ++f)
                if (const double r = c.value(f); r > 0) run.ratios.push_back(r);
        } else if (c.id == u"KK") {
            run.stations.push_back({c.fields.value(0).trimmed(), {}});
        } else if (!run.stations.empty()) {
            run.stations.back().cards.push_back(c);
        }
    }
    // From here on there is at least one ratio, which lets the summaries call byRatio.front()
    // without a test.
    if (run.ratios.empty()) run.ratios.push_back(1.0);
    return run;
}

enum class Kind { Runoff, Routed, Reservoir, Combined, Diverted };

// One hydrograph for one ratio. The rain series come from Runoff() and are emptied as soon as the
// flow is routed, combined or diverted; a non-empty rain is what makes Table() print the rain
// columns.
struct Hydro {
    std::vector<double> q, storage, stage, rain, loss, excess;
    double area = 0;
};

// What one operation produced, ready for printing. combined is the number of hydrographs added and
// has a meaning for Kind::Combined alone.
struct Result {
    QString station;
    Kind kind;
    int combined = 0;
    std::vector<Hydro> byRatio;
};

// Linear lookup in a table whose xs must rise. Outside the table the end values hold, surplus
// entries of the longer list are ignored, and of equal xs the earliest row wins. With xs {0, 10}
// and ys {0, 50}, x = 4 gives 20.
double Interpolate(const std::vector<double>& xs, const std::vector<double>& ys, double x) {
    const size_t n = std::min(xs.size(), ys.size());
    if (n == 0) return 0;
    if (x <= xs[0]) return ys[0];
    for (size_t i = 1; i < n; ++i)
        if (x <= xs[i]) {
            const double span = xs[i] - xs[i - 1];
            return span > 0 ? ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / span : ys[i];
        }
    return ys[n - 1];
}

// SCS runoff depth from precipitation and curve number, in the deck's depth unit.
double ScsDepth(double p, double cn, bool metric) {
    // The curve number formula works in inches, so metric depths go in and out through 25.4.
    const double inches = metric ? p / 25.4 : p;
    // Example in inches: curve number 80 gives s = 2.5, and rain of 3 gives (3 - 0.5)^2 / (3 + 2)
    // = 1.25. Up to 0.2 * s nothing runs off; that test also avoids 0 / 0 for a curve number of
    // 100 without rain.
    const double s = 1000.0 / std::clamp(cn, 30.0, 100.0) - 10.0;
    const double q = inches > 0.2 * s ? std::pow(inches - 0.2 * s, 2) / (inches + 0.8 * s) : 0;
    return metric ? q * 25.4 : q;
}

// Fits one smooth curve, scaled by the storm's total runoff depth, instead of summing a unit
// hydrograph over the excess of each interval. The rain, loss and excess columns are therefore
// worked out beside the flow and don't feed it.
Hydro Runoff(const Run& run, const Station& st, double ratio) {
    Hydro h;
    const double dt = run.minutes / 60.0;
    h.area = st.card("BA") ? st.card("BA")->value(1) : 0;
    double p = st.card("PB") ? st.card("PB")->value(1) : 0;
    // A precipitation ratio must act before the runoff depth is computed, since depth doesn't grow
    // in proportion to rain. A flow ratio is applied to each ordinate at the end instead.
    if (!run.ratiosToFlows) p *= ratio;
    const double cn = st.card("LS") ? st.card("LS")->value(2, 75) : 75;
    // The floor keeps tp above zero, which is a divisor below.
    const double lag = std::max(0.1, st.card("UD") ? st.card("UD")->value(1, 1) : 1.0);
    // The storm's pattern: PC (cumulative, at IN's interval) or an even rain over six hours.
    std::vector<double> pattern = st.series("PC");
    // Minutes on the IN card become hours here: 15 gives 0.25. Without the card the step is one
    // hour.
    const double patternStep = st.card("IN") ? std::max(1.0, st.card("IN")->value(1, 60)) / 60 : 1;
    // Fraction of the storm fallen by hour t. Dividing by the last PC value makes the pattern end
    // at 1 whether it is given in percent, as a fraction or as a depth. Fewer than two values mean
    // even rain, where t = 3 gives 0.5.
    const auto cumulative = [&](double t) {
        if (pattern.size() < 2) return std::clamp(t / 6.0, 0.0, 1.0);
        std::vector<double> xs;
        for (size_t i = 0; i < pattern.size(); ++i) xs.push_back(double(i) * patternStep);
        return Interpolate(xs, pattern, t) / std::max(1e-9, pattern.back());
    };
    const double depth = ScsDepth(p, cn, run.metric);
    const double tp = lag + dt / 2;
    // The SCS peak rate, with 484 for square miles and inches and 0.208 for square kilometres and
    // millimetres. One square mile, 1.25 inches and tp = 1.5 hours give 484 * 1.25 / 1.5, about
    // 403 cubic feet per second.
    const double peak = (run.metric ? 0.208 : 484.0) * h.area * depth / tp;
    double centre = 0;
    // Ends on the last step with less than half the rain fallen: hourly steps under even rain give
    // 2, as hour 3 already reaches 0.5. The limit of 1000 hours ends the search for a pattern that
    // never gets there.
    for (double t = 0; cumulative(t) < 0.5 && t < 1000; t += dt) centre = t;
    const double m = 3.7;
    for (int i = 0; i < run.ordinates; ++i) {
        const double t = i * dt;
        // Rain of the interval that ends at t. The first ordinate gets 0, because the cumulative
        // curve is flat before time 0.
        const double r = (cumulative(t) - cumulative(t - dt)) * p;
        // Excess is the difference of two cumulative depths, because the initial loss is taken
        // once from the whole storm and not from each interval.
        const double e = ScsDepth(cumulative(t) * p, cn, run.metric) -
                         ScsDepth(cumulative(t - dt) * p, cn, run.metric);
        h.rain.push_back(r);
        h.excess.push_back(e);
        h.loss.push_back(std::max(0.0, r - e));
        // Time scaled so that the curve peaks at x = 1, where both factors are 1 and q equals
        // peak; that is half of tp after centre. Before x = 0 the flow is zero, since a negative
        // base with a fractional power would give NaN.
        const double x = (t - centre + tp * 0.5) / tp;
        double q = x > 0 ? peak * std::pow(x, m) * std::exp(m * (1 - x)) : 0;
        if (run.ratiosToFlows) q *= ratio;
        h.q.push_back(q);
    }
    return h;
}

// Routes through equal sub-reaches in series, each taking the outflow of the one before it and a
// like share of the travel time k. The area passes through unchanged.
Hydro Muskingum(const Hydro& in, const Run& run, const Card& rm) {
    Hydro h = in;
    h.rain.clear();
    h.loss.clear();
    h.excess.clear();
    // Fields 1, 2 and 3 of RM are the number of steps, K in hours and X.
    const int steps = std::max(1, int(rm.value(1, 1)));
    const double k = std::max(0.01, rm.value(2, 1)) / steps,
                 x = std::clamp(rm.value(3, 0.2), 0.0, 0.5);
    const double dt = run.minutes / 60.0;
    const double d = 2 * k * (1 - x) + dt;
    // The three weights add up to 1, so a steady flow passes unchanged. K = 1, X = 0.2 and dt = 1
    // give d = 2.6 and weights of about 0.23, 0.54 and 0.23.
    const double c0 = (dt - 2 * k * x) / d, c1 = (dt + 2 * k * x) / d,
                 c2 = (2 * k * (1 - x) - dt) / d;
    for (int s = 0; s < steps; ++s) {
        // A separate vector is needed because each ordinate still reads the inflow of the ordinate
        // before it. The first ordinate is passed on as it is, and negative results are cut to
        // zero.
        std::vector<double> out(h.q.size());
        for (size_t i = 0; i < h.q.size(); ++i)
            out[i] =
                i == 0 ? h.q[0] : std::max(0.0, c0 * h.q[i] + c1 * h.q[i - 1] + c2 * out[i - 1]);
        h.q = out;
    }
    return h;
}

// Level-pool routing: inflow less outflow over a step equals the change in storage. The unknowns
// at the end of the step are gathered as 2S/dt + O, which the storage-outflow table turns back
// into an outflow.
Hydro Reservoir(const Hydro& in, const Run& run, const Station& st) {
    Hydro h = in;
    h.rain.clear();
    h.loss.clear();
    h.excess.clear();
    const std::vector<double> sv = st.series("SV"), se = st.series("SE"), sq = st.series("SQ");
    // Rows are used only as far as all three tables reach.
    const size_t n = std::min({sv.size(), se.size(), sq.size()});
    // Seconds here, not hours as in the other routines, because storage volumes are balanced
    // against flows per second.
    const double dt = run.minutes * 60.0;
    const double unit = run.metric ? 1000.0 : 43560.0;  // 1000 m3, acre-feet
    std::vector<double> ind;                            // 2S/dt + O at each table row
    for (size_t i = 0; i < n; ++i) ind.push_back(2 * sv[i] * unit / dt + sq[i]);
    const std::vector<double> s(sv.begin(), sv.begin() + qsizetype(n)),
        q(sq.begin(), sq.begin() + qsizetype(n)), e(se.begin(), se.begin() + qsizetype(n));
    const Card* rs = st.card("RS");
    double storage = 0;
    if (rs && n > 0) {
        const QString type = rs->fields.value(1).trimmed().toUpper();
        // Field 3 is the starting condition and field 2 says what it is: an elevation or a flow is
        // looked up to get the storage, and any other type takes the number as storage itself.
        const double ic = rs->value(3);
        storage = type == u"ELEV"   ? Interpolate(e, s, ic)
                  : type == u"FLOW" ? Interpolate(q, s, ic)
                                    : ic;
    }
    double out = n > 0 ? Interpolate(s, q, storage) : 0;
    for (size_t i = 0; i < in.q.size(); ++i) {
        if (n < 2) {
            out = 0.6 * (i > 0 ? in.q[i - 1] : in.q[0]);  // no tables: a plain damping
        } else if (i > 0) {
            // Example: storages {0, 10} acre-feet, flows {0, 242} and hourly steps make ind {0,
            // 484}. From an empty pool, inflows of 100 and 142 give rhs = 242, hence an outflow of
            // 121 and a storage of 121 * 3600 / 87120 = 5.
            const double rhs = in.q[i - 1] + in.q[i] + 2 * storage * unit / dt - out;
            out = Interpolate(ind, q, rhs);
            // Must follow the new outflow and precede the next step, which starts from this pair.
            // Above the last table row the outflow stays at its last value while storage goes on
            // rising.
            storage = std::max(0.0, (rhs - out) * dt / (2 * unit));
        }
        h.q[i] = out;
        h.storage.push_back(storage);
        h.stage.push_back(n > 0 ? Interpolate(s, e, storage) : 0);
    }
    return h;
}

struct Peak {
    double flow = 0, time = 0;
    size_t at = 0;
};

// Of equal peaks the first counts. A series without positive flow keeps flow, time and index at 0.
// The time has the unit of dt.
Peak PeakOf(const std::vector<double>& q, double dt) {
    Peak p;
    for (size_t i = 0; i < q.size(); ++i)
        if (q[i] > p.flow) p = {q[i], double(i) * dt, i};
    return p;
}

// Slides a window of w ordinates and keeps a running sum. For {0, 60, 120, 60} at 3 hours, a
// 6-hour period is two ordinates and the best mean is 90.
double MaxAverage(const std::vector<double>& q, double dt, double hours) {
    // A period longer than the run shrinks to the whole series, so 72 hours over 50 hourly
    // ordinates is the mean of all 50. One shorter than a step becomes one ordinate.
    const size_t w = std::clamp<size_t>(size_t(std::lround(hours / dt)), 1, q.size());
    double sum = 0, best = 0;
    for (size_t i = 0; i < q.size(); ++i) {
        sum += q[i];
        if (i >= w) sum -= q[i - w];
        if (i + 1 >= w) best = std::max(best, sum / double(w));
    }
    return best;
}

QByteArray Num(double v, int decimals) {
    return QByteArray::number(v, 'f', decimals);
}
// From 10 up, whole numbers with a trailing point: 403.33 prints as "403." and 3.5 as "3.50".
QByteArray Flow(double v) {
    return v >= 10 ? QByteArray::number(std::round(v), 'f', 0) + '.' : Num(v, 2);
}
// Pads only. Text wider than the column is kept whole and pushes the rest of its line to the
// right.
QByteArray Right(const QByteArray& s, int width) {
    return s.rightJustified(width);
}

// Fixed English names, so the output doesn't depend on the system's locale.
const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// "DA MON HRMN ORD" of an ordinate; the end of a day is 2400 of that day.
QByteArray When(const Run& run, int i) {
    QDateTime t = run.start.addSecs(qint64(i) * run.minutes * 60);
    int hhmm = t.time().hour() * 100 + t.time().minute();
    // The very first ordinate keeps 0000, as no day of the run ends there. In an hourly run from
    // midnight on 1 January, ordinate 25 reads 1 JAN 2400.
    if (hhmm == 0 && i > 0) {
        t = t.addDays(-1);
        hhmm = 2400;
    }
    return Right(QByteArray::number(t.date().day()), 5) + ' ' + kMonths[t.date().month() - 1] +
           ' ' + QByteArray::number(hhmm).rightJustified(4, '0') +
           Right(QByteArray::number(i + 1), 4);
}

// Prints the ordinates in two halves side by side, read down the left one first.
QByteArray Table(const Run& run, const Result& r, size_t ratio) {
    const Hydro& h = r.byRatio[ratio];
    const QByteArray stars(44, '*');
    QByteArray out = "1\n " + stars + "\n *  " + r.station.toLatin1().leftJustified(6) + "  *" +
                     QByteArray(32, ' ') + "*\n " + stars + "\n\n";
    const char* heading = r.kind == Kind::Runoff     ? "HYDROGRAPH AT STATION"
                          : r.kind == Kind::Combined ? "COMBINED HYDROGRAPH AT STATION"
                          : r.kind == Kind::Diverted ? "DIVERTED HYDROGRAPH AT STATION"
                                                     : "HYDROGRAPH ROUTED TO STATION";
    const bool rain = !h.rain.empty();
    out += QByteArray(40, ' ') + heading + "  " + r.station.toLatin1() + '\n';
    if (run.ratios.size() > 1)
        out += QByteArray(44, ' ') + "PLAN 1, RATIO = " + Num(run.ratios[ratio], 2) + '\n';
    QList<QByteArray> cols;
    // These headings must name the same columns, in the same order, as cell() fills below.
    if (rain)
        cols = {"RAIN", "LOSS", "EXCESS", "COMP Q"};
    else if (r.kind == Kind::Reservoir)
        cols = {"OUTFLOW", "STORAGE", "STAGE"};
    else if (r.kind == Kind::Combined)
        cols = {"FLOW"};
    else
        cols = {"OUTFLOW"};
    QByteArray head = "   DA MON HRMN ORD";
    for (const QByteArray& c : cols) head += Right(c, 10);
    out += "\n " + QByteArray(2 * head.size() + 6, '*') + '\n' + head + "   *" + head + "\n\n";
    const int n = int(h.q.size());
    // Rounded up so that the left half takes the odd ordinate: 5 ordinates make 3 rows, pairing 1
    // with 4 and 2 with 5, and 3 stands alone.
    const int half = (n + 1) / 2;
    const auto cell = [&](int i) {
        QByteArray c = When(run, i);
        if (rain)
            c += Right(Num(h.rain[size_t(i)], 2), 10) + Right(Num(h.loss[size_t(i)], 2), 10) +
                 Right(Num(h.excess[size_t(i)], 2), 10);
        c += Right(Flow(h.q[size_t(i)]), 10);
        if (r.kind == Kind::Reservoir)
            c += Right(Num(h.storage[size_t(i)], 1), 10) + Right(Num(h.stage[size_t(i)], 2), 10);
        return c;
    };
    for (int i = 0; i < half; ++i) {
        // Padding to the heading's width keeps the dividing star in one column.
        QByteArray row = cell(i).leftJustified(head.size());
        row += "   *";
        if (i + half < n) row += cell(i + half);
        out += row + '\n';
    }
    return out;
}

const char* Label(Kind k) {
    switch (k) {
        case Kind::Runoff:
            return "HYDROGRAPH AT";
        case Kind::Routed:
        case Kind::Reservoir:
            return "ROUTED TO";
        case Kind::Combined:
            return "COMBINED AT";
        case Kind::Diverted:
            return "DIVERTED TO";
    }
    return "";
}

// Reports the first ratio alone; main() chooses this summary when the run has just one.
QByteArray RunoffSummary(const Run& run, const std::vector<Result>& results) {
    const double dt = run.minutes / 60.0;
    // A "1" in the first column is the Fortran carriage control for a new page.
    QByteArray out =
        "1\n" + QByteArray(50, ' ') + "RUNOFF SUMMARY\n" + QByteArray(40, ' ') +
        (run.metric ? "FLOW IN CUBIC METERS PER SECOND\n" : "FLOW IN CUBIC FEET PER SECOND\n") +
        QByteArray(38, ' ') +
        (run.metric ? "TIME IN HOURS, AREA IN SQUARE KILOMETERS\n\n"
                    : "TIME IN HOURS, AREA IN SQUARE MILES\n\n");
    out +=
        "                                                 PEAK       TIME OF      AVERAGE FLOW "
        "FOR MAXIMUM PERIOD       BASIN    MAXIMUM    TIME OF\n"
        "                 OPERATION        STATION        FLOW        PEAK                      "
        "                        AREA      STAGE    MAX STAGE\n"
        "                                                                      6-HOUR       "
        "24-HOUR      72-HOUR\n\n";
    for (const Result& r : results) {
        const Hydro& h = r.byRatio.front();
        const Peak p = PeakOf(h.q, dt);
        QByteArray label = Label(r.kind);
        if (r.kind == Kind::Combined) label = QByteArray::number(r.combined) + ' ' + label;
        out += QByteArray(11, ' ') + label + '\n';
        // The "+" in the first column is carriage control for printing over the previous line, so
        // label and numbers are two lines in the file but one on paper.
        out += '+' + QByteArray(34, ' ') + r.station.toLatin1().leftJustified(8) +
               Right(Flow(p.flow), 12) + Right(Num(p.time, 2), 12) +
               Right(Flow(MaxAverage(h.q, dt, 6)), 12) + Right(Flow(MaxAverage(h.q, dt, 24)), 12) +
               Right(Flow(MaxAverage(h.q, dt, 72)), 12) + Right(Num(h.area, 2), 12) + '\n';
        if (r.kind == Kind::Reservoir) {
            // There is a maximum to point at, because Reservoir() adds a stage for every ordinate.
            const auto top = std::max_element(h.stage.begin(), h.stage.end());
            const double t = double(top - h.stage.begin()) * dt;
            out +=
                '+' + QByteArray(120, ' ') + Right(Num(*top, 2), 10) + Right(Num(t, 2), 10) + '\n';
        }
        out += '\n';
    }
    return out;
}

// Gives each ratio a column 13 wide and each station a row of peak flows and one of times, with
// two more for the stages of a reservoir.
QByteArray RatioSummary(const Run& run, const std::vector<Result>& results) {
    const double dt = run.minutes / 60.0;
    QByteArray out =
        "1\n          PEAK FLOW AND STAGE (END-OF-PERIOD) SUMMARY FOR MULTIPLE "
        "PLAN-RATIO ECONOMIC COMPUTATIONS\n";
    out += QByteArray(30, ' ') +
           (run.metric ? "FLOWS IN CUBIC METERS PER SECOND, AREA IN SQUARE KILOMETERS\n"
                       : "FLOWS IN CUBIC FEET PER SECOND, AREA IN SQUARE MILES\n");
    out += QByteArray(42, ' ') + "TIME TO PEAK IN HOURS\n\n" + QByteArray(53, ' ') +
           (run.ratiosToFlows ? "RATIOS APPLIED TO FLOWS\n" : "RATIOS APPLIED TO PRECIPITATION\n");
    QByteArray head = "     OPERATION     STATION     AREA     PLAN      ";
    // Has to be taken before the ratio headings are appended, so that the ratios line up under
    // them.
    QByteArray values = QByteArray(head.size(), ' ');
    for (size_t k = 0; k < run.ratios.size(); ++k) {
        head += Right("RATIO " + QByteArray::number(k + 1), 13);
        values += Right(Num(run.ratios[k], 2), 13);
    }
    out += head + '\n' + values + "\n\n";
    for (const Result& r : results) {
        out += "    " + QByteArray(Label(r.kind)) + '\n';
        QByteArray flow = QByteArray(21, ' ') + r.station.toLatin1().leftJustified(8) +
                          Right(Num(r.byRatio.front().area, 2), 6) + Right("1", 9) + "   FLOW ";
        QByteArray time = QByteArray(47, ' ') + "TIME ";
        // stageTime copies the row prefix, so this must come before the loop adds numbers to time.
        // The prefixes of all four rows are 52 characters wide as long as name and area fit their
        // columns.
        QByteArray stage = QByteArray(43, ' ') + "1  STAGE ", stageTime = time;
        for (const Hydro& h : r.byRatio) {
            const Peak p = PeakOf(h.q, dt);
            flow += Right(Flow(p.flow), 13);
            time += Right(Num(p.time, 2), 13);
            if (r.kind == Kind::Reservoir) {
                const auto top = std::max_element(h.stage.begin(), h.stage.end());
                stage += Right(Num(*top, 2), 13);
                stageTime += Right(Num(double(top - h.stage.begin()) * dt, 2), 13);
            }
        }
        out += flow + '\n' + time + '\n';
        if (r.kind == Kind::Reservoir)
            out += QByteArray(32, ' ') + "** PEAK STAGES IN " + (run.metric ? "METERS" : "FEET") +
                   " **\n" + stage + '\n' + stageTime + '\n';
        out += '\n';
    }
    return out;
}

// Each operation takes its inflow off the stack and puts its result back. With two BA stations
// followed by HC 2, both are popped and their sum is left for the next station. A station with
// cards of several operations gets the first one tested below.
std::vector<Result> Compute(const Run& run) {
    std::vector<Result> results;
    std::vector<std::vector<Hydro>> stack;  // by ratio, as HEC-1 keeps them
    const size_t ratios = run.ratios.size();
    // Removes the entry as well as returning it. An empty stack yields zero flows of full length,
    // so a deck that routes or combines too much still computes.
    const auto top = [&]() -> std::vector<Hydro> {
        if (stack.empty())
            return std::vector<Hydro>(
                ratios, Hydro{std::vector<double>(size_t(run.ordinates)), {}, {}, {}, {}, {}, 0});
        std::vector<Hydro> t = stack.back();
        stack.pop_back();
        return t;
    };
    for (const Station& st : run.stations) {
        Result r{st.name, Kind::Runoff, 0, {}};
        if (st.card("BA")) {
            for (double ratio : run.ratios) r.byRatio.push_back(Runoff(run, st, ratio));
        } else if (const Card* hc = st.card("HC")) {
            r.kind = Kind::Combined;
            r.combined = std::max(2, int(hc->value(1, 2)));
            r.byRatio = top();
            for (int k = 1; k < r.combined; ++k) {
                const std::vector<Hydro> more = top();
                // Adding index by index works because every entry has one hydrograph per ratio and
                // all of them share the same ordinates.
                for (size_t i = 0; i < ratios; ++i) {
                    for (size_t j = 0; j < r.byRatio[i].q.size(); ++j)
                        r.byRatio[i].q[j] += more[i].q[j];
                    r.byRatio[i].area += more[i].area;
                }
            }
            for (Hydro& h : r.byRatio) h.rain.clear();
        } else if (st.card("RS")) {
            r.kind = Kind::Reservoir;
            for (const Hydro& in : top()) r.byRatio.push_back(Reservoir(in, run, st));
        } else if (const Card* rm = st.card("RM")) {
            r.kind = Kind::Routed;
            for (const Hydro& in : top()) r.byRatio.push_back(Muskingum(in, run, *rm));
        } else if (st.card("RK") || st.card("RD") || st.card("RN")) {
            r.kind = Kind::Routed;
            // These routing methods aren't modelled: each gets one Muskingum step with K = 1 hour
            // and X = 0.2.
            Card lag;
            lag.fields = QStringList{"1", "1", "0.2"};
            for (const Hydro& in : top()) r.byRatio.push_back(Muskingum(in, run, lag));
        } else if (const Card* dt = st.card("DT")) {
            // The diverted part becomes a result of its own; the rest stays at the station.
            std::vector<Hydro> in = top();
            Result d{dt->fields.value(0).trimmed(), Kind::Diverted, 0, in};
            const double most = dt->value(2);
            for (size_t i = 0; i < ratios; ++i)
                for (size_t j = 0; j < in[i].q.size(); ++j) {
                    // Field 2 of DT caps the diversion: with 50, a flow of 80 sends off 50 and
                    // keeps 30, and a flow of 20 goes entirely. Without a cap 30 percent leaves,
                    // 24 of 80.
                    const double part = most > 0 ? std::min(in[i].q[j], most) : 0.3 * in[i].q[j];
                    d.byRatio[i].q[j] = part;
                    in[i].q[j] -= part;
                }
            for (Hydro& h : d.byRatio) h.rain.clear();
            for (Hydro& h : in) h.rain.clear();
            // Listed ahead of the station's own result, but not put on the stack, so stations
            // downstream see only what remains.
            results.push_back(d);
            r.byRatio = in;
        } else {
            // Leaves the stack as it was, so the next station works on the same inflow.
            continue;  // nothing this stand-in computes
        }
        stack.push_back(r.byRatio);
        results.push_back(r);
    }
    return results;
}

}  // namespace

// Exit status: 1 no output file wanted or named, 2 output not written, 3 DSS file not opened or a
// deck marked to fail, 4 input not opened.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString input, output, dss;
    for (const QString& a : app.arguments().mid(1)) {
        if (a.startsWith(QStringLiteral("INPUT="))) input = a.mid(6);
        if (a.startsWith(QStringLiteral("OUTPUT="))) output = a.mid(7);
        if (a.startsWith(QStringLiteral("DSS="))) dss = a.mid(4);
    }
    const QString logPath = qEnvironmentVariable("BRIMWELL_FAKE_LOG");
    // Comes before anything is written, so that the two "existed" lines describe what an earlier
    // run left behind.
    if (!logPath.isEmpty()) {
        QFile log(logPath);
        if (log.open(QIODevice::Append)) {
            QByteArray rec = "run\ncwd=" + QDir::currentPath().toUtf8() + '\n';
            for (const QString& a : app.arguments().mid(1)) rec += "arg=" + a.toUtf8() + '\n';
            rec += "output-existed=" + QByteArray(QFileInfo::exists(output) ? "1" : "0") + '\n';
            rec += "dss-existed=" + QByteArray(QFileInfo::exists(dss) ? "1" : "0") + '\n';
            rec += "end\n";
            log.write(rec);
        }
    }
    // The wait also comes before the output file is opened, so old results stay in place until it
    // is over.
    if (const int ms = qEnvironmentVariableIntValue("BRIMWELL_FAKE_SLEEP_MS"); ms > 0)
        QThread::msleep(ms);
    if (qEnvironmentVariableIsSet("BRIMWELL_FAKE_NO_OUTPUT") || output.isEmpty()) return 1;

    QFile in(input);
    QList<QByteArray> lines;
    // An input that can't be opened leaves no lines. The run goes on and writes its report, and
    // the status 4 at the end tells the caller.
    if (in.open(QIODevice::ReadOnly)) lines = in.readAll().split('\n');
    // Text ending in a newline splits into one empty piece too many, which would otherwise be
    // numbered as a card.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray& l : lines)
        if (l.endsWith('\r')) l.chop(1);

    QByteArray out;
    out += "1\n";
    out += "                              HEC-1 INPUT                                  PAGE  1\n";
    out +=
        "\n LINE      "
        "ID.......1.......2.......3.......4.......5.......6.......7.......8.......9......10\n\n";
    // Card lines are numbered; "*" lines are printed without a number, under the cards.
    int n = 0;
    for (const QByteArray& l : lines) {
        if (l.startsWith('*'))
            out += QByteArray(11, ' ') + l + '\n';
        else
            out += QByteArray::number(++n).rightJustified(5) + "      " + l + '\n';
    }
    const Run run = ReadDeck(lines);
    const std::vector<Result> results = Compute(run);
    const bool tables = !qEnvironmentVariableIsSet("BRIMWELL_FAKE_NO_TABLES");
    const bool stop = qEnvironmentVariableIsSet("BRIMWELL_FAKE_NO_END");
    // Such a deck is computed and printed like any other; it lacks the end line and changes the
    // exit status.
    const bool fail = !lines.isEmpty() &&
                      (lines.first().startsWith("FAIL") || lines.first().startsWith("ID  FAIL"));
    for (const Result& r : results) {
        if (tables)
            for (size_t k = 0; k < r.byRatio.size(); ++k) out += Table(run, r, k);
        // Breaking here leaves the first station's tables, if printed, followed by the error line.
        if (stop) {
            out +=
                "\n *** ERROR *** THE STAND-IN STOPS AFTER STATION " + r.station.toLatin1() + '\n';
            break;
        }
    }
    if (!stop) {
        if (run.ratios.size() > 1)
            out += RatioSummary(run, results);
        else if (!results.empty())
            out += RunoffSummary(run, results);
        if (!fail) out += "\n *** NORMAL END OF HEC-1 ***\n";
    }
    QFile o(output);
    // A short write counts as a failure too, and then no DSS file is made.
    if (!o.open(QIODevice::WriteOnly) || o.write(out) != out.size()) return 2;
    if (!dss.isEmpty()) {
        QFile d(dss);
        if (!d.open(QIODevice::WriteOnly)) return 3;
        d.write("ZDSS fake\n");
    }
    // The input file is never closed above, so isOpen() still tells whether opening it worked.
    if (!in.isOpen()) return 4;
    return fail ? 3 : 0;
}
