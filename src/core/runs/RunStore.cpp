/*
 * Keeps a history of runs for each deck, one folder per run, holding run.json beside the
 * compressed texts and a copy of the DSS file. Keeping has two halves: BeginKeep fills a hidden
 * staging folder, opens the source files and reserves a name, then FinishKeep does the slow
 * copying, renames the folder into place and trims old runs. keep does both at once, while
 * keepInBackground leaves the second half to another thread. Jobs, reserved names and errors live
 * in one Registry under a mutex, and runs waits for the deck's registered jobs before it lists.
 */
#include "core/runs/RunStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>

#include "core/results/OutputReader.h"
#include "core/runs/Gzip.h"
#include "core/undo/RecoveryJournal.h"

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("RunStore", text);
}

// These names are the format on disk. Read and the KeptRun accessors look for exactly these files,
// so changing one hides that part of the runs already kept.
const QString kMeta = QStringLiteral("run.json");
const QString kDeck = QStringLiteral("deck.dat.gz");
const QString kOutput = QStringLiteral("output.out.gz");
const QString kDss = QStringLiteral("output.dss");
const QString kConsole = QStringLiteral("console.txt.gz");

bool Fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

// The key written to run.json. A new status needs a case here and a place in the list in
// StatusOfKey; without the case it would be stored as "earlier".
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

// Searches through StatusKey, so the two directions cannot drift apart. An unknown key gives
// nothing, and Read then skips the whole run.
std::optional<RunStatus> StatusOfKey(const QString& key) {
    for (RunStatus s :
         {RunStatus::Normal, RunStatus::Failed, RunStatus::Stopped, RunStatus::Earlier})
        if (StatusKey(s) == key) return s;
    return std::nullopt;
}

// Unknown units are stored as an empty string, which UnitsOfKey reads back as Unknown, like any
// other key it does not recognise.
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

// Adds up the files directly in the folder, hidden ones included, without going into subfolders.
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

// A missing value becomes JSON null, which NumberOf reads back as missing, so it stays distinct
// from a peak of 0.
QJsonValue Number(const std::optional<double>& v) {
    return v ? QJsonValue(*v) : QJsonValue();
}

std::optional<double> NumberOf(const QJsonValue& v) {
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

}  // namespace

namespace {

// A run on its way into the history: a hidden folder being filled, the name it will take,
// and the files still to copy, open already so that a later run's deleting them does not
// matter.
struct Pending {
    // A copy, so a background job does not depend on the caller's RunStore living on.
    RunStore store;
    // target and id stay empty until BeginKeep has reserved a name, and Abandon uses that to tell
    // whether there is one to release.
    QString deckPath, deckFolder, staging, target, id;
    QJsonObject meta;
    std::optional<RunoffSummary> summary;
    std::shared_ptr<QFile> output, dss;
};

// Keeps running in the background, named by the deck's folder, and the names taken by
// keeps not yet finished.
struct Registry {
    // Guards the three containers below.
    std::mutex mutex;
    std::vector<std::pair<QString, std::shared_future<void>>> jobs;
    QSet<QString> reserved;
    QHash<QString, QString> errors;  // by deck folder: the last background keep that failed
    // The wait happens in the destructor body because running jobs still use the mutex, reserved
    // and errors, which are destroyed after it.
    ~Registry() {
        for (auto& [folder, job] : jobs) job.wait();
    }
};

// Built on first use and shared by every RunStore in the process.
Registry& Keeps() {
    static Registry r;
    return r;
}

// Waits for one deck's jobs, or for those of every deck when the folder is empty. The futures are
// copied under the lock and waited for without it, because a finishing job takes the same mutex
// and the two would block each other. A job must not call this for its own folder.
void WaitFor(const QString& deckFolder) {
    std::vector<std::shared_future<void>> waiting;
    {
        std::lock_guard<std::mutex> lock(Keeps().mutex);
        for (auto& [folder, job] : Keeps().jobs)
            if (deckFolder.isEmpty() || folder == deckFolder) waiting.push_back(job);
    }
    for (auto& job : waiting) job.wait();
    std::lock_guard<std::mutex> lock(Keeps().mutex);
    auto& jobs = Keeps().jobs;
    // A wait of zero seconds only asks whether a job has finished. Finished jobs of other decks
    // are cleared out here too.
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                              [](const auto& j) {
                                  return j.second.wait_for(std::chrono::seconds(0)) ==
                                         std::future_status::ready;
                              }),
               jobs.end());
}

// Undoes a keep at any stage: deletes the staging folder, releases the name if one was taken and
// returns false with the reason. It locks the registry, so it must be called without that lock
// held.
bool Abandon(const Pending& p, QString* error, const QString& why) {
    QDir(p.staging).removeRecursively();
    if (!p.target.isEmpty()) {
        std::lock_guard<std::mutex> lock(Keeps().mutex);
        Keeps().reserved.remove(p.target);
    }
    return Fail(error, QCoreApplication::translate("RunStore",
                                                   "The run was not kept in the run history: %1")
                           .arg(why));
}

