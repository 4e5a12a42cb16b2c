// Save and Run, and the output viewer commands.

#include <QDir>
#include <QFileInfo>

#include "app/Brimwell.h"
#include "platform/Hec1Program.h"
#include "platform/Prompt.h"
#include "run/Lister.h"
#include "run/OutputView.h"
#include "run/SaveAndRun.h"
#include "util/CardUtil.h"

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

void Brimwell::RunHEC1_Click() {
    runHec1();
}

Brimwell::RunOutcome Brimwell::runHec1() {
    // The wait below lets events run, so the File menu could start a second run on the same
    // files; it is refused while one is in progress.
    if (m_running) return RunOutcome::Busy;
    if (!listShown()) return RunOutcome::Stopped;
    m_running = true;
    bool buttonsOff = false;
    OnExit restore{[&] {
        if (buttonsOff) ChangeButtonStatus(true);
        m_running = false;
    }};
    if (!runDespiteErrors()) return RunOutcome::Stopped;
    if (fileName().isEmpty()) {
        mFileSaveAs_Click();
        if (fileName().isEmpty()) return RunOutcome::Stopped;
    }
    SaveAndRunJob job(*m_deck, *m_platform.processes, [] { return FindHec1(); });
    if (!job.prepare()) return RunOutcome::Stopped;

    ChangeButtonStatus(false);
    buttonsOff = true;
    if (!job.enterFolder() || !job.removeOldResults() || !job.save() || !job.findProgram()) {
        reportRunProblem(job.message());
        return RunOutcome::Stopped;
    }
    const bool started = job.runProgram();
    ChangeButtonStatus(true);
    buttonsOff = false;
    m_running = false;
    if (m_ending) return RunOutcome::Ran;  // the program was closed meanwhile
    if (!started) {
        reportRunProblem(job.message());
        return RunOutcome::Stopped;
    }
    if (!job.findOutput()) {
        reportRunProblem(job.message());
        return RunOutcome::Ran;
    }
    // The output is named as HEC-1 got it, relative to the data file's folder.
    QDir::setCurrent(job.folder());
    LoadOutFileRTF(job.files().output());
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
    // Beside the deck: any file dialog moves the current folder, and a folder of another
    // project may hold an output of the same name.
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
