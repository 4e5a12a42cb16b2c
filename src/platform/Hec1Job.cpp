#include "platform/Hec1Job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/run/DosboxSetup.h"
#include "core/run/RunBatch.h"

namespace {

// A short write counts as a failure too. The flush pushes out what Qt still buffers, so that a
// full disk is noticed here and not lost when f closes.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush()) return true;
    *error = f.errorString();
    return false;
}

// Must be called before anything else can change errno.
QString Errno() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// write(2) until every byte is out, or the reason it stopped.
bool WriteAllTo(int fd, const char* p, qint64 n, QString* error) {
    // A write may take only part of the bytes: of 1000 it may take 600, and the next turn then
    // offers the 400 from p + 600.
    while (n > 0) {
        const ssize_t w = ::write(fd, p, size_t(n));
        if (w < 0 && errno == EINTR) continue;
        // Zero is treated as a failure, since retrying it could loop forever.
        if (w <= 0) {
            *error = w < 0 ? Errno() : QStringLiteral("nothing could be written");
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}

// The SHA-256 and size of a file as it is read back.
bool HashOf(const QString& path, QByteArray* hash, qint64* size, QString* error) {
    // Opened anew by name, apart from the descriptor the copy was written through.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    QCryptographicHash h(QCryptographicHash::Sha256);
    *size = 0;
    // Read in pieces of 1 MiB, so that a large file is never held whole in memory.
    while (!f.atEnd()) {
        const QByteArray piece = f.read(1 << 20);
        // An empty piece alone is no error, but with an error set it must end the loop, which
        // might otherwise never reach the end of the file.
        if (piece.isEmpty() && f.error() != QFile::NoError) {
            *error = f.errorString();
            return false;
        }
        h.addData(piece);
        *size += piece.size();
    }
    *hash = h.result();
    return true;
}

}  // namespace

bool CopyReplacing(const QString& from, const QString& target, QString* error) {
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *error = Errno();
        return false;
    }
    const QFileInfo info(target);
    // The temporary file is made in target's own folder because rename() cannot cross file
    // systems. For /d/A.OUT the template is /d/.A.OUT.XXXXXX; mkostemp writes the real name over
    // the X's in temp itself, and the later steps use it from there.
    QByteArray temp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") +
                                        info.fileName() + QStringLiteral(".XXXXXX"));
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        *error = Errno();
        ::close(in);
        return false;
    }
    // Only for use once both descriptors are closed: it removes the temporary file but closes
    // nothing. The reason is passed in as text, so the unlink cannot spoil the errno it came from.
    const auto fail = [&](const QString& why) {
        *error = why;
        ::unlink(temp.constData());
        return false;
    };
    // Hashed as it is read, to be compared with what the disk gives back.
    QCryptographicHash copied(QCryptographicHash::Sha256);
    qint64 size = 0;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    QString why;
    bool ok = true;
    // Errors leave by break rather than return, so that both files are still closed below. The
    // first reason is the one kept: later steps set why only while ok holds.
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = Errno();
            ok = false;
            break;
        }
        if (n == 0) break;
        copied.addData(QByteArrayView(buffer.constData(), n));
        size += n;
        if (!WriteAllTo(out, buffer.constData(), n, &why)) {
            ok = false;
            break;
        }
    }
    // The copy keeps the original's mode rather than mkstemp's 0600.
    struct stat st {};
    if (::fstat(in, &st) == 0) ::fchmod(out, st.st_mode & 07777);
    ::close(in);
    // A write the disk took only into its cache can still fail here.
    if (ok && ::fsync(out) != 0) {
        why = Errno();
        ok = false;
    }
    // Closed whatever happened before, but its error is reported only when nothing failed earlier.
    if (::close(out) != 0 && ok) {
        why = Errno();
        ok = false;
    }
    if (!ok) return fail(why);
    QByteArray back;
    qint64 backSize = 0;
    if (!HashOf(QFile::decodeName(temp), &back, &backSize, &why)) return fail(why);
    // The size is compared along with the hash mainly for the message, which gives both counts.
    if (backSize != size || back != copied.result())
        return fail(QStringLiteral("the copy differs from the original (%1 of %2 bytes)")
                        .arg(backSize)
                        .arg(size));
    // Up to here target has not been touched. The rename swaps it in one step, so a reader finds
    // either the old file or the whole new one.
    if (std::rename(temp.constData(), QFile::encodeName(target).constData()) != 0)
        return fail(Errno());
    // The new name lasts only once its folder is on the disk too.
    const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here is not reported: target has already been replaced, so the promise that a
    // failure leaves it as it was could no longer be kept.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool MoveReplacing(const QString& from, const QString& target, QString* error) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) ==
        0)
        return true;
    // EXDEV alone means the two names lie on different file systems. Any other error, such as a
    // folder without write permission, is final and leaves the original in place.
    if (errno != EXDEV) {
        *error = Errno();
        return false;
    }
    // Another file system: the original goes only once its copy is known to be whole.
    if (!CopyReplacing(from, target, error)) return false;
    QFile::remove(from);
    return true;
}