bool CopyOpen(QFile& from, const QString& to, QString* error) {
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly)) return Fail(error, out.errorString());
    // Copies from the handle opened in BeginKeep, from the start wherever it stood.
    from.seek(0);
    QByteArray chunk(1 << 18, Qt::Uninitialized);
    for (;;) {
        const qint64 n = from.read(chunk.data(), chunk.size());
        if (n < 0) return Fail(error, from.errorString());
        if (n == 0) break;
        if (out.write(chunk.constData(), n) != n) return Fail(error, out.errorString());
    }
    return out.flush() || Fail(error, out.errorString());
}

// The quick part: the folder begun, the deck and console texts in it, the files opened and
// the run's name taken.
bool BeginKeep(const RunStore& store, const RunToKeep& run, Pending& p, QString* error) {
    p.store = store;
    p.deckPath = run.deckPath;
    p.deckFolder = RunStore::FolderFor(run.deckPath, store.root());
    if (!QDir().mkpath(p.deckFolder))
        return Fail(error, tr("The run history folder %1 cannot be made.").arg(p.deckFolder));
    const QDateTime time = run.time.isValid() ? run.time : QDateTime::currentDateTime();
    // Staging lies beside the final folder, so finishing is a rename within one directory. The
    // leading dot keeps it out of listed, and the UUID keeps simultaneous keeps apart.
    p.staging = p.deckFolder + QStringLiteral("/.new-") +
                QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!QDir().mkdir(p.staging))
        return Fail(error, tr("The run history folder %1 cannot be written.").arg(p.deckFolder));

    QString why;
    QJsonObject& o = p.meta;
    o[u"time"] = time.toString(Qt::ISODateWithMs);
    o[u"status"] = StatusKey(run.status);
    // Left out when there is no exit code, and Read then leaves it empty.
    if (run.exitCode) o[u"exitCode"] = *run.exitCode;
    o[u"runner"] = run.runner;
    o[u"check"] = run.checkSummary;
    o[u"deck"] = QFileInfo(run.deckPath).absoluteFilePath();
    if (run.deck && !Gzip::CompressBytes(*run.deck, p.staging + u'/' + kDeck, &why))
        return Abandon(p, error, why);
    if (run.console && !Gzip::CompressBytes(*run.console, p.staging + u'/' + kConsole, &why))
        return Abandon(p, error, why);
    p.summary = run.summary;
    // A file that does not exist is no failure: the run is kept without it. One that exists but
    // cannot be opened abandons the keep.
    if (!run.outputFile.isEmpty() && QFileInfo(run.outputFile).isFile()) {
        const QFileInfo info(run.outputFile);
        // The size and time of the source file, not of the compressed copy. keepEarlierOutput
        // compares them to recognise an output that was kept before.
        o[u"outputSize"] = info.size();
        o[u"outputModified"] = QString::number(info.lastModified().toMSecsSinceEpoch());
        p.output = std::make_shared<QFile>(run.outputFile);
        if (!p.output->open(QIODevice::ReadOnly))
            return Abandon(
                p, error, tr("%1 cannot be read: %2").arg(run.outputFile, p.output->errorString()));
    }
    if (!run.dssFile.isEmpty() && QFileInfo(run.dssFile).isFile()) {
        p.dss = std::make_shared<QFile>(run.dssFile);
        if (!p.dss->open(QIODevice::ReadOnly))
            return Abandon(p, error, tr("the DSS file %1 could not be copied").arg(run.dssFile));
    }
    // Two runs within one millisecond (tests, batch runs) get names one after the other.
    std::lock_guard<std::mutex> lock(Keeps().mutex);
    p.id = IdFor(time);
    // The disk check finds finished runs and the reserved set those not yet renamed. Checking and
    // inserting under one lock prevents two keeps from taking the same name; a second run in the
    // same millisecond gets "-2", a third "-3".
    for (int n = 2; QFileInfo::exists(p.deckFolder + u'/' + p.id) ||
                    Keeps().reserved.contains(p.deckFolder + u'/' + p.id);
         ++n)
        p.id = IdFor(time) + u'-' + QString::number(n);
    p.target = p.deckFolder + u'/' + p.id;
    Keeps().reserved.insert(p.target);
    return true;
}

