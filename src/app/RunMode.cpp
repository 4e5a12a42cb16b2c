#include "app/RunMode.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

#include "core/check/CardRules.h"
#include "core/check/CheckCommand.h"
#include "core/check/DeckChecker.h"
#include "core/cli/CommandLine.h"
#include "core/document/DeckCodec.h"
#include "core/document/DeckFile.h"
#include "core/run/Hec1Program.h"
#include "core/run/ProgramKind.h"
#include "core/run/RunBatch.h"
#include "core/run/RunCommand.h"
#include "core/runs/RunStore.h"
#include "core/util/CardUtil.h"
#include "core/util/ConfigureOptions.h"
#include "core/util/SafeWrite.h"
#include "platform/GroupProcess.h"
#include "platform/Hec1Job.h"
#include "platform/StopSignals.h"

namespace {

QString tr(const char* s) {
    return QCoreApplication::translate("RunMode", s);
}

// A deck that cannot run, finishing as soon as it is started.
class RefusedRun : public DeckRun {
  public:
    RefusedRun(DeckResult::End end, QString reason) : m_end(end), m_reason(std::move(reason)) {}
    void start() override {
        DeckResult r;
        r.end = m_end;
        r.reason = m_reason;
        emit finished(r);
    }
    void stop() override {}

  private:
    DeckResult::End m_end;
    QString m_reason;
};

// Why each deck is not run: the checker's errors ("3 errors, first: ..."), or empty. A deck that
// cannot be read is left to its run, which says why.
// Why each deck is not run (empty: it runs), and what its check found, for its kept run.
QStringList CheckDecks(const Check::CardRules& rules, const QStringList& absolute,
                       QStringList* summaries) {
    Check::DeckChecker checker(rules);
    QStringList why;
    for (const QString& deck : absolute) {
        const DeckFile::ReadResult read = DeckFile::ReadDeck(deck);
        if (read.status != DeckFile::ReadStatus::Ok) {
            why << QString();
            *summaries << QString();
            continue;
        }
        const QList<Check::Finding> found = checker.checkAll(read.lines);
        int errors = 0;
        for (const Check::Finding& f : found) errors += f.severity == Check::Severity::Error;
        why << Check::ErrorSummary(found);
        *summaries << Check::FindingsSummary(errors, int(found.size()) - errors);
    }
    return why;
}

}  // namespace

