#include "core/run/RunBatch.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>

#include "core/results/OutputReader.h"
#include "core/results/ResultsText.h"
#include "core/run/RunCommand.h"

// m_results, m_runs and m_done run parallel to the deck list and share its index. A jobs value
// below 1 becomes 1, since startMore() would otherwise never begin a run.
RunBatch::RunBatch(const QStringList& decks, int jobs, Factory make, QObject* parent)
    : QObject(parent), m_decks(decks), m_jobs(qMax(1, jobs)), m_make(std::move(make)) {
    m_results.resize(decks.size());
    m_runs.resize(decks.size());
    m_done.assign(decks.size(), false);
    m_left = int(decks.size());
    for (qsizetype i = 0; i < decks.size(); ++i) m_results[i].deck = decks[i];
}

RunBatch::~RunBatch() = default;

void RunBatch::start() {
    if (m_started) return;
    m_started = true;
    // In the second case onFinished() has already emitted finished, so it is emitted here for an
    // empty list alone.
    if (m_left == 0) {
        // Nothing to run, or every deck was stopped before the start.
        if (m_decks.isEmpty()) emit finished();
        return;
    }
    startMore();
}

void RunBatch::startMore() {
    // A run that cannot begin finishes inside start(); its handler calls back here, and the
    // loop below carries on instead.
    if (m_starting) return;
    m_starting = true;
    // m_stopping is read again on each turn because a handler may call stopAll() while r->start()
    // runs. With 2 jobs and 5 decks the loop starts decks 0 and 1; when one of them ends,
    // m_running falls to 1 and deck 2 begins.
    while (!m_stopping && m_running < m_jobs && m_next < m_decks.size()) {
        const int i = m_next++;
        std::unique_ptr<DeckRun> run = m_make(i, m_decks[i]);
        DeckRun* r = run.get();
        // The run is stored, counted and connected before it starts: if it finishes inside
        // start(), onFinished() needs its slot filled and m_running already raised.
        m_runs[i] = std::move(run);
        ++m_running;
        connect(r, &DeckRun::finished, this,
                [this, i](const DeckResult& result) { onFinished(i, result); });
        r->start();
    }
    m_starting = false;
    // stopAll() leaves the remaining decks to this call when it comes in the middle of the loop.
    if (m_stopping) finishUnstarted();
}

void RunBatch::finishUnstarted() {
    while (m_next < m_decks.size()) {
        const int i = m_next++;
        // No run object is made for such a deck; its slot in m_runs stays empty, and onFinished()
        // then has nothing to dispose of.
        DeckResult stopped;
        stopped.end = DeckResult::End::Stopped;
        ++m_running;  // as if started, so that onFinished counts it like the others
        onFinished(i, stopped);
    }
}

void RunBatch::onFinished(int index, const DeckResult& result) {
    // A deck is counted once: a second report would lower m_running and m_left again and end the
    // batch too early.
    if (m_done[index]) return;
    m_done[index] = true;
    --m_running;
    --m_left;
    m_results[index] = result;
    // The name always comes from the list; the result made in finishUnstarted(), for one, carries
    // none.
    m_results[index].deck = m_decks[index];
    emit deckFinished(m_results[index]);
    if (m_runs[index]) {
        // Its signal may still be on the stack: it goes once control is back in the loop.
        m_runs[index]->disconnect(this);
        m_ended.push_back(std::move(m_runs[index]));
        // With this as its context, the timer does not fire once the batch is gone. The first
        // timer to fire clears all the runs that have ended by then.
        QTimer::singleShot(0, this, [this] { m_ended.clear(); });
    }
    if (m_left == 0) {
        emit finished();
        return;
    }
    if (!m_stopping) startMore();
}

void RunBatch::stopAll() {
    if (m_stopping) return;
    // Set before any run is stopped, so that a run finishing inside stop() does not make
    // onFinished() start the next deck.
    m_stopping = true;
    // A stop may finish its run at once; onFinished then empties that slot.
    for (std::unique_ptr<DeckRun>& r : m_runs)
        if (r) r->stop();
    if (!m_starting) finishUnstarted();
}

