#include "core/check/SeriesCheck.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>

#include "core/document/Deck.h"
#include "core/series/SeriesCards.h"
#include "core/series/SeriesRules.h"
#include "core/util/CardGeometry.h"

namespace Check {

namespace {

// A card ID as one number, so that the sets below are a few comparisons.
constexpr std::uint16_t Code(const char* id) {
    return std::uint16_t((std::uint8_t(id[0]) << 8) | std::uint8_t(id[1]));
}

const char* const kLoss[] = {"LS", "LU", "LE", "LG", "LM", "LH"};
const char* const kTransform[] = {"UD", "UC", "UK", "UI", "US", "UA"};
// Precipitation given to the stations that follow: basin-average, patterns, gages, a storm
// over the whole job, or read from DSS.
const char* const kPrecipitation[] = {"PB", "PC", "PI", "PG", "PH", "PR", "PW", "JD", "ZR"};
// A station given a hydrograph another way, or routing or combining one, is no runoff station
// whatever its BA says.
const char* const kOther[] = {"QI", "BI", "HC", "DR", "RM", "RS", "RK", "RD", "RN"};

enum CodeFlag : std::uint8_t {
    FSeries = 1,
    FLoss = 2,
    FTransform = 4,
    FPrecipitation = 8,
    FOther = 16,
};

const QStringList& SeriesNames() {
    static const QStringList names = Series::SeriesIds();
    return names;
}

// The series ID of a code, without building a text each time a series ends.
const QString& SeriesName(std::uint16_t code) {
    static const std::vector<std::uint8_t> index = [] {
        std::vector<std::uint8_t> t(1 << 16, 0);
        const QStringList& names = SeriesNames();
        for (int k = 0; k < names.size(); ++k)
            t[Code(names[k].toLatin1().constData())] = std::uint8_t(k + 1);
        return t;
    }();
    static const QString none;
    const int k = index[code];
    return k ? SeriesNames()[k - 1] : none;
}

// What each card ID is to these checks, looked up once a line.
std::uint8_t Flags(std::uint16_t code) {
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> t(1 << 16, 0);
        for (const QString& id : Series::SeriesIds()) t[Code(id.toLatin1().constData())] |= FSeries;
        for (const char* id : kLoss) t[Code(id)] |= FLoss;
        for (const char* id : kTransform) t[Code(id)] |= FTransform;
        for (const char* id : kPrecipitation) t[Code(id)] |= FPrecipitation;
        for (const char* id : kOther) t[Code(id)] |= FOther;
        return t;
    }();
    return table[code];
}

bool Blank(char c) {
    return c == ' ';
}

// One value as Series::Number reads it, its blanks already trimmed: empty is zero, D for E.
bool ReadNumber(const char* p, int n, double& value) {
    value = 0;
    if (n == 0) return true;
    {
        // Most values are short decimals: digits and a point, read exactly as strtod would
        // (an integer below 2^53 divided by an exact power of ten rounds once).
        static constexpr double kTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        int j = 0;
        const bool minus = p[0] == '-';
        if (p[0] == '-' || p[0] == '+') ++j;
        std::int64_t mantissa = 0;
        int digits = 0, fraction = -1;
        for (; j < n; ++j) {
            const char c = p[j];
            if (c >= '0' && c <= '9') {
                if (++digits > 15) break;  // too long to be exact here: strtod reads it
                mantissa = mantissa * 10 + (c - '0');
                if (fraction >= 0) ++fraction;
            } else if (c == '.' && fraction < 0) {
                fraction = 0;
            } else {
                break;
            }
        }
        if (j == n && digits > 0 && digits <= 15) {
            value = double(mantissa) / kTen[std::max(fraction, 0)];
            if (minus) value = -value;
            return true;
        }
    }
    char buf[64];
    if (n >= int(sizeof buf)) return false;
    int k = 0;
    for (int j = 0; j < n; ++j) buf[k++] = (p[j] == 'D' || p[j] == 'd') ? 'E' : p[j];
    const char* b = buf;
    if (*b == '+') ++b;
    const auto [end, ec] = std::from_chars(b, buf + k, value);
    return ec == std::errc() && end == buf + k;
}

// The values of a series card in the form Series::FormatOf gives it, appended to out up to the
// last one written; returns how many, and clears numbers when one is no number.
int ReadCard(const char* p, int n, bool freeState, std::vector<double>& out, bool& numbers,
             bool& fixed) {
    const std::size_t before = out.size();
    std::size_t filled = before;  // out's size after the last value written
    auto add = [&](const char* v, int len) {
        while (len > 0 && Blank(*v)) ++v, --len;
        while (len > 0 && Blank(v[len - 1])) --len;
        double d = 0;
        if (!ReadNumber(v, len, d)) numbers = false;
        out.push_back(d);
        if (len > 0) filled = out.size();
    };
    bool commas = false;
    for (int j = 2; j < n && !commas; ++j) commas = p[j] == ',';
    fixed = !freeState && !(n > 2 && p[2] == ',');
    if (fixed) {
        for (int f = 1; f <= CardGeometry::kFieldCount; ++f) {
            const int at = CardGeometry::kIdWidth + CardGeometry::FieldOffset(f);
            if (at >= n) break;
            add(p + at, std::min(CardGeometry::FieldWidth(f), n - at));
        }
    } else if (commas) {
        int j = 2;
        while (j < n && Blank(p[j])) ++j;
        if (j < n && p[j] == ',') ++j;
        for (;;) {
            int e = j;
            while (e < n && p[e] != ',') ++e;
            add(p + j, e - j);
            if (e >= n) break;
            j = e + 1;
        }
    } else {
        int j = 2;
        for (;;) {
            while (j < n && (p[j] == ' ' || p[j] == '\t')) ++j;
            if (j >= n) break;
            const int s = j;
            while (j < n && p[j] != ' ' && p[j] != '\t') ++j;
            add(p + s, j - s);
        }
    }
    out.resize(filled);
    return int(filled - before);
}

// Whether l begins with the two bytes of a card ID; cheaper than a general comparison, once a
// line.
bool StartsWithId(QByteArrayView l, const char* id) {
    return l.size() >= 2 && l[0] == id[0] && l[1] == id[1];
}

// What the series rules say of each series ID that does not depend on its values, asked once.
struct SeriesTraits {
    bool paired = false;
    bool fixedCount = false;
};
const SeriesTraits& TraitsOf(std::uint16_t code) {
    static const std::vector<SeriesTraits> table = [] {
        std::vector<SeriesTraits> t(1 << 16);
        for (const QString& id : Series::SeriesIds())
            t[Code(id.toLatin1().constData())] = {Series::CountsPaired(id),
                                                  Series::FixedCount(id).has_value()};
        return t;
    }();
    return table[code];
}

Finding At(int line, const Series::RowFinding& r) {
    return {line, 1, r.error ? Severity::Error : Severity::Warning, r.rule, r.message};
}

}  // namespace

