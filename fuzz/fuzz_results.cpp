// Any bytes read as a HEC-1 output give a result without a crash, and the result holds
// together: listing lines in order and inside the file, tables inside the bytes, ordinates in
// order, a summary compared with itself unchanged, its CSV readable back.

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "../tests/results/CsvRead.h"
#include "core/results/OutputReader.h"
#include "core/results/ResultsText.h"
#include "core/results/SummaryChange.h"

// Calls abort() rather than assert(), so the checks also run in a build with NDEBUG; libFuzzer
// reports the abort as a crash.
static void Check(bool ok) {
    if (!ok) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray in(reinterpret_cast<const char*>(data), qsizetype(size));
    const RunOutput out = ReadRunOutput(in);

    // A negative endLine stands for no normal end, so an output with lineCount 0 passes only with
    // endedNormally false.
    Check(out.endedNormally == (out.endLine >= 0) && out.endLine < out.lineCount);
    Check(out.lastLines.size() <= 12 &&
          (out.lastLines.isEmpty() || out.firstLastLine < out.lineCount));
    for (size_t i = 0; i < out.listing.size(); ++i) {
        const ListingCard& c = out.listing[i];
        Check(c.number > 0 && c.line >= 0 && c.line < out.lineCount);
        // Both orders are strict: two cards on one line, or a repeated listing number, fail here.
        if (i > 0) Check(out.listing[i - 1].line < c.line && out.listing[i - 1].number < c.number);
        Check(ListingNumberAt(out, c.line) == c.number);
    }
    std::vector<Hydrograph> decoded;
    for (const HydrographTable& t : out.hydrographs) {
        Check(!t.station.isEmpty() && t.flowColumn >= 0 && t.flowColumn < t.columns.size());
        // Spans are half-open byte ranges: to may equal the input's size, but an empty span with
        // from equal to to fails.
        for (const auto& [from, to] : t.spans) Check(from >= 0 && from < to && to <= in.size());
        Hydrograph h = DecodeHydrograph(out, t);
        // An upper bound, not an equality: 10 rows in 2 halves allow up to 20 ordinates, and a
        // decoder that leaves some out still passes.
        Check(qsizetype(h.ordinates.size()) <= t.rows * t.halves);
        for (size_t i = 0; i < h.ordinates.size(); ++i) {
            Check(h.ordinates[i].time.isValid());
            if (i > 0) Check(h.ordinates[i - 1].ordinate < h.ordinates[i].ordinate);
        }
        decoded.push_back(std::move(h));
    }
    bool ok = false;
    const QList<QStringList> hydro = ReadCsv(HydrographsCsv(decoded, out.units), &ok);
    // Three leading columns plus one for each table: two tables make 5 fields. The first record
    // must be there even when no table was found.
    Check(ok && !hydro.isEmpty() && hydro.front().size() == qsizetype(3 + decoded.size()));

    if (out.summary) {
        const RunoffSummary& s = *out.summary;
        for (const SummaryRow& r : s.rows) Check(!r.station.isEmpty() && r.line < out.lineCount);
        const SummaryChanges same = CompareSummaries(s, s);
        Check(same.comparable && same.gone.isEmpty() && same.rows.size() == s.rows.size());
        for (size_t i = 0; i < s.rows.size(); ++i) {
            Check(!same.rows[i].isNew);
            // A row without a peak flow must give no change at all, which is kept apart from a
            // change of zero.
            Check(same.rows[i].flow.has_value() == s.rows[i].peakFlow.has_value());
            if (same.rows[i].flow) Check(*same.rows[i].flow == 0);
        }
        const QList<QStringList> csv = ReadCsv(SummaryCsv(s, &same), &ok);
        // One record more than the summary has rows, so 4 rows must read back as 5 records.
        Check(ok && csv.size() == qsizetype(s.rows.size() + 1));
        for (const QStringList& record : csv) Check(record.size() == 12);
    }
    // Flows and times are paired by index, so their lists must be equally long.
    if (out.ratios)
        for (const RatioRow& r : out.ratios->rows) Check(r.peakFlow.size() == r.peakTime.size());
    return 0;
}
