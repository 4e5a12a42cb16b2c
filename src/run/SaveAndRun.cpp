#include "run/SaveAndRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/Deck.h"
#include "document/DeckSave.h"
#include "util/CardUtil.h"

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

SaveAndRunJob::Outcome SaveAndRunJob::run() {
    if (!prepare()) return Outcome::NothingToRun;
    if (!enterFolder() || !removeOldResults() || !save() || !findProgram() || !runProgram())
        return Outcome::Stopped;
    return findOutput() ? Outcome::Ran : Outcome::NoOutput;
}

bool SaveAndRunJob::prepare() {
    m_message.clear();
    // The files are named after the blank-free name; the save keeps the previous version under
    // the old name's .bak, and the deck takes the new name once it is written.
    m_files = RunCommand::RunFilesFor(m_deck.fileName());
    return !m_files.path.isEmpty() && !m_files.base.isEmpty();
}

bool SaveAndRunJob::enterFolder() {
    if (!m_files.folder.isEmpty() && !QDir::setCurrent(m_files.folder))
        return fail(tr("HEC-1 was not run: the folder %1 cannot be opened.").arg(m_files.folder));
    m_folder = m_files.folder;
    if (m_folder.isEmpty())
        m_folder = QDir::toNativeSeparators(QDir::currentPath()) + CardUtil::kSeparator;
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

bool SaveAndRunJob::runProgram() {
    m_commandLine = RunCommand::Hec1CommandLine(m_program.commandText(), m_files);
    // A DOS build sees 8.3 names only: it runs on a copy in a job folder of its own, and its
    // results come back here.
    m_process = m_program.kind == ProgramKind::Dosbox
                    ? m_processes.runInJobFolder(m_program, m_folder + m_files.input())
                    : m_processes.runAndWait(
                          m_program.program,
                          m_program.arguments + RunCommand::Hec1Arguments(m_files), m_folder);
    if (!m_process.started)
        return fail(tr("HEC-1 could not be started:\n%1\n%2").arg(m_commandLine, m_process.error));
    return true;
}

bool SaveAndRunJob::findOutput() {
    if (QFileInfo(outputPath()).isFile()) return true;
    return fail(
        tr("HEC-1 ended without writing the output file %1.\n%2").arg(outputPath(), m_commandLine));
}
