#include "core/check/SeriesCheck.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>

#include "core/check/LineAnalysis.h"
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
    // Most values are short decimals, read without strtod.
    if (const PlainDecimal d = ReadPlainDecimal(p, n); d.valid()) {
        value = d.value();
        return true;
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
// last one written; returns how many, and clears numbers when one is no number. fields: the
// line's fields as the line analysis read them, or null.
int ReadCard(const char* p, int n, bool freeState, const LineFields* fields,
             std::vector<double>& out, bool& numbers) {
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
    const bool fixed = !freeState && !(n > 2 && p[2] == ',');
    if (fixed && fields && fields->count >= 0) {
        for (int f = 0; f < fields->count; ++f) {
            const LineFields::Field& v = fields->fields[f];
            double d = 0;
            if (v.number.valid())
                d = v.number.value();
            else if (!ReadNumber(p + v.start, v.size, d))
                numbers = false;
            out.push_back(d);
            if (v.size > 0) filled = out.size();
        }
    } else if (fixed) {
        for (int f = 1; f <= CardGeometry::kFieldCount; ++f) {
            const int at = CardGeometry::kIdWidth + CardGeometry::FieldOffset(f);
            if (at >= n) break;
            add(p + at, std::min(CardGeometry::FieldWidth(f), n - at));
        }
    } else if (std::find(p + std::min(n, 2), p + n, ',') != p + n) {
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

void SeriesCheck::Scanner::start(int line, const State& in, QByteArrayView first) {
    m_seg = Segment();
    m_seg.start = line;
    m_seg.in = in;
    m_s = in;
    m_station = !m_s.afterZZ && StartsWithId(first, "KK");
    m_stationEnded = false;
    m_area = m_loss = m_transform = m_other = false;
    m_runId = 0;
    m_runFirst = -1;
    m_runValues.clear();
    m_runNumbers = true;
    m_paired.clear();
}

void SeriesCheck::Scanner::endRun() {
    if (m_runFirst < 0) return;
    const QString& id = SeriesName(m_runId);
    const SeriesTraits& traits = TraitsOf(m_runId);
    // An order needs two values to be broken, and no order is broken by values that rise
    // throughout, as most do: those need not be judged by the series' name.
    if (m_runNumbers && m_runValues.size() >= 2 &&
        std::adjacent_find(m_runValues.cbegin(), m_runValues.cend(),
                           [](double a, double b) { return !(b > a); }) != m_runValues.cend())
        if (const auto f = Series::OrderFinding(id, m_runValues))
            m_seg.findings.push_back(At(m_runFirst, *f));
    if (traits.fixedCount)
        if (const auto f = Series::CountFinding(id, int(m_runValues.size())))
            m_seg.findings.push_back(At(m_runFirst, *f));
    if (m_station && traits.paired &&
        std::none_of(m_paired.cbegin(), m_paired.cend(),
                     [&](const Paired& p) { return p.id == id; }))
        m_paired.append({id, m_runFirst, int(m_runValues.size())});
    m_runFirst = -1;
    m_runValues.clear();
    m_runNumbers = true;
}

void SeriesCheck::Scanner::endStation() {
    endRun();
    if (!m_station) return;
    for (int k = 1; k < m_paired.size(); ++k)
        if (m_paired[k].count != m_paired[0].count)
            m_seg.findings.push_back(
                At(m_paired[k].line, Series::PairCountFinding(m_paired[k].id, m_paired[k].count,
                                                              m_paired[0].id, m_paired[0].count)));
    // A station is meant to compute runoff when it has a transform, or a loss with rain to
    // lose; one with a BA and less than that is taken as not built yet. Kept only when a part
    // is missing: a complete station has nothing to report.
    if (m_area && !m_other && (m_transform || (m_loss && m_s.precipitation)) &&
        (!m_loss || !m_transform || !m_s.precipitation))
        m_seg.runoff.push_back({0, !m_loss, !m_transform, !m_s.precipitation});
}

void SeriesCheck::Scanner::next(QByteArrayView l, const LineFields* fields) {
    const int i = m_seg.length++;
    if (m_s.afterZZ) return;  // HEC-1 reads nothing after ZZ
    if (!l.isEmpty() && l[0] == '*') {
        // HEC-1 reads past comment and control lines: a series goes on after them.
        // Most are comments: only a line with an F next can be a switch.
        if (l.size() < 4 || l[1] != 'F') return;
        if (l.startsWith("*FREE"))
            m_s.free = true;
        else if (l.startsWith("*FIX"))
            m_s.free = false;
        return;
    }
    const std::uint16_t id = l.size() >= 2 ? Code(l.constData()) : 0;
    const std::uint8_t f = Flags(id);
    if (id != m_runId || m_runFirst < 0) {
        if (m_runFirst >= 0) endRun();
        m_runId = id;
        if (f & FSeries) m_runFirst = i;
    }
    if (m_runFirst >= 0)
        // As the series editor reads it: blank fields after a card's last value are none.
        ReadCard(l.constData(), int(l.size()), m_s.free, fields, m_runValues, m_runNumbers);
    if (id == Code("BA")) m_area = true;
    if (f) {
        if (f & FLoss) m_loss = true;
        if (f & FTransform) m_transform = true;
        if (f & FPrecipitation) {
            m_s.precipitation = true;
            ++m_seg.precipitationCards;
        }
        if (f & FOther) m_other = true;
    }
    if (id == Code("ZZ")) {
        endStation();
        m_stationEnded = true;
        m_s.afterZZ = true;
    }
}

SeriesCheck::Segment SeriesCheck::Scanner::finish() {
    if (!m_stationEnded) endStation();
    m_seg.out = m_s;
    return std::move(m_seg);
}

template <typename LineFn>
SeriesCheck::Segment SeriesCheck::Scan(int count, const LineFn& line, int start, const State& in) {
    Scanner scan;
    scan.start(start, in, line(start));
    for (int i = start; i < count; ++i) {
        const QByteArrayView l = line(i);
        if (i > start && StartsWithId(l, "KK")) break;
        scan.next(l, nullptr);
    }
    return scan.finish();
}

void SeriesCheck::begin(bool keepAll) {
    m_segments.clear();
    m_total = 0;
    m_read = 0;
    m_keepAll = keepAll;
    m_droppedPrecipitation = false;
    m_scanning = false;
}

void SeriesCheck::next(QByteArrayView line, const LineFields* fields) {
    // Each KK starts a station.
    if (!m_scanning) {
        m_scan.start(m_total, State(), line);
        m_scanning = true;
    } else if (StartsWithId(line, "KK")) {
        const State s = m_scan.state();
        keep(m_scan.finish());
        m_scan.start(m_total, s, line);
    }
    m_scan.next(line, fields);
    ++m_total;
}

void SeriesCheck::end() {
    if (m_scanning) keep(m_scan.finish());
    m_scanning = false;
}

void SeriesCheck::keep(Segment seg) {
    ++m_read;
    if (m_keepAll || !seg.findings.empty() || !seg.runoff.empty())
        m_segments.push_back(std::move(seg));
    else if (seg.precipitationCards > 0)
        m_droppedPrecipitation = true;
}

void SeriesCheck::checkAll(int count, const LineAt& line) {
    begin();
    for (int i = 0; i < count; ++i) next(line(i), nullptr);
    end();
}

void SeriesCheck::update(int count, const LineAt& line, int first, int removed, int inserted) {
    if (!m_keepAll || m_segments.empty() || first < 0 || removed < 0 || inserted < 0 ||
        first > m_total || removed > m_total - first || count != m_total - removed + inserted) {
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
    bool anyPrecipitation = m_droppedPrecipitation;
    for (const Segment& seg : m_segments) anyPrecipitation |= seg.precipitationCards > 0;
    for (const Segment& seg : m_segments) Append(seg, anyPrecipitation, out);
}

void SeriesCheck::FindAll(int count, const LineAt& line, QList<Finding>& out) {
    SeriesCheck check;
    check.begin(false);
    for (int i = 0; i < count; ++i) check.next(line(i), nullptr);
    check.end();
    check.append(out);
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
