#pragma once

// Finding the HEC-1 program. It is hec1.exe in the application folder; a Linux build may be
// named hec1 instead. A Windows executable runs through wine when wine is installed.
// BRIMWELL_HEC1 names another program to use (a path, or a name looked up on PATH).

#include <QString>
#include <QStringList>
#include <functional>

struct Hec1Program {
    QString program;        // what to start; empty when HEC-1 cannot be run
    QStringList arguments;  // leading arguments (the Windows program, when run through wine)
    QString file;           // the file that was found or looked for, named in messages
    QString problem;        // why it cannot be run, a sentence for a message box

    bool found() const { return !program.isEmpty(); }
    // The program and its leading arguments, for messages.
    QString commandText() const { return (QStringList{program} + arguments).join(u' '); }
};

// appFolder ends in a separator. chosen: a program named by the user (BRIMWELL_HEC1), used
// instead of the application folder when not empty. findOnPath: a program's path, or empty.
Hec1Program FindHec1(const QString& appFolder, const QString& chosen,
                     const std::function<QString(const QString&)>& findOnPath);

// The lookup for the running program: AppFolder(), BRIMWELL_HEC1 and the PATH.
Hec1Program FindHec1();
