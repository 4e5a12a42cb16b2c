// Save and Run, and the output viewer commands.

#include <QDir>
#include <QFileInfo>

#include "app/Brimwell.h"
#include "core/check/CheckCommand.h"
#include "core/check/LiveCheck.h"
#include "core/run/Hec1Program.h"
#include "core/run/ProcessRunner.h"
#include "core/run/SaveAndRun.h"
#include "core/session/DeckSession.h"
#include "core/util/CardUtil.h"
#include "core/util/Prompt.h"
#include "ui/results/RunResults.h"
#include "ui/run/Lister.h"
#include "ui/run/OutputView.h"
#include "ui/run/RunProgress.h"

namespace {

const QString kOutputFilter =
    QStringLiteral("Output files(*.out)|*.out|Data files(*.dat)|*.dat|All files(*.*)|*.*");

// Undoes what a run set up, on whichever path it ends.
template <class F>
struct OnExit {
    F f;
    ~OnExit() { f(); }
};
template <class F>
OnExit(F) -> OnExit<F>;

}  // namespace

void Brimwell::reportRunProblem(const QString& text) {
    m_platform.prompt->message(this, text, QStringLiteral("Brimwell"), Prompt::Buttons::Ok,
                               Prompt::Icon::Warning);
}

bool Brimwell::mayEnd() {
    if (m_session->hec1Running() &&
        m_platform.prompt->message(this, tr("HEC-1 is still running. Stop it and exit?"),
                                   QStringLiteral("Brimwell"), Prompt::Buttons::YesNo,
                                   Prompt::Icon::Warning) != Prompt::Answer::Yes)
        return false;
    if (!maybeSave()) return false;
    // The run waits in an event loop below this call; it ends once the group has gone.
    if (m_session->hec1Running()) m_platform.processes->stopRun();
    return true;
}

void Brimwell::RunHEC1_Click() {
    runHec1();
}

Brimwell::RunOutcome Brimwell::runHec1() {
    // The wait below lets events run, so the File menu could start a second run on the same
    // files; it is refused while one is in progress.
    if (!m_session->mayRun()) return RunOutcome::Busy;
    if (!listShown()) return RunOutcome::Stopped;
    storeOpenEdit();  // the run must see the value typed last
    DeckSession::Run inProgress(*m_session);
    bool buttonsOff = false;
    OnExit restore{[&] {
        if (buttonsOff) ChangeButtonStatus(true);
    }};
    if (!runDespiteErrors()) return RunOutcome::Stopped;
    if (fileName().isEmpty()) {
        mFileSaveAs_Click();
        if (fileName().isEmpty()) return RunOutcome::Stopped;
    }
    if (!m_session->mayWriteBlankFree(fileName())) return RunOutcome::Stopped;
    SaveAndRunJob job(*m_deck, *m_platform.processes,
                      [this] { return FindHec1(m_options.hec1Program); });
    SaveAndRunJob::Hooks hooks;
    hooks.prepared = [&] {
        ChangeButtonStatus(false);
        buttonsOff = true;
    };
    // The output the Results window shows may just have been deleted: it must not stand for
    // this run's.
    hooks.oldResultsRemoved = [&] {
        if (m_runResults && QFileInfo(m_runResults->outputFile()).absoluteFilePath() ==
                                QFileInfo(job.outputPath()).absoluteFilePath())
            m_runResults->hide();
    };
    hooks.hec1Starting = [&] {
        if (!m_runProgress) {
            m_runProgress = new RunProgress(this);
            connect(m_runProgress, &RunProgress::stopRequested, this,
                    [this] { m_platform.processes->stopRun(); });
        }
        m_runProgress->begin(job.files().input());
    };
    hooks.hec1Ended = [&] {
        m_runProgress->finish();
        ChangeButtonStatus(true);
        buttonsOff = false;
        inProgress.end();
    };
    job.setCheckSummary(
        Check::FindingsSummary(liveCheck().errorCount(), liveCheck().warningCount()));
    const SaveAndRunJob::Outcome outcome = inProgress.run(job, hooks);
    if (outcome == SaveAndRunJob::Outcome::NothingToRun) return RunOutcome::Stopped;
    if (m_ending) return RunOutcome::Ran;  // the program was closed meanwhile
    switch (outcome) {
        case SaveAndRunJob::Outcome::Interrupted:
            m_platform.prompt->message(this, job.message(), QStringLiteral("Brimwell"),
                                       Prompt::Buttons::Ok, Prompt::Icon::Information);
            return RunOutcome::Ran;
        case SaveAndRunJob::Outcome::Stopped:  // before HEC-1 ran, or it could not start
        case SaveAndRunJob::Outcome::NoOutput:
            reportRunProblem(job.message());
            return outcome == SaveAndRunJob::Outcome::Stopped ? RunOutcome::Stopped
                                                              : RunOutcome::Ran;
        case SaveAndRunJob::Outcome::Failed:
            // A non-zero exit status is said first; the output may tell why.
            reportRunProblem(job.message());
            break;
        default:
            break;
    }
    // The run itself went well; only its copy in the history is missing.
    if (!job.historyProblem().isEmpty())
        reportRunProblem(
            tr("This run could not be kept in the run history: %1").arg(job.historyProblem()));
    m_dialogFolder = job.folder();
    LoadOutFileRTF(job.outputPath());
    // The summary over the viewer, with the changes since the output this run replaced.
    RunResults* results = runResults();
    results->loadFile(job.outputPath(), job.earlierSummary());
    results->show();
    results->raise();
    results->activateWindow();
    return RunOutcome::Ran;
}