// The long part: the output compressed and read, the DSS file copied, run.json written, the
// folder renamed into place and the oldest runs dropped.
bool FinishKeep(Pending& p, QString* error) {
    QString why;
    QJsonObject& o = p.meta;
    UnitSystem units = p.summary ? p.summary->units : UnitSystem::Unknown;
    if (p.output) {
        const QByteArray bytes = p.output->readAll();
        if (p.output->error() != QFileDevice::NoError)
            return Abandon(
                p, error,
                tr("%1 cannot be read: %2").arg(p.output->fileName(), p.output->errorString()));
        if (!Gzip::CompressBytes(bytes, p.staging + u'/' + kOutput, &why))
            return Abandon(p, error, why);
        // The output is parsed only when the caller gave no summary, which saves the work
        // otherwise.
        if (!p.summary) {
            const RunOutput output = ReadRunOutput(bytes);
            p.summary = output.summary;
            units = output.units;
        }
    }
    if (p.dss && !CopyOpen(*p.dss, p.staging + u'/' + kDss, &why))
        return Abandon(p, error,
                       tr("the DSS file %1 could not be copied: %2").arg(p.dss->fileName(), why));
    // The output's own units win when it was parsed; the summary's are the fallback when those are
    // unknown.
    if (p.summary && units == UnitSystem::Unknown) units = p.summary->units;
    o[u"units"] = UnitsKey(units);
    // The last row stands for the run in a list, so its peak can be shown without expanding the
    // output.
    if (p.summary && !p.summary->rows.empty()) {
        const SummaryRow& last = p.summary->rows.back();
        o[u"lastStation"] = last.station;
        o[u"peakFlow"] = Number(last.peakFlow);
        o[u"peakTime"] = Number(last.peakTime);
    }
    QFile meta(p.staging + u'/' + kMeta);
    const QByteArray json = QJsonDocument(o).toJson();
    if (!meta.open(QIODevice::WriteOnly) || meta.write(json) != json.size() || !meta.flush())
        return Abandon(p, error,
                       tr("%1 cannot be written: %2").arg(meta.fileName(), meta.errorString()));
    // Closed before the rename, since some platforms refuse to move a folder that has an open file
    // in it.
    meta.close();
    // The run becomes visible to listed in this one step, with its files complete.
    if (!QDir().rename(p.staging, p.target))
        return Abandon(p, error, tr("the folder %1 cannot be made").arg(p.target));
    {
        std::lock_guard<std::mutex> lock(Keeps().mutex);
        // Released after the rename, so at each moment the name is either reserved or present on
        // disk and BeginKeep cannot hand it out again.
        Keeps().reserved.remove(p.target);
    }
    p.store.trim(p.deckPath, p.id);
    return true;
}

// Describes a run whose second half has yet to run. The folder is the final one, which does not
// exist yet, and fields that need the finished files, such as the peaks and the size on disk, are
// not filled in.
KeptRun Begun(const Pending& p) {
    KeptRun r;
    r.id = p.id;
    r.folder = p.target;
    r.time = QDateTime::fromString(p.meta.value(u"time").toString(), Qt::ISODateWithMs);
    r.status = StatusOfKey(p.meta.value(u"status").toString()).value_or(RunStatus::Normal);
    if (p.meta.value(u"exitCode").isDouble()) r.exitCode = p.meta.value(u"exitCode").toInt();
    r.runner = p.meta.value(u"runner").toString();
    r.checkSummary = p.meta.value(u"check").toString();
    r.deckPath = p.meta.value(u"deck").toString();
    r.hasOutput = bool(p.output);
    r.hasDss = bool(p.dss);
    return r;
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

// The path is built whether or not the file exists; hasDeck and its siblings tell that.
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
    // Missing, non-numeric, zero and negative settings leave the built-in limit in place.
    if (ok && runs > 0) l.maxRuns = runs;
    const qint64 mb = settings.value(QStringLiteral("RunHistory/MaxMegabytes")).toLongLong(&ok);
    // A setting of 500 gives 524,288,000 bytes.
    if (ok && mb > 0) l.maxBytes = mb * 1024 * 1024;
    return l;
}

QString RunStore::Root() {
    // The XDG rules ignore a relative path here.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or relative value falls back to .local/share in the home folder.
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data) + QStringLiteral("/brimwell/runs");
}

// The folder also identifies a deck in the registry. Beginning a keep, waiting for it and fetching
// its error must use the same deck path and root, or they will not find each other's entries.
QString RunStore::FolderFor(const QString& deckPath, const QString& root) {
    return root + u'/' + RecoveryJournal::NameFor(deckPath);
}

RunStore::RunStore(QString root, Limits limits) : m_root(std::move(root)), m_limits(limits) {}

// Gives nothing when run.json cannot be read or is not an object, or when its time or status is
// not understood; listed then passes over the folder.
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
    // Which files there are is taken from the folder itself, not from run.json.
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
    // A keep still writing is waited for, so that what is listed is complete.
    WaitFor(FolderFor(deckPath, m_root));
    return listed(deckPath);
}

