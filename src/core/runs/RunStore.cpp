#include "core/runs/RunStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>

#include "core/results/OutputReader.h"
#include "core/runs/Gzip.h"
#include "core/undo/RecoveryJournal.h"

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("RunStore", text);
}

const QString kMeta = QStringLiteral("run.json");
const QString kDeck = QStringLiteral("deck.dat.gz");
const QString kOutput = QStringLiteral("output.out.gz");
const QString kDss = QStringLiteral("output.dss");
const QString kConsole = QStringLiteral("console.txt.gz");

bool Fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

QString StatusKey(RunStatus s) {
    switch (s) {
        case RunStatus::Normal:
            return QStringLiteral("normal");
        case RunStatus::Failed:
            return QStringLiteral("failed");
        case RunStatus::Stopped:
            return QStringLiteral("stopped");
        case RunStatus::Earlier:
            break;
    }
    return QStringLiteral("earlier");
}

std::optional<RunStatus> StatusOfKey(const QString& key) {
    for (RunStatus s :
         {RunStatus::Normal, RunStatus::Failed, RunStatus::Stopped, RunStatus::Earlier})
        if (StatusKey(s) == key) return s;
    return std::nullopt;
}

QString UnitsKey(UnitSystem u) {
    return u == UnitSystem::English  ? QStringLiteral("english")
           : u == UnitSystem::Metric ? QStringLiteral("metric")
                                     : QString();
}

UnitSystem UnitsOfKey(const QString& key) {
    return key == u"english"  ? UnitSystem::English
           : key == u"metric" ? UnitSystem::Metric
                              : UnitSystem::Unknown;
}

qint64 FolderBytes(const QString& folder) {
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) total += it.nextFileInfo().size();
    return total;
}

