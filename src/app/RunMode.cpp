#include "app/RunMode.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QThread>

#include "core/run/Hec1Program.h"
#include "core/run/ProgramKind.h"
#include "core/run/RunBatch.h"
#include "core/run/RunCommand.h"
#include "core/runs/RunStore.h"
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
    explicit RefusedRun(QString reason) : m_reason(std::move(reason)) {}
    void start() override {
        DeckResult r;
        r.reason = m_reason;
        emit finished(r);
    }
    void stop() override {}

  private:
    QString m_reason;
};

bool WriteCsv(const QString& path, const QList<DeckResult>& results, QString* error) {
    QSaveFile f(path);
    const QByteArray table = CsvTable(results);
    if (f.open(QIODevice::WriteOnly) && f.write(table) == table.size() && f.commit()) return true;
    *error = f.errorString();
    return false;
}

}  // namespace

int RunDecks(const QStringList& decks, int jobs, const QString& csv, QTextStream& out,
             QTextStream& err) {
    const QString program = QStringLiteral("brimwell");
    if (!csv.isEmpty()) {
        // Found out now rather than after hours of runs.
        const QFileInfo table(csv);
        const QFileInfo folder(table.absolutePath());
        if (!folder.isDir() || !folder.isWritable() || table.isDir()) {
            err << program << ": " << tr("the table %1 cannot be written there.").arg(csv) << '\n';
            err.flush();
            return 2;
        }
    }

    // The runs' processes left behind when a group is stopped come to us to be collected.
    AdoptOrphans();
    const Hec1Program hec1 = FindHec1();
    QStringList absolute;
    for (const QString& d : decks) absolute << QFileInfo(d).absoluteFilePath();
    const std::vector<int> clash = ClashingDecks(absolute);
    const int atOnce = jobs > 0 ? jobs : qMax(1, QThread::idealThreadCount());

    RunStore history;
    RunBatch batch(decks, atOnce, [&](int i, const QString& deck) -> std::unique_ptr<DeckRun> {
        if (clash[i] >= 0)
            return std::make_unique<RefusedRun>(
                tr("its results would overwrite those of %1").arg(decks[clash[i]]));
        // The output this run replaces goes into the run history first (unless a run there
        // holds it already); where it cannot, the deck is not run.
        const RunCommand::RunFiles files = RunCommand::RunFilesFor(absolute[i]);
        QString problem;
        if (!history.keepEarlierOutput(absolute[i], files.folder + files.output(),
                                       files.folder + files.dss(), nullptr, &problem))
            return std::make_unique<RefusedRun>(
                tr("its previous output could not be kept in the run history: %1").arg(problem));
        auto job = std::make_unique<Hec1Job>(absolute[i], hec1, deck);
        Hec1Job* j = job.get();
        const QDateTime started = QDateTime::currentDateTime();
        // Connected before the batch's own handler, so the job is still there to ask.
        QObject::connect(j, &DeckRun::finished, [&, j, i, started](const DeckResult& r) {
            if (!j->started()) return;  // HEC-1 never ran: there is no run to keep
            QString why;
            if (!history.keep(BatchRunToKeep(absolute[i], r, started, j->exitStatus(), j->console(),
                                             KindName(hec1.kind)),
                              nullptr, &why))
                err << program << ": " << deck << ": " << why << '\n';
        });
        return job;
    });
    QObject::connect(&batch, &RunBatch::deckFinished, [&](const DeckResult& r) {
        out << ResultLine(r) << '\n';
        out.flush();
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
        QString error;
        if (!WriteCsv(csv, batch.results(), &error)) {
            err << program << ": " << tr("the table %1 could not be written: %2").arg(csv, error)
                << '\n';
            status = 2;
        }
    }
    err.flush();
    return status;
}
