/*
 * Turns a request to open a document into a program and an argument list, without starting
 * anything. resolve looks first at the program's environment variable, then, for Notepad and
 * Write, at the desktop's default application, and last at a fixed fallback. The choice is built
 * up as a word list, which helpers wrap in a terminal or give a wait flag, and FromWords makes it
 * a Launch at the end. The override and the terminal fallback append the document as one list
 * element, so blanks in its path do not split it.
 */
#include "platform/OutsidePrograms.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "core/util/ExecLine.h"
#include "platform/Associations.h"

QString OutsidePrograms::Name(Program program) {
    switch (program) {
        case Program::EditCom:
            return QStringLiteral("Edit.com");
        case Program::Notepad:
            return QStringLiteral("Notepad");
        case Program::Write:
            return QStringLiteral("write");
    }
    return {};
}

const char* OutsidePrograms::Variable(Program program) {
    switch (program) {
        case Program::EditCom:
            return "BRIMWELL_EDIT_COM";
        case Program::Notepad:
            return "BRIMWELL_NOTEPAD";
        case Program::Write:
            return "BRIMWELL_WRITE";
    }
    return "";
}

namespace {

using Launch = OutsidePrograms::Launch;

// The first word becomes the program: xterm, -e, vi, /x/a.dat gives program xterm with three
// arguments. An empty list gives a Launch with neither program nor error, which ok() still reports
// as false.
Launch FromWords(QStringList words) {
    Launch l;
    if (words.isEmpty()) return l;
    l.program = words.takeFirst();
    l.args = words;
    return l;
}

// A terminal editor in an xterm, which stays until the editor ends.
QStringList TerminalEditor() {
    // VISUAL wins over EDITOR. A blank value, or one that Split gets no words from, is passed
    // over, so EDITOR still counts when VISUAL is unusable.
    for (const char* var : {"VISUAL", "EDITOR"}) {
        const QString value = qEnvironmentVariable(var).trimmed();
        if (value.isEmpty()) continue;
        if (std::optional<QStringList> words = ExecLine::Split(value); words && !words->isEmpty())
            return *words;
    }
    return {QStringLiteral("editor")};
}

// xterm takes all that follows -e as the command to run, so the words have to come last.
QStringList InTerminal(const QStringList& words) {
    return QStringList{QStringLiteral("xterm"), QStringLiteral("-e")} + words;
}

// Editors that hand the file to a window already open and return at once, unless told to
// wait for it to close (or to open a window of their own).
struct WaitFlag {
    const char* program;
    const char* flag;
};
constexpr WaitFlag kWaitFlags[] = {
    {"gedit", "--wait"},
    {"kate", "--block"},
    {"kwrite", "--block"},
    {"gnome-text-editor", "--standalone"},
    {"geany", "-i"},
    {"code", "--wait"},
    {"code-oss", "--wait"},
    {"codium", "--wait"},
    {"vscodium", "--wait"},
    {"subl", "--wait"},
    {"sublime_text", "--wait"},
    {"mousepad", "--disable-server"},
    {"gvim", "-f"},
};

}  // namespace

QStringList OutsidePrograms::WithWaitFlag(QStringList words) {
    if (words.isEmpty()) return words;
    // The table is matched on the exact file name, so /usr/bin/kate finds kate, while code-oss
    // does not match code.
    const QString name = QFileInfo(words.first()).fileName();
    for (const WaitFlag& w : kWaitFlags) {
        if (name != QLatin1String(w.program)) continue;
        const QString flag = QLatin1String(w.flag);
        // The flag goes straight after the program, ahead of the file: kate /x/a.txt becomes kate
        // --block /x/a.txt. One already present is not added twice.
        if (!words.contains(flag)) words.insert(1, flag);
        break;
    }
    return words;
}

namespace {

bool IsUnixWrite(const QStringList& words) {
    return !words.isEmpty() && QFileInfo(words.first()).fileName() == QStringLiteral("write");
}

}  // namespace

OutsidePrograms::Launch DesktopOutsidePrograms::resolve(const Command& command) {
    const QString doc = command.document;
    // A variable holding only blanks counts as unset.
    const QString override_ = qEnvironmentVariable(Variable(command.program)).trimmed();
    if (!override_.isEmpty()) {
        std::optional<QStringList> words = ExecLine::Split(override_);
        if (!words || words->isEmpty()) {
            // An unusable override ends here with an error instead of falling through to the
            // default.
            Launch l;
            l.error = QStringLiteral("%1 holds an unclosed quote").arg(Variable(command.program));
            return l;
        }
        return FromWords(*words << doc);
    }

    switch (command.program) {
        case Program::EditCom:
            return FromWords(InTerminal(TerminalEditor() << doc));
        case Program::Notepad: {
            DesktopApp app = DefaultAppForType(QStringLiteral("text/plain"));
            if (app.words.isEmpty()) return FromWords(InTerminal(TerminalEditor() << doc));
            QStringList words = ExecLine::WithFile(app.words, doc);
            // No wait flag is needed here: xterm itself stays until the editor ends.
            if (app.terminal) return FromWords(InTerminal(words));
            return FromWords(WithWaitFlag(words));
        }
        case Program::Write: {
            DesktopApp app = DefaultAppForType(ContentTypeOf(doc));
            // The keys of an output file are meant for a word processor's menus, so a text
            // editor that opens the type does not do; nor does the Unix write command, which
            // sends messages to other users.
            if (!app.words.isEmpty() && app.wordProcessor && !app.terminal &&
                !IsUnixWrite(app.words))
                return FromWords(ExecLine::WithFile(app.words, doc));
            // The first of these names found on the search path wins; --writer asks for the word
            // processor, whichever name it was.
            for (const char* office : {"libreoffice", "lowriter", "soffice"}) {
                const QString path = QStandardPaths::findExecutable(QLatin1String(office));
                if (!path.isEmpty()) return FromWords({path, QStringLiteral("--writer"), doc});
            }
            Launch l;
            // The program is filled in although nothing was found; the error alone makes ok()
            // false.
            l.program = QStringLiteral("libreoffice");
            l.error = QStringLiteral(
                "No word processor was found (LibreOffice Writer is not installed).");
            return l;
        }
    }
    return {};
}