int RunDecks(const QStringList& decks, int jobs, const QString& csv, bool force,
             const DeckCodec& codec, QTextStream& out, QTextStream& err) {
    const QString program = QStringLiteral("brimwell");
    const auto fail = [&](const QString& message) {
        err << program << ": " << message << '\n';
        err.flush();
        return 2;
    };
    // Found out now rather than after hours of runs.
    const bool tableToStdout = brimwell::CsvToStandardOutput(csv);
    if (!csv.isEmpty() && !tableToStdout) {
        const SafeWrite::Target table = SafeWrite::Examine(csv);
        if (table.kind == SafeWrite::Kind::Refused)
            return fail(tr("the table %1 cannot be written there: %2").arg(csv, table.why));
    }
    // The table alone goes to standard output, so that it can be read from there.
    QTextStream& lines = tableToStdout ? err : out;

    QStringList absolute;
    for (const QString& d : decks) absolute << QFileInfo(d).absoluteFilePath();
    QString why;
    const std::optional<Check::CardRules> rules =
        Check::CardRules::Load(CardUtil::AppFolder(), &why);
    QStringList notRun(decks.size());
    QStringList checkSummaries(decks.size());  // empty where a deck is run unchecked
    if (!rules) {
        if (!force)
            return fail(tr("the decks cannot be checked before their runs: %1 (--force runs "
                           "them unchecked)")
                            .arg(why));
        err << program << ": " << tr("the decks are run unchecked: %1").arg(why) << '\n';
    } else if (!force) {
        checkSummaries.clear();
        notRun = CheckDecks(*rules, absolute, &checkSummaries);
    }

    // The runs' processes left behind when a group is stopped come to us to be collected.
    AdoptOrphans();
    // The program chosen in Configure, unless BRIMWELL_HEC1 names another.
    const Hec1Program hec1 =
        FindHec1(ConfigureOptions::Read(ConfigureOptions::DefaultSettingsFile()).hec1Program);
    const std::vector<int> clash = ClashingDecks(absolute);
    const int atOnce = jobs > 0 ? jobs : qMax(1, QThread::idealThreadCount());

    RunStore history;
    RunBatch batch(decks, atOnce, [&](int i, const QString& deck) -> std::unique_ptr<DeckRun> {
        if (clash[i] >= 0)
            return std::make_unique<RefusedRun>(
                DeckResult::End::Failed,
                tr("its results would overwrite those of %1").arg(decks[clash[i]]));
        if (!notRun[i].isEmpty())
            return std::make_unique<RefusedRun>(DeckResult::End::NotRun, notRun[i]);
        // The output this run replaces goes into the run history first (unless a run there
        // holds it already); where it cannot, the deck is not run.
        const RunCommand::RunFiles files = RunCommand::RunFilesFor(absolute[i]);
        QString problem;
        if (!history.keepEarlierOutput(absolute[i], files.folder + files.output(),
                                       files.folder + files.dss(), nullptr, &problem))
            return std::make_unique<RefusedRun>(
                DeckResult::End::Failed,
                tr("its previous output could not be kept in the run history: %1").arg(problem));
        auto job = std::make_unique<Hec1Job>(absolute[i], hec1, deck);
        Hec1Job* j = job.get();
        const QDateTime started = QDateTime::currentDateTime();
        // Connected before the batch's own handler, so the job is still there to ask.
        QObject::connect(j, &DeckRun::finished, [&, j, i, started](const DeckResult& r) {
            if (!j->started()) return;  // HEC-1 never ran: there is no run to keep
            QString notKept;
            RunToKeep kept = BatchRunToKeep(absolute[i], r, started, j->exitStatus(), j->console(),
                                            KindName(hec1.kind));
            kept.checkSummary = checkSummaries.value(i);
            if (!history.keep(kept, nullptr, &notKept))
                err << program << ": " << deck << ": " << notKept << '\n';
        });
        return job;
    });
    // The station name as the deck's code page reads the output's bytes.
    const auto recoded = [&codec](DeckResult r) {
        r.lastStation = codec.recode(r.lastStation);
        return r;
    };
    QObject::connect(&batch, &RunBatch::deckFinished, [&](const DeckResult& r) {
        lines << ResultLine(recoded(r)) << '\n';
        lines.flush();
    });
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::received, &batch, &RunBatch::stopAll);
    QEventLoop loop;
    bool done = false;
    QObject::connect(&batch, &RunBatch::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    batch.start();
    if (!done) loop.exec();

    int status = batch.allNormal() ? 0 : 1;
    if (!csv.isEmpty()) {
        QList<DeckResult> results;
        for (const DeckResult& r : batch.results()) results << recoded(r);
        const QByteArray table = CsvTable(results);
        QString error;
        bool written = false;
        if (tableToStdout) {
            out.flush();
            QFile stdOut;
            written = stdOut.open(stdout, QIODevice::WriteOnly) &&
                      SafeWrite::WriteAll(stdOut, table, &error);
            if (!stdOut.isOpen()) error = stdOut.errorString();
        } else {
            written = SafeWrite::WriteFile(csv, table, &error);
        }
        if (!written) {
            const bool replaced =
                !tableToStdout && SafeWrite::Examine(csv).kind == SafeWrite::Kind::Replace;
            err << program << ": "
                << tr("the table could not be written to %1: %2")
                       .arg(tableToStdout ? tr("standard output") : csv, error)
                << (replaced ? tr("; the file there is as it was") : QString()) << '\n';
            status = 2;
        }
    }
    err.flush();
    return status;
}