// The folder name of a run at this time: UTC, so that names sort in time order whatever the
// time zone was.
QString IdFor(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

QJsonValue Number(const std::optional<double>& v) {
    return v ? QJsonValue(*v) : QJsonValue();
}

std::optional<double> NumberOf(const QJsonValue& v) {
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

}  // namespace

QString RunStatusText(RunStatus status) {
    switch (status) {
        case RunStatus::Normal:
            return QStringLiteral("normal end");
        case RunStatus::Failed:
            return QStringLiteral("failed");
        case RunStatus::Stopped:
            return QStringLiteral("stopped");
        case RunStatus::Earlier:
            break;
    }
    return QStringLiteral("earlier output");
}

QString KeptRun::deckFile() const {
    return folder + u'/' + kDeck;
}
QString KeptRun::outputFile() const {
    return folder + u'/' + kOutput;
}
QString KeptRun::dssFile() const {
    return folder + u'/' + kDss;
}
QString KeptRun::consoleFile() const {
    return folder + u'/' + kConsole;
}

RunStore::Limits RunStore::SettingsLimits() {
    Limits l;
    // The program's settings file (see DefaultPlatform).
    const QSettings settings(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/brimwell/brimwell.ini"),
        QSettings::IniFormat);
    bool ok = false;
    const int runs = settings.value(QStringLiteral("RunHistory/MaxRuns")).toInt(&ok);
    if (ok && runs > 0) l.maxRuns = runs;
    const qint64 mb = settings.value(QStringLiteral("RunHistory/MaxMegabytes")).toLongLong(&ok);
    if (ok && mb > 0) l.maxBytes = mb * 1024 * 1024;
    return l;
}

QString RunStore::Root() {
    // The XDG rules ignore a relative path here.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data) + QStringLiteral("/brimwell/runs");
}

QString RunStore::FolderFor(const QString& deckPath, const QString& root) {
    return root + u'/' + RecoveryJournal::NameFor(deckPath);
}

RunStore::RunStore(QString root, Limits limits) : m_root(std::move(root)), m_limits(limits) {}

std::optional<KeptRun> RunStore::Read(const QString& runFolder) {
    QFile f(runFolder + u'/' + kMeta);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    KeptRun r;
    r.folder = runFolder;
    r.id = QFileInfo(runFolder).fileName();
    r.time = QDateTime::fromString(o.value(u"time").toString(), Qt::ISODateWithMs);
    const std::optional<RunStatus> status = StatusOfKey(o.value(u"status").toString());
    if (!r.time.isValid() || !status) return std::nullopt;
    r.status = *status;
    if (o.value(u"exitCode").isDouble()) r.exitCode = o.value(u"exitCode").toInt();
    r.runner = o.value(u"runner").toString();
    r.checkSummary = o.value(u"check").toString();
    r.deckPath = o.value(u"deck").toString();
    r.hasDeck = QFileInfo(r.deckFile()).isFile();
    r.hasOutput = QFileInfo(r.outputFile()).isFile();
    r.hasDss = QFileInfo(r.dssFile()).isFile();
    r.hasConsole = QFileInfo(r.consoleFile()).isFile();
    r.outputSize = o.value(u"outputSize").toInteger();
    r.outputStamp = o.value(u"outputModified").toString().toLatin1();
    r.units = UnitsOfKey(o.value(u"units").toString());
    r.lastStation = o.value(u"lastStation").toString();
    r.peakFlow = NumberOf(o.value(u"peakFlow"));
    r.peakTime = NumberOf(o.value(u"peakTime"));
    r.bytesOnDisk = FolderBytes(runFolder);
    return r;
}

std::vector<KeptRun> RunStore::runs(const QString& deckPath) const {
    std::vector<KeptRun> found;
    const QDir dir(FolderFor(deckPath, m_root));
    // Hidden folders are runs still being written, or left by a write that failed.
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (std::optional<KeptRun> r = Read(dir.filePath(name))) found.push_back(std::move(*r));
    std::reverse(found.begin(), found.end());
    return found;
}

std::optional<KeptRun> RunStore::newest(const QString& deckPath) const {
    std::vector<KeptRun> all = runs(deckPath);
    if (all.empty()) return std::nullopt;
    return std::move(all.front());
}

bool RunStore::keep(const RunToKeep& run, KeptRun* kept, QString* error) {
    const QString deckFolder = FolderFor(run.deckPath, m_root);
    if (!QDir().mkpath(deckFolder))
        return Fail(error, tr("The run history folder %1 cannot be made.").arg(deckFolder));
    const QDateTime time = run.time.isValid() ? run.time : QDateTime::currentDateTime();
    const QString staging =
        deckFolder + QStringLiteral("/.new-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!QDir().mkdir(staging))
        return Fail(error, tr("The run history folder %1 cannot be written.").arg(deckFolder));
    auto abandon = [&](const QString& why) {
        QDir(staging).removeRecursively();
        return Fail(error, tr("The run was not kept in the run history: %1").arg(why));
    };

    QString why;
    QJsonObject o;
    o[u"time"] = time.toString(Qt::ISODateWithMs);
    o[u"status"] = StatusKey(run.status);
    if (run.exitCode) o[u"exitCode"] = *run.exitCode;
    o[u"runner"] = run.runner;
    o[u"check"] = run.checkSummary;
    o[u"deck"] = QFileInfo(run.deckPath).absoluteFilePath();
    if (run.deck && !Gzip::CompressBytes(*run.deck, staging + u'/' + kDeck, &why))
        return abandon(why);
    if (run.console && !Gzip::CompressBytes(*run.console, staging + u'/' + kConsole, &why))
        return abandon(why);
    std::optional<RunoffSummary> summary = run.summary;
    UnitSystem units = summary ? summary->units : UnitSystem::Unknown;
    if (!run.outputFile.isEmpty() && QFileInfo(run.outputFile).isFile()) {
        const QFileInfo info(run.outputFile);
        o[u"outputSize"] = info.size();
        o[u"outputModified"] = QString::number(info.lastModified().toMSecsSinceEpoch());
        if (!Gzip::CompressFile(run.outputFile, staging + u'/' + kOutput, &why))
            return abandon(why);
        if (!summary) {
            RunOutput output;
            if (ReadRunOutputFile(run.outputFile, &output)) {
                summary = output.summary;
                units = output.units;
            }
        }
    }
    if (!run.dssFile.isEmpty() && QFileInfo(run.dssFile).isFile() &&
        !QFile::copy(run.dssFile, staging + u'/' + kDss))
        return abandon(tr("the DSS file %1 could not be copied").arg(run.dssFile));
    if (summary && units == UnitSystem::Unknown) units = summary->units;
    o[u"units"] = UnitsKey(units);
    if (summary && !summary->rows.empty()) {
        const SummaryRow& last = summary->rows.back();
        o[u"lastStation"] = last.station;
        o[u"peakFlow"] = Number(last.peakFlow);
        o[u"peakTime"] = Number(last.peakTime);
    }
    QFile meta(staging + u'/' + kMeta);
    const QByteArray json = QJsonDocument(o).toJson();
    if (!meta.open(QIODevice::WriteOnly) || meta.write(json) != json.size() || !meta.flush())
        return abandon(tr("%1 cannot be written: %2").arg(meta.fileName(), meta.errorString()));
    meta.close();

    // Two runs within one millisecond (tests, batch runs) get names one after the other.
    QString id = IdFor(time);
    for (int n = 2; QFileInfo::exists(deckFolder + u'/' + id); ++n)
        id = IdFor(time) + u'-' + QString::number(n);
    const QString target = deckFolder + u'/' + id;
    if (!QDir().rename(staging, target))
        return abandon(tr("the folder %1 cannot be made").arg(target));
    if (kept) {
        std::optional<KeptRun> r = Read(target);
        if (r) *kept = std::move(*r);
    }
    dropBeyondLimits(run.deckPath, id);
    return true;
}

void RunStore::dropBeyondLimits(const QString& deckPath, const QString& keepId) {
    std::vector<KeptRun> all = runs(deckPath);  // newest first
    int count = 0;
    qint64 bytes = 0;
    for (const KeptRun& r : all) {
        ++count;
        bytes += r.bytesOnDisk;
        const bool over = count > m_limits.maxRuns || bytes > m_limits.maxBytes;
        // The run just kept stays, whatever its size.
        if (over && r.id != keepId) {
            QDir(r.folder).removeRecursively();
            --count;
            bytes -= r.bytesOnDisk;
        }
    }
}

bool RunStore::keepEarlierOutput(const QString& deckPath, const QString& outputFile,
                                 const QString& dssFile, KeptRun* kept, QString* error) {
    const QFileInfo info(outputFile);
    if (!info.isFile()) return true;
    // A run kept it already when its size and time match the newest kept output's.
    if (std::optional<KeptRun> last = newest(deckPath);
        last && last->hasOutput && last->outputSize == info.size() &&
        last->outputStamp == QByteArray::number(info.lastModified().toMSecsSinceEpoch())) {
        if (kept) *kept = std::move(*last);
        return true;
    }
    RunToKeep r;
    r.deckPath = deckPath;
    r.time = info.lastModified();
    r.status = RunStatus::Earlier;
    r.outputFile = outputFile;
    r.dssFile = dssFile;
    return keep(r, kept, error);
}

bool RunStore::remove(const KeptRun& run, QString* error) {
    if (!QFileInfo(run.folder).isDir() || QDir(run.folder).removeRecursively()) return true;
    return Fail(error, tr("The run %1 could not be removed from the run history.")
                           .arg(QDir::toNativeSeparators(run.folder)));
}

std::optional<QByteArray> RunStore::ReadDeck(const KeptRun& run, QString* error) {
    return Gzip::ReadFile(run.deckFile(), error);
}
std::optional<QByteArray> RunStore::ReadOutput(const KeptRun& run, QString* error) {
    return Gzip::ReadFile(run.outputFile(), error);
}
std::optional<QByteArray> RunStore::ReadConsole(const KeptRun& run, QString* error) {
    return Gzip::ReadFile(run.consoleFile(), error);
}

QStringList RunStore::decksFor(const QString& outputFile) const {
    const QFileInfo out(QFileInfo(outputFile).absoluteFilePath());
    const QString base = out.completeBaseName();
    QStringList kept, others;
    const QDir dir = out.absoluteDir();
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name)) {
        const QString suffix = f.suffix().toLower();
        if (suffix == u"out" || suffix == u"dss" || suffix == u"bak") continue;
        if (QString(f.completeBaseName()).replace(u' ', u'_') != base) continue;
        const bool has = QFileInfo(FolderFor(f.absoluteFilePath(), m_root)).isDir();
        (has ? kept : others) << f.absoluteFilePath();
    }
    return kept + others;
}
