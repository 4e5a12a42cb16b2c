#include "core/run/SaveAndRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/document/Deck.h"
#include "core/document/DeckSave.h"
#include "core/results/OutputReader.h"
#include "core/run/ProgramKind.h"
#include "core/run/RunReport.h"
#include "core/util/CardUtil.h"

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("SaveAndRunJob", text);
}

// Whether two names in one folder are the same file: exact on Linux's file systems, without
// regard to case where the system's own file systems ignore it.
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
constexpr Qt::CaseSensitivity kNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kNameCase = Qt::CaseSensitive;
#endif

}  // namespace

SaveAndRunJob::SaveAndRunJob(Deck& deck, ProcessRunner& processes, FindProgram findProgram)
    : m_deck(deck), m_processes(processes), m_findProgram(std::move(findProgram)) {}

bool SaveAndRunJob::fail(const QString& message) {
    m_message = message;
    return false;
}

SaveAndRunJob::Outcome SaveAndRunJob::run(const Hooks& hooks) {
    auto call = [](const std::function<void()>& hook) {
        if (hook) hook();
    };
    if (!prepare()) return Outcome::NothingToRun;
    call(hooks.prepared);
    if (!enterFolder() || !removeOldResults()) return Outcome::Stopped;
    call(hooks.oldResultsRemoved);
    if (!save() || !findProgram()) return Outcome::Stopped;
    call(hooks.hec1Starting);
    const bool ran = runProgram();
    call(hooks.hec1Ended);
    if (!ran) {
        if (!interrupted()) return Outcome::Stopped;  // HEC-1 did not run: nothing to keep
        keepRun();
        return Outcome::Interrupted;
    }
    const Outcome end = !findOutput()       ? Outcome::NoOutput
                        : checkExitStatus() ? Outcome::Ran
                                            : Outcome::Failed;
    keepRun();
    return end;
}

bool SaveAndRunJob::prepare() {
    m_message.clear();
    m_earlier.reset();
    m_previous.reset();
    m_kept.reset();
    m_historyProblem.clear();
    // The files are named after the blank-free name; the save keeps the previous version under
    // the old name's .bak, and the deck takes the new name once it is written.
    m_files = RunCommand::RunFilesFor(m_deck.fileName());
    return !m_files.path.isEmpty() && !m_files.base.isEmpty();
}

bool SaveAndRunJob::enterFolder() {
    m_folder = m_files.folder;
    if (m_folder.isEmpty())
        m_folder = QDir::toNativeSeparators(QDir::currentPath()) + CardUtil::kSeparator;
    else if (QDir::isRelativePath(m_folder))
        m_folder = QDir::toNativeSeparators(QDir(m_folder).absolutePath()) + CardUtil::kSeparator;
    // HEC-1 is started there and every file is named through it; one that cannot be entered
    // stops the run as before anything is touched.
    const QFileInfo folder(m_folder);
    if (!folder.isDir() || !folder.isExecutable())
        return fail(tr("HEC-1 was not run: the folder %1 cannot be opened.").arg(m_files.folder));
    return true;
}

bool SaveAndRunJob::removeOldResults() {
    // Removing the old results would delete the deck itself, and HEC-1 would write over it.
    const QString input = m_files.input();
    if (input.compare(m_files.output(), kNameCase) == 0 ||
        input.compare(m_files.dss(), kNameCase) == 0)
        return fail(
            tr("The deck has the name of its output file. Save it under a .dat name "
               "first."));
    m_earlier.reset();
    // Once the old output is gone, so is what this run is to be compared with.
    if (const QString old = outputPath(); QFileInfo(old).isFile()) {
        RunOutput before;
        if (ReadRunOutputFile(old, &before) && before.summary && !before.summary->rows.empty())
            m_earlier = std::move(before.summary);
    }
    if (!keepPrevious())
        return fail(tr("HEC-1 was not run: the previous output could not be kept in the run "
                       "history.\n%1")
                        .arg(m_historyProblem));
    for (const QString& name : {m_files.output(), m_files.dss()}) {
        const QString old = m_folder + name;
        const QFileInfo info(old);
        if (!info.exists() && !info.isSymLink()) continue;
        QFile f(old);
        if (info.isDir() || !f.remove())
            return fail(tr("HEC-1 was not run: the old file %1 could not be deleted.\n%2")
                            .arg(old, info.isDir() ? tr("It is a folder.") : f.errorString()));
    }
    return true;
}

