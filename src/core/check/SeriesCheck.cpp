#include "core/check/SeriesCheck.h"

#include <QStringList>
#include <algorithm>
#include <optional>

#include "core/series/SeriesCards.h"
#include "core/series/SeriesRules.h"

namespace Check {

namespace {

bool Is(const QByteArray& id, const char* const* ids) {
    for (; *ids; ++ids)
        if (id == *ids) return true;
    return false;
}

const char* const kLoss[] = {"LS", "LU", "LE", "LG", "LM", "LH", nullptr};
const char* const kTransform[] = {"UD", "UC", "UK", "UI", "US", "UA", nullptr};
// Precipitation given to the stations that follow: basin-average, patterns, gages, a storm
// over the whole job, or read from DSS.
const char* const kPrecipitation[] = {"PB", "PC", "PI", "PG", "PH",
                                      "PR", "PW", "JD", "ZR", nullptr};
// A station given a hydrograph another way, or routing or combining one, is no runoff station
// whatever its BA says.
const char* const kOtherWork[] = {"QI", "BI", "HC", "DR", "RM", "RS", "RK", "RD", "RN", nullptr};

Finding At(int line, const Series::RowFinding& r) {
    return {line, 1, r.error ? Severity::Error : Severity::Warning, r.rule, r.message};
}

}  // namespace

SeriesCheck::Segment SeriesCheck::scan(int count, const LineAt& line, int start,
                                       const State& in) const {
    Segment seg;
    seg.start = start;
    seg.in = in;
    State s = in;
    const bool station = !s.afterZZ && line(start).startsWith("KK");
    bool hasArea = false, hasLoss = false, hasTransform = false, other = false;

    // The run of series cards being read.
    QByteArray runId;
    int runFirst = -1;
    QList<double> runValues;
    bool runNumbers = true;
    int lastFixed = -1;  // values on the run's last card when it is fixed
    struct Paired {
        QString id;
        int line;
        int count;
    };
    QList<Paired> paired;  // the first run of each reservoir series, in deck order

    auto endRun = [&] {
        if (runFirst < 0) return;
        const QString id = QString::fromLatin1(runId);
        const int rel = runFirst - start;
        if (runNumbers)
            if (const auto f = Series::OrderFinding(id, runValues))
                seg.findings.push_back(At(rel, *f));
        if (const auto f = Series::CountFinding(id, int(runValues.size())))
            seg.findings.push_back(At(rel, *f));
        if (station && Series::CountsPaired(id) &&
            std::none_of(paired.cbegin(), paired.cend(),
                         [&](const Paired& p) { return p.id == id; }))
            paired.append({id, rel, int(runValues.size())});
        runFirst = -1;
        runValues.clear();
        runNumbers = true;
        lastFixed = -1;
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
        if (hasArea && !other && (hasTransform || (hasLoss && s.precipitation)))
            seg.runoff.push_back({0, !hasLoss, !hasTransform, !s.precipitation});
    };

    int i = start;
    bool stationEnded = false;
    for (; i < count; ++i) {
        const QByteArray l = line(i);
        if (i > start && l.startsWith("KK")) break;
        if (s.afterZZ) continue;  // HEC-1 reads nothing after ZZ
        if (l.startsWith('*')) {
            endRun();
            if (l.startsWith("*FREE"))
                s.free = true;
            else if (l.startsWith("*FIX"))
                s.free = false;
            continue;
        }
        const QByteArray id = l.left(2);
        if (id != runId || runFirst < 0) {
            endRun();
            runId = id;
            if (id.size() == 2 && Series::IsSeriesId(QString::fromLatin1(id))) runFirst = i;
        }
        if (runFirst >= 0) {
            // A fixed card that another follows gives all ten fields, blanks as zeros.
            if (lastFixed >= 0)
                for (int k = lastFixed; k < 10; ++k) runValues.append(0.0);
            const QString text = QString::fromLatin1(l);
            const Series::Format form = Series::FormatOf(text, s.free);
            const QStringList values = Series::CardValues(text, form);
            lastFixed = form == Series::Format::Fixed ? int(values.size()) : -1;
            for (const QString& v : values) {
                const std::optional<double> d = Series::Number(v);
                if (!d) runNumbers = false;
                runValues.append(d.value_or(0.0));
            }
        }
        if (id == "BA") hasArea = true;
        if (Is(id, kLoss)) hasLoss = true;
        if (Is(id, kTransform)) hasTransform = true;
        if (Is(id, kPrecipitation)) {
            s.precipitation = true;
            ++seg.precipitationCards;
        }
        if (Is(id, kOtherWork)) other = true;
        if (id == "ZZ") {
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
        Segment seg = scan(m_total, line, pos, s);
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
        Segment seg = scan(count, line, pos, s);
        pos += seg.length;
        s = seg.out;
        fresh.push_back(std::move(seg));
        ++m_read;
    }
    for (std::size_t k = resume; k < m_segments.size(); ++k) m_segments[k].start += delta;
    m_segments.erase(m_segments.begin() + std::ptrdiff_t(b),
                     m_segments.begin() + std::ptrdiff_t(resume));
    m_segments.insert(m_segments.begin() + std::ptrdiff_t(b),
                      std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    m_total = count;
}

void SeriesCheck::append(QList<Finding>& out) const {
    // Precipitation counts only in a deck that gives some: without any, it may come from DSS or
    // the deck is a routing study.
    bool anyPrecipitation = false;
    for (const Segment& seg : m_segments) anyPrecipitation |= seg.precipitationCards > 0;
    for (const Segment& seg : m_segments) {
        for (Finding f : seg.findings) {
            f.line += seg.start;
            out.append(std::move(f));
        }
        for (const Runoff& r : seg.runoff) {
            QStringList missing;
            if (r.loss) missing << QStringLiteral("no loss card (LS, LU, LE, LG, LM or LH)");
            if (r.transform)
                missing << QStringLiteral("no transform card (UD, UC, UK, UI, US or UA)");
            if (r.precipitation && anyPrecipitation)
                missing << QStringLiteral(
                    "no precipitation in effect (the deck gives it only to "
                    "stations further down)");
            if (missing.isEmpty()) continue;
            out.append({seg.start + r.line, 1, Severity::Warning,
                        QStringLiteral("runoff-incomplete"),
                        QStringLiteral("this station has a basin area (BA) but %1: HEC-1 cannot "
                                       "compute its runoff as meant")
                            .arg(missing.join(QStringLiteral(", ")))});
        }
    }
}

}  // namespace Check
