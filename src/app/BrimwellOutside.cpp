// Outside programs: editors, documents, About, and output files in the word processor.

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include "app/Brimwell.h"
#include "platform/KeyNotation.h"
#include "platform/KeySender.h"
#include "platform/OutsidePrograms.h"
#include "platform/ProcessRunner.h"
#include "platform/Prompt.h"
#include "run/RunAssocProg.h"
#include "util/CardUtil.h"
#include "util/FileKind.h"
#include "util/Version.h"

namespace {

using Program = OutsidePrograms::Program;

// A bare pass of the event loop takes microseconds here, far too little for a word processor
// to open its window, so each retry lets events run this long: 2000 retries wait about 20 s.
constexpr int kRetryWaitMs = 10;

void YieldForRetry() {
    QEventLoop loop;
    QTimer::singleShot(kRetryWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
}

QString Quoted(const QString& s) {
    return u'"' + s + u'"';
}

// Starts the program a command line names, with its document as one argument. A program that
// cannot be started is reported; false then. pid receives the process id of a detached start.
bool RunOutside(Brimwell& w, const OutsidePrograms::Command& command, bool wait,
                qint64* pid = nullptr) {
    Platform& p = w.platform();
    const OutsidePrograms::Launch launch = p.outside->resolve(command);
    QString why = launch.error;
    if (launch.ok()) {
        const ProcessRunner::Outcome out =
            wait ? p.processes->runAndWait(launch.program, launch.args)
                 : p.processes->startDetached(launch.program, launch.args);
        if (out.started) {
            if (pid) *pid = out.pid;
            return true;
        }
        why = out.error;
    }
    const QString name = OutsidePrograms::Name(command.program);
    const QString shown = launch.program.isEmpty() || launch.program == name
                              ? name
                              : QStringLiteral("%1 (%2)").arg(name, launch.program);
    p.prompt->message(
        &w,
        QObject::tr("%1 could not be started:\n%2\n\nSet %3 to choose another program.")
            .arg(shown, why, QLatin1String(OutsidePrograms::Variable(command.program))),
        QStringLiteral("Brimwell"), Prompt::Buttons::Ok, Prompt::Icon::Warning);
    return false;
}

void EditOutside(Brimwell& w, Program program) {
    QString name = w.fileName();
    if (CardUtil::FileBaseName(name).isEmpty()) return;
    w.ChangeButtonStatus(false);
    // The reload would throw away edits that did not reach the disk, so a failed save
    // (already reported) ends the command here.
    if (!w.FileSave(name)) {
        w.ChangeButtonStatus(true);
        return;
    }
    const QString line = program == Program::EditCom ? QStringLiteral("Edit.com ") + Quoted(name)
                                                     : QStringLiteral("Notepad ") + name;
    RunOutside(w, {program, line, name}, true);
    w.ChangeButtonStatus(true);
    w.reloadDeck(name);  // one undo step
}

}  // namespace

void Brimwell::Edit_Click() {
    EditOutside(*this, Program::EditCom);
}

void Brimwell::EditNotePad_Click() {
    EditOutside(*this, Program::Notepad);
}

void Brimwell::mHelpViewPDFfile_Click() {
    RunAssociatedProgram(m_platform, this,
                         Quoted(CardUtil::AppFolder() + QStringLiteral("hec1user.pdf")), 3,
                         nullptr);
}

void Brimwell::mReadMe_Click() {
    const QString readme = CardUtil::AppFolder() + QStringLiteral("readme.wri");
    RunOutside(*this, {Program::Write, QStringLiteral("write ") + Quoted(readme), readme}, false);
}

void Brimwell::mHelpAbout_Click() {
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString title =
        QStringLiteral("About ") + exe + QStringLiteral(" v. ") + brimwell::VersionText();
    const QString text =
        tr("Developed by the Brimwell Project, Stormwater Tools Group, in March 2024.") + u'\n' +
        tr("Revised in October 2024 to work with the free-format files of Catchline, a GIS-based "
           "hydrology tool.") +
        QStringLiteral("\n\n") +
        tr("For more information call the Brimwell Project help desk at 555-0142.") +
        QStringLiteral("\n\n") + tr("This program may be distributed freely.");
    m_platform.prompt->message(this, text, title, Prompt::Buttons::Ok, Prompt::Icon::None);
}

// The .OUT branch of LoadFile: the word processor shows the output file, formatted by keys.
bool Brimwell::loadOutputInWordProcessor(const QString& OutFile) {
    // The word processor would hang on a named pipe or a device as a read of ours would.
    if (const QString why = FileKind::NotRegularReason(OutFile); !why.isEmpty()) {
        m_platform.prompt->message(this, tr("The file %1 could not be read:\n%2").arg(OutFile, why),
                                   QStringLiteral("Brimwell"), Prompt::Buttons::Ok,
                                   Prompt::Icon::Warning);
        return false;
    }
    qint64 started = 0;
    if (!RunOutside(*this, {Program::Write, QStringLiteral("write ") + Quoted(OutFile), OutFile},
                    false, &started))
        return false;
    QCoreApplication::processEvents();

    // One count for every step: a step that fails lets events run and is tried again, until
    // the 2000th failure ends the branch (its window never came, or the keys found no display).
    int failures = 0;
    auto retry = [&failures](const auto& step) {
        while (!step()) {
            YieldForRetry();
            if (++failures >= kMaxLoadFailures) return false;
        }
        return true;
    };
    KeySender* keys = m_platform.keys;
    const QString title = CardUtil::FileBaseName(OutFile);
    if (!retry([&] { return keys->activateWindow(title, started); })) return false;

    // Menus by their Alt letters: the font and its size, the margins, then the path typed into
    // the document; the path is escaped so that it is typed as it stands.
    const QStringList strings = {
        QStringLiteral("%el"),
        QStringLiteral("%ofcourier new{tab}{tab}7{enter}"),
        QStringLiteral("%Fu%L0.51%R0.31{enter}"),
        QStringLiteral("{home}"),
        KeyNotation::Escape(OutFile) + QStringLiteral("{enter}"),
    };
    for (const QString& s : strings) {
        const KeyNotation::Parsed parsed = KeyNotation::Parse(s);
        if (!parsed.ok) return false;
        if (!retry([&] { return keys->sendKeys(parsed.keys); })) return false;
    }
    setFileChanged(false);
    return true;
}