template <typename LineFn>
SeriesCheck::Segment SeriesCheck::Scan(int count, const LineFn& line, int start, const State& in) {
    Segment seg;
    seg.start = start;
    seg.in = in;
    State s = in;
    const bool station = !s.afterZZ && StartsWithId(line(start), "KK");
    bool hasArea = false, hasLoss = false, hasTransform = false, other = false;

    // The run of series cards being read.
    std::uint16_t runId = 0;
    int runFirst = -1;
    // Kept from one station to the next, so that a deck's stations do not allocate it each.
    static thread_local std::vector<double> runValues;
    runValues.clear();
    bool runNumbers = true;
    struct Paired {
        QString id;
        int line;
        int count;
    };
    QList<Paired> paired;  // the first run of each reservoir series, in deck order

    auto endRun = [&] {
        if (runFirst < 0) return;
        const QString& id = SeriesName(runId);
        const int rel = runFirst - start;
        const SeriesTraits& traits = TraitsOf(runId);
        // An order needs two values to be broken.
        if (runNumbers && runValues.size() >= 2)
            if (const auto f = Series::OrderFinding(id, runValues))
                seg.findings.push_back(At(rel, *f));
        if (traits.fixedCount)
            if (const auto f = Series::CountFinding(id, int(runValues.size())))
                seg.findings.push_back(At(rel, *f));
        if (station && traits.paired &&
            std::none_of(paired.cbegin(), paired.cend(),
                         [&](const Paired& p) { return p.id == id; }))
            paired.append({id, rel, int(runValues.size())});
        runFirst = -1;
        runValues.clear();
        runNumbers = true;
    };
    auto endStation = [&] {
        endRun();
        if (!station) return;
        for (int k = 1; k < paired.size(); ++k)
            if (paired[k].count != paired[0].count)
                seg.findings.push_back(
                    At(paired[k].line, Series::PairCountFinding(paired[k].id, paired[k].count,
                                                                paired[0].id, paired[0].count)));
        // A station is meant to compute runoff when it has a transform, or a loss with rain
        // to lose; one with a BA and less than that is taken as not built yet.
        // Kept only when a part is missing: a complete station has nothing to report.
        if (hasArea && !other && (hasTransform || (hasLoss && s.precipitation)) &&
            (!hasLoss || !hasTransform || !s.precipitation))
            seg.runoff.push_back({0, !hasLoss, !hasTransform, !s.precipitation});
    };

    int i = start;
    bool stationEnded = false;
    for (; i < count; ++i) {
        const QByteArrayView l = line(i);
        if (i > start && StartsWithId(l, "KK")) break;
        if (s.afterZZ) continue;  // HEC-1 reads nothing after ZZ
        if (!l.isEmpty() && l[0] == '*') {
            // HEC-1 reads past comment and control lines: a series goes on after them.
            if (l.startsWith("*FREE"))
                s.free = true;
            else if (l.startsWith("*FIX"))
                s.free = false;
            continue;
        }
        const std::uint16_t id = l.size() >= 2 ? Code(l.constData()) : 0;
        if (id != runId || runFirst < 0) {
            endRun();
            runId = id;
            if (id && (Flags(id) & FSeries)) runFirst = i;
        }
        if (runFirst >= 0) {
            // As the series editor reads it: blank fields after a card's last value are none.
            bool fixed = false;
            ReadCard(l.constData(), int(l.size()), s.free, runValues, runNumbers, fixed);
        }
        if (id == Code("BA")) hasArea = true;
        if (const std::uint8_t f = Flags(id)) {
            if (f & FLoss) hasLoss = true;
            if (f & FTransform) hasTransform = true;
            if (f & FPrecipitation) {
                s.precipitation = true;
                ++seg.precipitationCards;
            }
            if (f & FOther) other = true;
        }
        if (id == Code("ZZ")) {
            endStation();
            stationEnded = true;
            s.afterZZ = true;
        }
    }
    if (!stationEnded) endStation();
    seg.length = i - start;
    seg.out = s;
    return seg;
}