// An empty batch counts as normal.
bool RunBatch::allNormal() const {
    for (const DeckResult& r : m_results)
        if (r.end != DeckResult::End::Normal) return false;
    return true;
}

// Gives for each deck the index of the first earlier deck that writes the same output file, or -1.
// If the third deck shares its output with the first, the result is -1, -1, 0. Paths are compared
// as exact strings.
std::vector<int> ClashingDecks(const QStringList& absoluteDecks) {
    std::vector<int> clash(absoluteDecks.size(), -1);
    QStringList outputs;
    for (const QString& d : absoluteDecks) {
        const RunCommand::RunFiles f = RunCommand::RunFilesFor(d);
        outputs << (f.base.isEmpty() ? QString() : f.folder + f.output());
    }
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        // A deck that names no file has no output path; without this test two such decks would
        // seem to clash.
        if (outputs[i].isEmpty()) continue;
        for (qsizetype j = 0; j < i; ++j) {
            if (outputs[j] == outputs[i]) {
                clash[i] = int(j);
                break;
            }
        }
    }
    return clash;
}

QString EndText(DeckResult::End end) {
    switch (end) {
        case DeckResult::End::Normal:
            return QStringLiteral("normal end");
        case DeckResult::End::Stopped:
            return QStringLiteral("stopped");
        case DeckResult::End::NotRun:
            return QStringLiteral("not run");
        case DeckResult::End::Failed:
            break;
    }
    return QStringLiteral("failed");
}

void SetLastStation(DeckResult& result, const RunOutput& output) {
    // Cleared first, so that a result used again does not keep values from an earlier reading when
    // the output has no station.
    result.lastStation.clear();
    result.peakFlow.reset();
    result.peakTime.reset();
    result.ratioPeaks.clear();
    result.units = output.units;
    // The ratio table counts only when the summary has no rows, so a result gets either a single
    // peak or a list of them, not both.
    if ((!output.summary || output.summary->rows.empty()) && output.ratios &&
        !output.ratios->rows.empty()) {
        const RatioRow& last = output.ratios->rows.back();
        result.lastStation = last.station;
        // The flows set the number of entries. The ratios and times may be shorter lists: with
        // three flows and two times, the third peak is kept without a time.
        for (size_t i = 0; i < last.peakFlow.size(); ++i)
            result.ratioPeaks.push_back(
                {i < output.ratios->ratios.size() ? output.ratios->ratios[i] : std::nullopt,
                 last.peakFlow[i], i < last.peakTime.size() ? last.peakTime[i] : std::nullopt});
        return;
    }
    if (!output.summary || output.summary->rows.empty()) return;
    const SummaryRow& last = output.summary->rows.back();
    result.lastStation = last.station;
    result.peakFlow = last.peakFlow;
    result.peakTime = last.peakTime;
}

void ReadLastStation(DeckResult& result) {
    RunOutput output;
    // Without a readable output an empty RunOutput is passed on, so nothing half read reaches the
    // result and the station fields end up cleared.
    if (result.output.isEmpty() || !ReadRunOutputFile(result.output, &output)) output = {};
    SetLastStation(result, output);
}

QString ResultLine(const DeckResult& result) {
    QString line = result.deck + QStringLiteral(": ") + EndText(result.end);
    if ((result.end == DeckResult::End::Failed || result.end == DeckResult::End::NotRun) &&
        !result.reason.isEmpty())
        line += QStringLiteral(": ") + result.reason;
    const QString flowUnit = UnitNamesOf(result.units).flow;
    if (result.peakFlow) {
        // The three texts go in with one call to arg, so a "%2" inside a station's name is not
        // taken for a place to fill.
        line += QStringLiteral("; %1 peak flow %2 %3")
                    .arg(result.lastStation, ValueText(result.peakFlow), flowUnit);
        if (result.peakTime) line += QStringLiteral(" at %1 hours").arg(ValueText(result.peakTime));
    }
    QStringList perRatio;
    for (const DeckResult::RatioPeak& p : result.ratioPeaks) {
        // A ratio without a flow is left out of the line, though CsvTable still gives it a row.
        if (!p.flow) continue;
        QString one = ValueText(p.flow) + u' ' + flowUnit;
        if (p.time) one += QStringLiteral(" at %1 hours").arg(ValueText(p.time));
        if (p.ratio) one += QStringLiteral(" (ratio %1)").arg(ValueText(p.ratio));
        perRatio << one;
    }
    if (!perRatio.isEmpty())
        line += QStringLiteral("; %1 peak flow %2")
                    .arg(result.lastStation, perRatio.join(QStringLiteral(", ")));
    if (!result.jobFolder.isEmpty())
        line += QStringLiteral(" (job folder ") + result.jobFolder + u')';
    return line;
}