bool SaveAndRunJob::save() {
    const DeckSave::Outcome o = DeckSave::Save(m_deck);
    return o.ok || fail(o.message);
}

bool SaveAndRunJob::findProgram() {
    m_program = m_findProgram();
    return m_program.found() || fail(m_program.problem);
}

bool SaveAndRunJob::keepPrevious() {
    if (!m_history) return true;
    // A keep of the run before that failed after its job ended is said now; its output, still
    // here, is kept below as an earlier output.
    m_historyProblem = m_history->takeBackgroundError(historyDeck());
    KeptRun kept;
    const bool had = QFileInfo(outputPath()).isFile();
    if (!m_history->keepEarlierOutput(historyDeck(), outputPath(), m_folder + m_files.dss(), &kept,
                                      &m_historyProblem))
        return false;
    if (had) m_previous = std::move(kept);
    return true;
}

bool SaveAndRunJob::keepRun() {
    if (!m_history) return true;
    RunToKeep r;
    r.deckPath = historyDeck();
    r.time = m_started;
    r.status = m_process.stopped                   ? RunStatus::Stopped
               : !QFileInfo(outputPath()).isFile() ? RunStatus::Failed
               : (m_process.exitCode == 0 || (m_process.exitCode < 0 && !m_process.crashed))
                   ? RunStatus::Normal
                   : RunStatus::Failed;
    if (m_process.exitCode >= 0) r.exitCode = m_process.exitCode;
    r.runner = KindName(m_program.kind);
    r.checkSummary = m_checkSummary;
    // The deck as HEC-1 read it: the file just saved.
    QFile input(m_folder + m_files.input());
    if (input.open(QIODevice::ReadOnly)) r.deck = input.readAll();
    r.outputFile = outputPath();
    r.dssFile = m_folder + m_files.dss();
    r.console = m_process.console;
    KeptRun kept;
    // The output is compressed on a thread of its own: the run's results are shown meanwhile.
    if (!m_history->keepInBackground(r, &kept, &m_historyProblem)) return false;
    m_kept = std::move(kept);
    return true;
}

QString SaveAndRunJob::previousNote() const {
    if (!m_previous) return {};
    return tr("\n\nThe previous output of %1 is kept in the run history.")
        .arg(m_previous->time.toLocalTime().toString(QStringLiteral("HH:mm")));
}

bool SaveAndRunJob::runProgram() {
    m_started = QDateTime::currentDateTime();
    m_commandLine = RunCommand::Hec1CommandLine(m_program.commandText(), m_files);
    // A DOS build sees 8.3 names only: it runs on a copy in a job folder of its own, and its
    // results come back here.
    const bool inJobFolder = m_program.kind == ProgramKind::Dosbox;
    m_process = inJobFolder ? m_processes.runInJobFolder(m_program, m_folder + m_files.input())
                            : m_processes.runHec1InFolder(
                                  m_program, RunCommand::Hec1Arguments(m_files), m_folder);
    if (!m_process.started)
        return fail(tr("HEC-1 could not be started:\n%1\n%2").arg(m_commandLine, m_process.error));
    if (m_process.stopped) {
        // What a stopped HEC-1 wrote here is cut short; it must not be taken for this run's
        // results later. A job folder's results were never moved here.
        if (!inJobFolder)
            for (const QString& name : {m_files.output(), m_files.dss()})
                QFile::remove(m_folder + name);
        return fail(RunReport::StoppedText() + previousNote());
    }
    return true;
}

QString SaveAndRunJob::howItEnded() const {
    QString text = RunReport::ExitText(m_process.exitCode, m_process.crashed);
    const QString said = RunReport::ConsoleTail(m_process.console);
    text += said.isEmpty() ? tr(" It printed nothing.")
                           : tr("\n\nThe last lines it printed:\n%1").arg(said);
    return text;
}

bool SaveAndRunJob::findOutput() {
    if (QFileInfo(outputPath()).isFile()) return true;
    return fail(tr("HEC-1 ended without writing the output file %1.\n%2\n%3")
                    .arg(outputPath(), m_commandLine, howItEnded()) +
                previousNote());
}

bool SaveAndRunJob::checkExitStatus() {
    if (m_process.exitCode == 0 || (m_process.exitCode < 0 && !m_process.crashed)) return true;
    return fail(tr("HEC-1 ended with an error.\n%1\n%2").arg(m_commandLine, howItEnded()) +
                previousNote());
}
