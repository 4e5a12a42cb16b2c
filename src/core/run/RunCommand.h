#pragma once

// The files of a HEC-1 run and its command line. A run works on files in the data file's
// folder that share one blank-free base name; HEC-1 gets them as bare names and finds them
// through its working directory.

#include <QString>
#include <QStringList>

#include "core/util/CardUtil.h"

namespace RunCommand {

struct RunFiles {
    QString path;    // the data file as saved: blanks in its base name made "_"
    QString folder;  // folder of path, ending in a separator; empty when path has none
    QString base;    // empty: there is nothing to run
    QString ext;     // everything after base in the file name, dot included; may be empty
    QString input() const { return base + ext; }
    QString output() const { return base + QStringLiteral(".out"); }
    QString dss() const { return base + QStringLiteral(".dss"); }
    QString backup() const { return base + QStringLiteral(".bak"); }
};

// The run's files for the data file named by a file name label.
RunFiles RunFilesFor(const QString& label, QChar sep = CardUtil::kSeparator);

// appFolder (ending in a separator) + "hec1.exe".
QString DefaultHec1Path(const QString& appFolder);

// The command line as one text, concatenated exactly: program + " INPUT=" + input ...
// It is what messages show; the program itself is started with Hec1Arguments, never through
// a shell, so no name is ever split or interpreted.
QString Hec1CommandLine(const QString& program, const RunFiles& files);

// The three arguments, each one whole argument however its name looks.
QStringList Hec1Arguments(const RunFiles& files);

}  // namespace RunCommand
