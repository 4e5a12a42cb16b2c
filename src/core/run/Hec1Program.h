#pragma once

// Finding the HEC-1 program. It is hec1.exe in the application folder; a Linux build may be
// named hec1 instead. BRIMWELL_HEC1 names another program to use (a path, or a name looked up
// on PATH). How it runs follows from its header (ProgramKind): directly, a Windows program
// through wine, a DOS program through DOSBox; BRIMWELL_HEC1_RUNNER (native, wine, dosbox)
// overrides that choice.

#include <QString>
#include <QStringList>
#include <functional>

#include "core/run/ProgramKind.h"

struct Hec1Program {
    QString program;        // what to start; empty when HEC-1 cannot be run
    QStringList arguments;  // leading arguments (the HEC-1 program, for wine and dosbox)
    QString file;           // the file that was found or looked for, named in messages
    QString problem;        // why it cannot be run, a sentence for a message box
    ProgramKind kind = ProgramKind::Native;
    QString executable;  // the HEC-1 program itself, an absolute path, once found

    bool found() const { return !program.isEmpty(); }
    // The program and its leading arguments, for messages.
    QString commandText() const { return (QStringList{program} + arguments).join(u' '); }
};

// appFolder ends in a separator. chosen: a program named by the user (BRIMWELL_HEC1), used
// instead of the application folder when not empty. findOnPath: a program's path, or empty.
Hec1Program FindHec1(const QString& appFolder, const QString& chosen,
                     const std::function<QString(const QString&)>& findOnPath);
// runner: BRIMWELL_HEC1_RUNNER's value; empty lets the header decide.
Hec1Program FindHec1(const QString& appFolder, const QString& chosen, const QString& runner,
                     const std::function<QString(const QString&)>& findOnPath);

// The lookup for the running program: AppFolder(), BRIMWELL_HEC1, BRIMWELL_HEC1_RUNNER and
// the PATH. configured: the program chosen in Configure, used when BRIMWELL_HEC1 is not set.
Hec1Program FindHec1();
Hec1Program FindHec1(const QString& configured);

// What a run would start, in a sentence: the HEC-1 program and its runner (native, wine or
// DOSBox), or why it cannot run.
QString RunnerText(const Hec1Program& program);