QString CsvField(const QString& text) {
    // Only a comma, a quote or a line break makes quotes necessary. A quote inside is doubled: 12"
    // pipe becomes "12"" pipe".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') &&
        !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray CsvTable(const QList<DeckResult>& results) {
    // A multi-ratio deck gives a row per ratio, told apart by a last column that the table has
    // only when such a deck is in it.
    const bool ratios = std::any_of(results.begin(), results.end(),
                                    [](const DeckResult& r) { return !r.ratioPeaks.empty(); });
    // Decks may differ in their units, so the flow's unit is a column of its own.
    QString t = QStringLiteral(
        "deck,result,reason,output,last station,peak flow,flow unit,time of peak (hours)");
    t += ratios ? QStringLiteral(",ratio\r\n") : QStringLiteral("\r\n");
    // ratio is null for a deck without ratios. When the table has the ratio column, such a row
    // still gets its comma and an empty field, so that all rows have as many fields as the
    // heading.
    const auto row = [&](const DeckResult& r, const std::optional<double>& flow,
                         const std::optional<double>& time, const QString* ratio) {
        t += CsvField(r.deck) + u',' + CsvField(EndText(r.end)) + u',' + CsvField(r.reason) + u',' +
             CsvField(r.output) + u',' + CsvField(r.lastStation) + u',' + ValueText(flow) + u',' +
             (flow ? CsvField(UnitNamesOf(r.units).flow) : QString()) + u',' + ValueText(time);
        if (ratios) t += u',' + (ratio ? *ratio : QString());
        t += QStringLiteral("\r\n");
    };
    for (const DeckResult& r : results) {
        if (r.ratioPeaks.empty()) {
            row(r, r.peakFlow, r.peakTime, nullptr);
            continue;
        }
        // Three ratios give three rows, which repeat the deck's own fields and differ in flow,
        // time and ratio.
        for (const DeckResult::RatioPeak& p : r.ratioPeaks) {
            const QString ratio = ValueText(p.ratio);
            row(r, p.flow, p.time, &ratio);
        }
    }
    return t.toUtf8();
}

RunToKeep BatchRunToKeep(const QString& deck, const DeckResult& result, const QDateTime& started,
                         std::optional<int> exitStatus, const QByteArray& console,
                         const QString& runner) {
    const RunCommand::RunFiles files = RunCommand::RunFilesFor(deck);
    RunToKeep r;
    r.deckPath = deck;
    r.time = started;
    r.status = result.end == DeckResult::End::Normal    ? RunStatus::Normal
               : result.end == DeckResult::End::Stopped ? RunStatus::Stopped
                                                        : RunStatus::Failed;
    r.exitCode = exitStatus;
    r.runner = runner;
    QFile f(deck);
    if (f.open(QIODevice::ReadOnly)) r.deck = f.readAll();
    // A stopped run moves nothing back: what is beside the deck then is an older run's.
    // What could not be moved beside the deck is kept from the job folder, its only copy.
    if (result.end != DeckResult::End::Stopped) {
        r.outputFile = result.output.isEmpty() ? result.outputLeft : result.output;
        r.dssFile = result.dssLeft.isEmpty() ? files.folder + files.dss() : result.dssLeft;
    }
    r.console = console;
    return r;
}