std::vector<KeptRun> RunStore::listed(const QString& deckPath) const {
    std::vector<KeptRun> found;
    const QDir dir(FolderFor(deckPath, m_root));
    // Hidden folders are runs still being written, or left by a write that failed.
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (std::optional<KeptRun> r = Read(dir.filePath(name))) found.push_back(std::move(*r));
    // Names begin with the UTC time, so ascending name order is oldest first and reversing it puts
    // the newest in front.
    std::reverse(found.begin(), found.end());
    return found;
}

std::optional<KeptRun> RunStore::newest(const QString& deckPath) const {
    std::vector<KeptRun> all = runs(deckPath);
    if (all.empty()) return std::nullopt;
    return std::move(all.front());
}

bool RunStore::keep(const RunToKeep& run, KeptRun* kept, QString* error) {
    Pending p;
    // FinishKeep runs only if BeginKeep succeeded; each cleans up after its own failure.
    if (!BeginKeep(*this, run, p, error) || !FinishKeep(p, error)) return false;
    if (kept) {
        // Read back from disk, so kept holds what a later listing would show. If that fails, kept
        // is left as it was and the result is still true.
        std::optional<KeptRun> r = Read(p.target);
        if (r) *kept = std::move(*r);
    }
    return true;
}

// Returns once the first half is done, so false and error concern that half alone. A failure in
// the second half is stored by deck folder for takeBackgroundError.
bool RunStore::keepInBackground(const RunToKeep& run, KeptRun* begun, QString* error) {
    auto p = std::make_shared<Pending>();
    if (!BeginKeep(*this, run, *p, error)) return false;
    // Filled before the job starts, because FinishKeep changes the same Pending from its own
    // thread.
    if (begun) *begun = Begun(*p);
    const QString folder = p->deckFolder;
    // The policy is given explicitly because a deferred job would run only when waited for, and
    // the zero-second check in WaitFor would not see it as ready. The lambda's shared pointer
    // keeps the Pending alive for the job.
    std::shared_future<void> job = std::async(std::launch::async, [p] {
                                       QString why;
                                       if (!FinishKeep(*p, &why)) {
                                           std::lock_guard<std::mutex> lock(Keeps().mutex);
                                           Keeps().errors[p->deckFolder] = why;
                                       }
                                   }).share();
    std::lock_guard<std::mutex> lock(Keeps().mutex);
    Keeps().jobs.emplace_back(folder, std::move(job));
    return true;
}

void RunStore::WaitForPending() {
    WaitFor(QString());
}

// Waits for the deck's jobs, then returns the stored reason and removes it, so a second call gives
// an empty string. A later failure for the same deck replaces an earlier one not yet taken.
QString RunStore::takeBackgroundError(const QString& deckPath) const {
    const QString folder = FolderFor(deckPath, m_root);
    WaitFor(folder);
    std::lock_guard<std::mutex> lock(Keeps().mutex);
    return Keeps().errors.take(folder);
}

void RunStore::trim(const QString& deckPath, const QString& keepId) const {
    // Not runs(): a keep in the background trims, and must not wait for itself.
    std::vector<KeptRun> all = listed(deckPath);  // newest first
    int count = 0;
    qint64 bytes = 0;
    // Goes from newest to oldest and takes a removed run out of both totals, so an older, smaller
    // one may still fit. With a limit of 100 bytes and sizes 40, 70 and 30, the 70 is removed and
    // the 30 stays, for a total of 70.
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
    // With no output file there is nothing to keep, which counts as success and leaves kept
    // untouched.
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
    // The file's own time is used, so the run is sorted by when the output was last written and
    // not by when it was kept.
    r.time = info.lastModified();
    r.status = RunStatus::Earlier;
    r.outputFile = outputFile;
    r.dssFile = dssFile;
    return keep(r, kept, error);
}

bool RunStore::remove(const KeptRun& run, QString* error) {
    // A folder that is already gone counts as removed.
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

// Finds decks in the output's folder that could have produced it, by base name with spaces turned
// into underscores: "MY DECK.dat" matches "MY_DECK.out". Decks that have a history folder come
// first, and each group stays in name order.
QStringList RunStore::decksFor(const QString& outputFile) const {
    const QFileInfo out(QFileInfo(outputFile).absoluteFilePath());
    const QString base = out.completeBaseName();
    QStringList kept, others;
    const QDir dir = out.absoluteDir();
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name)) {
        const QString suffix = f.suffix().toLower();
        // Outputs, DSS files and backups share the deck's base name and would otherwise be offered
        // as decks.
        if (suffix == u"out" || suffix == u"dss" || suffix == u"bak") continue;
        if (QString(f.completeBaseName()).replace(u' ', u'_') != base) continue;
        const bool has = QFileInfo(FolderFor(f.absoluteFilePath(), m_root)).isDir();
        (has ? kept : others) << f.absoluteFilePath();
    }
    return kept + others;
}
