#pragma once

// The command line of a run without a window: brimwell --run DECK... [--jobs N] [--csv FILE].

#include <QString>
#include <QStringList>

struct RunOptions {
    bool run = false;   // --run was given
    bool help = false;  // --help or -h
    QStringList decks;
    int jobs = 0;  // 0: as many as the machine has processors
    QString csv;
    QString error;  // what is wrong with the command line, a sentence
};

// arguments: the whole command line, the program's name first.
RunOptions ParseRunOptions(const QStringList& arguments);

// Whether the command line asks for a mode without a window (--run or --help): looked at
// before any window system is touched, so that no display is needed. Stops at "--".
bool IsCommandLineMode(const QStringList& arguments);

// What --help prints.
QString CommandLineHelp(const QString& program);