QString Hec1Job::JobsFolder() {
    // tempPath() is empty when TMPDIR names no folder; the job folder would then be made at
    // the root. Name the missing folder instead, so that making one fails and says where.
    const QString temp = QDir::tempPath();
    if (!temp.isEmpty()) return temp;
    const QString asked = qEnvironmentVariable("TMPDIR");
    return asked.isEmpty() ? QStringLiteral("/tmp") : asked;
}

Hec1Job::Hec1Job(const QString& deck, const Hec1Program& hec1, const QString& label,
                 QObject* parent)
    : m_deck(QFileInfo(deck).absoluteFilePath()), m_hec1(hec1) {
    // The base class is built without a parent, so it is set here.
    setParent(parent);
    m_result.deck = label.isEmpty() ? deck : label;
    // Any value that is not empty keeps the folder, even 0. setKeepFolder() can override this
    // later.
    m_keep = !qEnvironmentVariableIsEmpty("BRIMWELL_KEEP_RUN");
}

Hec1Job::~Hec1Job() {
    // A run still going ends with us; its folder goes too.
    m_process.reset();
    // After finish() the folder has already been dealt with. The test for an empty name matters:
    // QDir of an empty path is the current folder, and that would be deleted instead.
    if (!m_done && !m_keep && !m_folder.isEmpty()) QDir(m_folder).removeRecursively();
}

// Works once per job: a second call does nothing, whether the first is still running or has
// failed. A failure to prepare or start emits finished() before this returns, so listeners must be
// connected beforehand.
void Hec1Job::start() {
    if (m_started || m_done) return;
    QString problem;
    if (!prepare(&problem)) {
        finish(DeckResult::End::Failed, problem);
        return;
    }
    // Connected before the start, so that even a very short run cannot end unnoticed.
    connect(m_process.get(), &GroupProcess::ended, this, &Hec1Job::onEnded);
    if (!m_process->start()) {
        finish(DeckResult::End::Failed,
               tr("HEC-1 could not be started: %1").arg(m_process->error()));
        return;
    }
    m_started = true;
}

// Only asks for the end; the result comes later through onEnded() as Stopped. Before a start or
// after the end it does nothing.
void Hec1Job::stop() {
    if (m_process && m_process->running()) m_process->stop(m_graceMs);
}