void SeriesCheck::checkAll(int count, const LineAt& line) {
    m_segments.clear();
    m_total = std::max(count, 0);
    m_read = 0;
    State s;
    for (int pos = 0; pos < m_total;) {
        Segment seg = Scan(m_total, line, pos, s);
        pos += seg.length;
        s = seg.out;
        m_segments.push_back(std::move(seg));
        ++m_read;
    }
}

void SeriesCheck::update(int count, const LineAt& line, int first, int removed, int inserted) {
    if (m_segments.empty() || first < 0 || removed < 0 || inserted < 0 || first > m_total ||
        removed > m_total - first || count != m_total - removed + inserted) {
        checkAll(count, line);
        return;
    }
    m_read = 0;
    const int delta = inserted - removed;
    // The station holding the line before the edit: an inserted KK ends it.
    const int from = std::max(first - 1, 0);
    auto it = std::upper_bound(m_segments.begin(), m_segments.end(), from,
                               [](int l, const Segment& s) { return l < s.start; });
    const std::size_t b = it == m_segments.begin() ? 0 : std::size_t(it - m_segments.begin()) - 1;
    std::vector<Segment> fresh;
    int pos = m_segments[b].start;
    State s = m_segments[b].in;
    std::size_t j = b;  // the first old station that may still be in step
    std::size_t resume = m_segments.size();
    while (pos < count) {
        while (j < m_segments.size() &&
               (m_segments[j].start < first + removed || m_segments[j].start + delta < pos))
            ++j;
        if (pos >= first + inserted && j < m_segments.size() &&
            m_segments[j].start + delta == pos && m_segments[j].in == s) {
            resume = j;
            break;
        }
        Segment seg = Scan(count, line, pos, s);
        pos += seg.length;
        s = seg.out;
        fresh.push_back(std::move(seg));
        ++m_read;
    }
    if (delta != 0)
        for (std::size_t k = resume; k < m_segments.size(); ++k) m_segments[k].start += delta;
    if (fresh.size() == resume - b) {
        // As many stations as before (most edits): no other moves.
        std::move(fresh.begin(), fresh.end(), m_segments.begin() + std::ptrdiff_t(b));
    } else {
        m_segments.erase(m_segments.begin() + std::ptrdiff_t(b),
                         m_segments.begin() + std::ptrdiff_t(resume));
        m_segments.insert(m_segments.begin() + std::ptrdiff_t(b),
                          std::make_move_iterator(fresh.begin()),
                          std::make_move_iterator(fresh.end()));
    }
    m_total = count;
}

