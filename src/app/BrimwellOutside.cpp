// Outside programs: editors, documents, About, and output files in the word processor.

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "app/Brimwell.h"
#include "core/run/ProcessRunner.h"
#include "core/run/RunAssocProg.h"
#include "core/util/CardUtil.h"
#include "core/util/FileKind.h"
#include "core/util/KeyNotation.h"
#include "core/util/Prompt.h"
#include "core/util/Version.h"
#include "platform/KeySender.h"
#include "platform/OutsidePrograms.h"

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

// Tells the user that a command line's program could not be started.
void ReportNotStarted(Brimwell& w, const OutsidePrograms::Command& command,
                      const OutsidePrograms::Launch& launch, const QString& why) {
    const QString name = OutsidePrograms::Name(command.program);
    const QString shown = launch.program.isEmpty() || launch.program == name
                              ? name
                              : QStringLiteral("%1 (%2)").arg(name, launch.program);
    w.platform().prompt->message(
        &w,
        QObject::tr("%1 could not be started:\n%2\n\nSet %3 to choose another program.")
            .arg(shown, why, QLatin1String(OutsidePrograms::Variable(command.program))),
        QStringLiteral("Brimwell"), Prompt::Buttons::Ok, Prompt::Icon::Warning);
}

// Starts the program a command line names, with its document as one argument, without
// waiting. A program that cannot be started is reported; false then. pid receives the process
// id of the start.
bool RunOutside(Brimwell& w, const OutsidePrograms::Command& command, qint64* pid = nullptr) {
    Platform& p = w.platform();
    const OutsidePrograms::Launch launch = p.outside->resolve(command);
    QString why = launch.error;
    if (launch.ok()) {
        const ProcessRunner::Outcome out = p.processes->startDetached(launch.program, launch.args);
        if (out.started) {
            if (pid) *pid = out.pid;
            return true;
        }
        why = out.error;
    }
    ReportNotStarted(w, command, launch, why);
    return false;
}

// What a file looked like, to tell whether an editor saved it.
struct FileStamp {
    QByteArray bytes;
    QDateTime modified;
    qint64 size = -1;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const QString& path) {
    FileStamp s;
    const QFileInfo info(path);
    s.modified = info.lastModified();
    s.size = info.exists() ? info.size() : -1;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) s.bytes = f.readAll();
    return s;
}

// An editor that hands the file to a window already open returns this soon.
constexpr qint64 kReturnedAtOnceMs = 2000;

void EditOutside(Brimwell& w, Program program) {
    if (w.waitingForEditor()) return;
    w.storeOpenEdit();
    QString name = w.fileName();
    if (CardUtil::FileBaseName(name).isEmpty()) return;
    w.setWaitingForEditor(true);
    // The reload would throw away edits that did not reach the disk, so a failed save
    // (already reported) ends the command here.
    if (!w.FileSave(name)) {
        w.setWaitingForEditor(false);
        return;
    }
    const QString line = program == Program::EditCom ? QStringLiteral("Edit.com ") + Quoted(name)
                                                     : QStringLiteral("Notepad ") + name;
    const OutsidePrograms::Command command{program, line, name};
    Platform& p = w.platform();
    const OutsidePrograms::Launch launch = p.outside->resolve(command);
    if (!launch.ok()) {
        ReportNotStarted(w, command, launch, launch.error);
        w.setWaitingForEditor(false);
        w.reloadDeck(name);  // one undo step
        return;
    }
    const QString editor = QFileInfo(launch.program).fileName();
    const FileStamp before = StampOf(name);
    QElapsedTimer clock;
    clock.start();
    w.showWaitBar(QObject::tr("Waiting for %1 to close...").arg(editor), false);
    const ProcessRunner::Outcome out =
        p.processes->runAndWaitStoppable(launch.program, launch.args, w.editorWait());
    const qint64 elapsed = clock.elapsed();
    if (!out.started) {
        w.setWaitingForEditor(false);
        ReportNotStarted(w, command, launch, out.error);
        w.reloadDeck(name);  // one undo step
        return;
    }
    if (!out.waitGivenUp && elapsed < kReturnedAtOnceMs && StampOf(name) == before) {
        // The editor most likely passed the file to a window of its own that is still open:
        // reading the deck now would miss the user's edit, and a later save would undo it.
        w.setReloadName(name);
        w.showWaitBar(QObject::tr("%1 returned at once. Reload the deck when you have finished "
                                  "editing.")
                          .arg(editor),
                      true);
        return;
    }
    w.setWaitingForEditor(false);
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
    RunOutside(*this, {Program::Write, QStringLiteral("write ") + Quoted(readme), readme});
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
                    &started))
        return false;
    QCoreApplication::processEvents();
    KeySender* keys = m_platform.keys;
    // Formatting the output means typing into the word processor's window, which only X11
    // allows; without it the file is shown as it stands, and the user is told why.
    if (const QString why = keys->unavailableReason(); !why.isEmpty()) {
        m_platform.prompt->message(
            this,
            tr("%1 is open in the word processor, but its font and margins were not set: that "
               "is done by typing into the word processor's window, which needs X11, and %2.")
                .arg(OutFile, why),
            QStringLiteral("Brimwell"), Prompt::Buttons::Ok, Prompt::Icon::Information);
        return true;
    }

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
    // The deck was not touched, so its changed flag stays: clearing it would let Exit drop
    // unsaved edits without asking.
    return true;
}
