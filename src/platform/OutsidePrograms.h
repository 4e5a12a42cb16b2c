#pragma once

// The outside programs named by the command lines (Edit.com, Notepad, write) and the Linux
// programs that stand in for them. Each can be chosen with an environment variable holding a
// program and its leading arguments, split like a desktop entry's Exec line; the file is added
// as one more argument:
//   BRIMWELL_EDIT_COM  default: xterm -e $VISUAL (else $EDITOR, else editor)
//   BRIMWELL_NOTEPAD   default: the desktop's text editor, told to wait where it can be
//   BRIMWELL_WRITE     default: the desktop's word processor for the file, else LibreOffice Writer

#include <QString>
#include <QStringList>

class OutsidePrograms {
  public:
    enum class Program { EditCom, Notepad, Write };

    struct Command {
        Program program = Program::EditCom;
        QString line;      // the command line as the program writes it, e.g. Notepad /x/a.dat
        QString document;  // the file it names, handed over as one argument
    };

    struct Launch {
        QString program;
        QStringList args;
        QString error;  // why no program could be chosen
        bool ok() const { return error.isEmpty() && !program.isEmpty(); }
    };

    virtual ~OutsidePrograms() = default;
    virtual Launch resolve(const Command& command) = 0;

    // "Edit.com", "Notepad" or "write".
    static QString Name(Program program);
    // The environment variable that overrides it.
    static const char* Variable(Program program);
    // A desktop editor's program and arguments with the flag that makes it stay until its
    // window is closed, for the editors that would otherwise hand the file to a window
    // already open and return at once.
    static QStringList WithWaitFlag(QStringList words);
};

class DesktopOutsidePrograms : public OutsidePrograms {
  public:
    Launch resolve(const Command& command) override;
};