// The program, the plan and the deck are checked before anything is deleted, so a mistyped deck
// name costs no earlier results. On false, problem holds the reason, and a job folder already made
// is left to finish().
bool Hec1Job::prepare(QString* problem) {
    if (!m_hec1.found()) {
        *problem = m_hec1.problem;
        return false;
    }
    const bool dos = m_hec1.kind == ProgramKind::Dosbox;
    m_plan = PlanJob(m_deck, dos);
    if (!m_plan.valid()) {
        *problem = m_plan.problem;
        return false;
    }
    if (const QFileInfo info(m_deck); !info.isFile()) {
        *problem = info.isDir() ? tr("%1 is a folder, not a deck file").arg(m_deck)
                                : tr("there is no deck file %1").arg(m_deck);
        return false;
    }
    // Old results go first, so that what lies beside the deck afterwards is this run's.
    for (const QString& old : {m_plan.outputTarget, m_plan.dssTarget}) {
        const QFileInfo info(old);
        // exists() follows links and is false for one whose goal is gone, so links are tested for
        // as well. remove() then deletes the link, not what it points to.
        if (!info.exists() && !info.isSymLink()) continue;
        QFile f(old);
        if (info.isDir() || !f.remove()) {
            *problem = tr("the old file %1 could not be deleted: %2")
                           .arg(old, info.isDir() ? tr("it is a folder") : f.errorString());
            return false;
        }
    }
    QTemporaryDir dir(JobsFolder() + QStringLiteral("/brimwell-run-XXXXXX"));
    if (!dir.isValid()) {
        *problem = tr("no job folder could be made in %1: %2").arg(JobsFolder(), dir.errorString());
        return false;
    }
    // dir goes out of scope when this method returns, but the run still needs the folder. From
    // here on finish() or the destructor removes it, by way of m_folder.
    dir.setAutoRemove(false);
    m_folder = dir.path();
    QFile deck(m_deck);
    if (!deck.copy(m_folder + u'/' + m_plan.input)) {
        *problem =
            tr("the deck could not be copied into the job folder: %1").arg(deck.errorString());
        return false;
    }
    m_process = std::make_unique<GroupProcess>();
    m_process->setWorkingDirectory(m_folder);
    m_process->setProgram(m_hec1.program);
    if (dos) return prepareDosbox(problem);
    // The program's own leading arguments must come before the plan's: a runner such as wine
    // expects the program's path first.
    m_process->setArguments(m_hec1.arguments + m_plan.arguments());
    m_process->setOutputFile(m_folder + u'/' + QString::fromLatin1(Dosbox::kConsole));
    return true;
}

// Called by prepare() once the job folder holds the deck and m_process exists. It makes the
// program reachable from DOS, writes the configuration and batch file, and points m_process at
// them.
bool Hec1Job::prepareDosbox(QString* problem) {
    const QFileInfo exe(m_hec1.executable);
    const QString link = m_folder + u'/' + QString::fromLatin1(Dosbox::kProgramLink);
    // The whole folder is linked, not only the program, so files beside it can be reached as well.
    if (!QFile::link(exe.absolutePath(), link)) {
        *problem = tr("the program's folder %1 could not be linked into the job folder")
                       .arg(exe.absolutePath());
        return false;
    }
    QString dosProgram;
    if (Dosbox::RunsUnderOwnName(exe.fileName())) {
        // A program file hec1.exe that can keep its name becomes D:\HEC1.EXE.
        dosProgram = QStringLiteral("D:\\") + exe.fileName().toUpper();
    } else {
        // DOS cannot name it: it runs from C: under a name it can.
        const QString copy = QString::fromLatin1(Dosbox::kProgramCopy);
        if (!QFile::link(exe.absoluteFilePath(), m_folder + u'/' + copy)) {
            *problem = tr("the program %1 could not be linked into the job folder")
                           .arg(exe.absoluteFilePath());
            return false;
        }
        dosProgram = QStringLiteral("C:\\") + copy;
    }
    const QByteArray batch = Dosbox::Batch(dosProgram, m_plan.arguments());
    // An empty batch is how Dosbox::Batch reports a command line it cannot express.
    if (batch.isEmpty()) {
        *problem = tr("the command line cannot be given to DOS: %1").arg(dosProgram);
        return false;
    }
    QString error;
    const QString config = m_folder + u'/' + QString::fromLatin1(Dosbox::kConfig);
    if (!WriteWhole(config, Dosbox::Config(), &error) ||
        !WriteWhole(m_folder + u'/' + QString::fromLatin1(Dosbox::kBatch), batch, &error)) {
        *problem = tr("the DOSBox files could not be written into the job folder: %1").arg(error);
        return false;
    }
    m_process->setArguments({QStringLiteral("-conf"), config});
    m_process->setOutputFile(m_folder + QStringLiteral("/DOSBOX.LOG"));
    // Headless, and whatever DOSBox might keep in a home folder lands in the job folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("HOME"), m_folder);
    // This replaces the child's whole environment, which is why env began as a copy of ours and
    // not empty.
    m_process->setEnvironment(env);
    return true;
}

