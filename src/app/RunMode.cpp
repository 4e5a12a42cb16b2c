#include "app/RunMode.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QThread>

#include "core/run/Hec1Program.h"
#include "core/run/RunBatch.h"
#include "core/util/ConfigureOptions.h"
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
    // The program chosen in Configure, unless BRIMWELL_HEC1 names another.
    const Hec1Program hec1 =
        FindHec1(ConfigureOptions::Read(ConfigureOptions::DefaultSettingsFile()).hec1Program);
    QStringList absolute;
    for (const QString& d : decks) absolute << QFileInfo(d).absoluteFilePath();
    const std::vector<int> clash = ClashingDecks(absolute);
    const int atOnce = jobs > 0 ? jobs : qMax(1, QThread::idealThreadCount());

    RunBatch batch(decks, atOnce, [&](int i, const QString& deck) -> std::unique_ptr<DeckRun> {
        if (clash[i] >= 0)
            return std::make_unique<RefusedRun>(
                tr("its results would overwrite those of %1").arg(decks[clash[i]]));
        return std::make_unique<Hec1Job>(absolute[i], hec1, deck);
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