void Brimwell::LoadOutFileRTF(const QString& name) {
    Lister* viewer = lister();
    // Anything else that exists is the viewer's to refuse, with its reason.
    if (!QFileInfo::exists(name)) {
        m_platform.prompt->message(this, tr("The file %1 was not found.").arg(name),
                                   QStringLiteral("Brimwell"), Prompt::Buttons::Ok,
                                   Prompt::Icon::Warning);
        return;
    }
    if (!viewer->loadFile(name)) return;
    QString folder = QDir::toNativeSeparators(QDir::currentPath());
    if (!folder.endsWith(CardUtil::kSeparator)) folder += CardUtil::kSeparator;
    viewer->setWindowTitle(QDir::isAbsolutePath(name) ? QDir::toNativeSeparators(name)
                                                      : folder + name);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    viewer->RichTextBox1->setFocus();
}

void Brimwell::ViewOutFile_Click() {
    const QString base = CardUtil::FileBaseName(fileName());
    if (base.isEmpty()) {
        mFileOpenOutFile_Click();
        return;
    }
    // Beside the deck: the process's own folder may be another project's, holding an output
    // of the same name.
    const QString output = QDir::toNativeSeparators(QFileInfo(fileName()).absolutePath()) +
                           CardUtil::kSeparator + base + QStringLiteral(".out");
    // A folder in its place is no output; a pipe or device is named by the viewer's refusal.
    if (!QFileInfo::exists(output) || QFileInfo(output).isDir()) {
        if (m_platform.prompt->message(
                this, QStringLiteral("Output file not found.  Do you want to run HEC1 now?"),
                QStringLiteral("Brimwell"), Prompt::Buttons::YesNo) != Prompt::Answer::Yes)
            return;
        // A run shows its own output, or says why there is none.
        runHec1();
        return;
    }
    LoadOutFileRTF(output);
}

void Brimwell::mFileOpenOutFile_Click() {
    if (m_session->editorHasDeck()) return;
    const QString base = CardUtil::FileBaseName(fileName());
    if (!base.isEmpty()) Hec1filesFileName = base + QStringLiteral(".out");
    Prompt::FileDialog d;
    d.filter = kOutputFilter;
    d.mustExist = true;
    d.title = tr("Open .OUT file");
    const std::optional<QString> chosen = showHec1files(d);
    if (!chosen) return;
    Lister* viewer = lister();
    if (!viewer->loadFile(*chosen)) return;
    viewer->show();
}

void Brimwell::mResults_Click() {
    const QString base = CardUtil::FileBaseName(fileName());
    if (!base.isEmpty()) Hec1filesFileName = base + QStringLiteral(".out");
    Prompt::FileDialog d;
    d.filter = kOutputFilter;
    d.mustExist = true;
    d.title = tr("Results");
    const std::optional<QString> chosen = showHec1files(d);
    if (!chosen) return;
    // A file that cannot be read is said so in the window's status line.
    RunResults* results = runResults();
    results->loadFile(QFileInfo(*chosen).absoluteFilePath());
    results->show();
    results->raise();
    results->activateWindow();
}
