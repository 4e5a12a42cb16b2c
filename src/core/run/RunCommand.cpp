#include "core/run/RunCommand.h"

namespace RunCommand {

RunFiles RunFilesFor(const QString& label, QChar sep) {
    RunFiles f;
    f.path = CardUtil::SafeName(label, sep);
    if (f.path.isEmpty()) return f;
    const qsizetype i = f.path.lastIndexOf(sep);
    if (i >= 0) f.folder = f.path.left(i + 1);
    // The input is the file's own name: an extension longer than four letters, or a dot in a
    // folder name, must not change which file HEC-1 reads.
    const QString name = f.path.mid(i + 1);
    f.base = CardUtil::FileBaseName(f.path, sep);
    f.ext = name.mid(f.base.size());
    return f;
}

QString DefaultHec1Path(const QString& appFolder) {
    return appFolder + QStringLiteral("hec1.exe");
}

QString Hec1CommandLine(const QString& program, const RunFiles& files) {
    return program + QStringLiteral(" INPUT=") + files.input() + QStringLiteral(" OUTPUT=") +
           files.output() + QStringLiteral(" DSS=") + files.dss();
}

QStringList Hec1Arguments(const RunFiles& files) {
    return {QStringLiteral("INPUT=") + files.input(), QStringLiteral("OUTPUT=") + files.output(),
            QStringLiteral("DSS=") + files.dss()};
}

}  // namespace RunCommand