// Gives the full path, or an empty string when there is no such file. The exact name is tried
// first; only under DOSBox does a name differing in case count, so that RUN.OUT is found for
// run.out.
QString Hec1Job::produced(const QString& name) const {
    const QDir dir(m_folder);
    if (QFileInfo(dir.filePath(name)).isFile()) return dir.filePath(name);
    if (m_hec1.kind != ProgramKind::Dosbox) return {};
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return {};
}

void Hec1Job::readConsole() {
    // Read before the job folder goes.
    QFile f(m_folder + u'/' + QString::fromLatin1(Dosbox::kConsole));
    if (!f.open(QIODevice::ReadOnly)) return;
    // Keeps the last 65536 bytes: a file of 100000 is read from offset 34464, so the text may
    // begin in the middle of a line.
    if (f.size() > (1 << 16)) f.seek(f.size() - (1 << 16));
    m_console = f.readAll();
}

// Searches backwards for the last line that is not blank. Trimming also takes off the CR of DOS
// line ends: "done\r\n\r\n" gives "done". The line is cut to 160 bytes to keep messages short.
QString Hec1Job::consoleLine() const {
    const QList<QByteArray> lines = m_console.split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QByteArray line = it->trimmed();
        if (!line.isEmpty()) return QString::fromLatin1(line.left(160));
    }
    return {};
}

void Hec1Job::onEnded() {
    readConsole();
    if (m_hec1.kind == ProgramKind::Dosbox) {
        QFile f(m_folder + u'/' + QString::fromLatin1(Dosbox::kExitStatus));
        if (f.open(QIODevice::ReadOnly)) m_exitStatus = Dosbox::ExitStatus(f.readAll());
    } else if (!m_process->crashed()) {
        m_exitStatus = m_process->exitCode();
    }
    if (m_process->stopRequested()) {
        finish(DeckResult::End::Stopped);
        return;
    }
    QString how;
    if (m_exitStatus)
        how = tr("exit status %1").arg(*m_exitStatus);
    else if (m_hec1.kind != ProgramKind::Dosbox && m_process->crashed())
        how = tr("it crashed");
    else
        how = tr("its exit status is not known");
    const QString said = consoleLine();
    if (!said.isEmpty()) how += tr("; the last line it printed: %1").arg(said);

    const QString output = produced(m_plan.output);
    if (output.isEmpty()) {
        finish(DeckResult::End::Failed, tr("HEC-1 wrote no output file (%1)").arg(how));
        return;
    }
    QString error;
    if (!MoveReplacing(output, m_plan.outputTarget, &error)) {
        // The job folder holds the only whole copy: it stays.
        m_keepAfterFailure = true;
        m_result.outputLeft = output;
        m_result.dssLeft = produced(m_plan.dss);
        finish(DeckResult::End::Failed,
               tr("the output could not be moved to %1: %2; the output is still in the job folder, "
                  "at %3")
                   .arg(m_plan.outputTarget, error, output));
        return;
    }
    m_result.output = m_plan.outputTarget;
    // Its line and the table give the peak at the last station, whether or not it ended well.
    ReadLastStation(m_result);
    const QString dss = produced(m_plan.dss);
    if (!dss.isEmpty() && !MoveReplacing(dss, m_plan.dssTarget, &error)) {
        m_keepAfterFailure = true;
        m_result.dssLeft = dss;
        finish(DeckResult::End::Failed,
               tr("the DSS file could not be moved to %1: %2; it is still in the job folder, at %3")
                   .arg(m_plan.dssTarget, error, dss));
        return;
    }
    QFile written(m_plan.outputTarget);
    if (written.open(QIODevice::ReadOnly) && OutputEndedNormally(written)) {
        finish(DeckResult::End::Normal);
        return;
    }
    finish(DeckResult::End::Failed, tr("the output has no NORMAL END OF HEC-1 (%1)").arg(how));
}

// Only the first call counts. The signal comes last, so that a listener finds done() true, the
// result complete and the folder already removed or named in jobFolder.
void Hec1Job::finish(DeckResult::End end, const QString& reason) {
    if (m_done) return;
    m_done = true;
    m_result.end = end;
    m_result.reason = reason;
    if (!m_folder.isEmpty()) {
        if (m_keep || m_keepAfterFailure)
            m_result.jobFolder = m_folder;
        else
            QDir(m_folder).removeRecursively();
    }
    emit finished(m_result);
}