void SeriesCheck::append(QList<Finding>& out) const {
    // Precipitation counts only in a deck that gives some: without any, it may come from DSS or
    // the deck is a routing study.
    bool anyPrecipitation = false;
    for (const Segment& seg : m_segments) anyPrecipitation |= seg.precipitationCards > 0;
    for (const Segment& seg : m_segments) Append(seg, anyPrecipitation, out);
}

void SeriesCheck::FindAll(int count, const LineAt& line, QList<Finding>& out) {
    FindAllIn(count, line, out);
}

void SeriesCheck::FindAll(const Deck& deck, QList<Finding>& out) {
    FindAllIn(
        deck.count(), [&deck](int i) { return deck.lineView(i); }, out);
}

template <typename LineFn>
void SeriesCheck::FindAllIn(int count, const LineFn& line, QList<Finding>& out) {
    std::vector<Segment> kept;
    bool anyPrecipitation = false;
    State s;
    for (int pos = 0; pos < count;) {
        Segment seg = Scan(count, line, pos, s);
        pos += seg.length;
        s = seg.out;
        anyPrecipitation |= seg.precipitationCards > 0;
        if (!seg.findings.empty() || !seg.runoff.empty()) kept.push_back(std::move(seg));
    }
    for (const Segment& seg : kept) Append(seg, anyPrecipitation, out);
}

void SeriesCheck::Append(const Segment& seg, bool anyPrecipitation, QList<Finding>& out) {
    for (Finding f : seg.findings) {
        f.line += seg.start;
        out.append(std::move(f));
    }
    for (const Runoff& r : seg.runoff) {
        QStringList missing;
        if (r.loss) missing << QStringLiteral("no loss card (LS, LU, LE, LG, LM or LH)");
        if (r.transform) missing << QStringLiteral("no transform card (UD, UC, UK, UI, US or UA)");
        if (r.precipitation && anyPrecipitation)
            missing << QStringLiteral(
                "no precipitation in effect (the deck gives it only to "
                "stations further down)");
        if (missing.isEmpty()) continue;
        out.append({seg.start + r.line, 1, Severity::Warning, QStringLiteral("runoff-incomplete"),
                    QStringLiteral("this station has a basin area (BA) but %1: HEC-1 cannot "
                                   "compute its runoff as meant")
                        .arg(missing.join(QStringLiteral(", ")))});
    }
}

}  // namespace Check
