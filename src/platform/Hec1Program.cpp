/*
 * Works out which command starts HEC-1, or a sentence saying why none can. FindHec1() picks one
 * candidate file, from the user's choice or the application folder, and Examine() alone decides
 * whether and how it can run. The PATH lookup is passed in as a function, used both for a chosen
 * bare name and for wine.
 */
#include "platform/Hec1Program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "util/CardUtil.h"

namespace {

QString tr(const char* s) {
    return QCoreApplication::translate("Hec1Program", s);
}

// Goes by the first two bytes, not the file's name. A file that is shorter or cannot be read
// counts as not Windows.
bool IsWindowsExecutable(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(2) == "MZ";
}

// program is set only on success, which is what found() relies on; each failure returns with
// problem filled in.
Hec1Program Examine(const QString& file, const std::function<QString(const QString&)>& findOnPath) {
    Hec1Program r;
    r.file = QDir::toNativeSeparators(file);
    const QFileInfo info(file);
    if (!info.exists()) {
        r.problem = tr("HEC-1 was not found: there is no file %1.").arg(r.file);
        return r;
    }
    if (!info.isFile()) {
        r.problem = tr("HEC-1 cannot be run: %1 is not a file.").arg(r.file);
        return r;
    }
    const QString abs = info.absoluteFilePath();
#ifndef Q_OS_WIN
    // Tested before the execute permission, which a program handed to wine as an argument does not
    // need.
    if (IsWindowsExecutable(abs)) {
        const QString wine = findOnPath(QStringLiteral("wine"));
        if (wine.isEmpty()) {
            r.problem = tr("HEC-1 cannot be run: %1 is a Windows program and wine is not "
                           "installed.")
                            .arg(r.file);
            return r;
        }
        r.program = wine;
        r.arguments = {abs};
        return r;
    }
#endif
    if (!info.isExecutable()) {
        r.problem = tr("HEC-1 cannot be run: %1 is not an executable program.").arg(r.file);
        return r;
    }
    r.program = abs;
    return r;
}

}  // namespace

Hec1Program FindHec1(const QString& appFolder, const QString& chosen,
                     const std::function<QString(const QString&)>& findOnPath) {
    if (!chosen.isEmpty()) {
        QString file = chosen;
        // Only a bare name is looked up on PATH; ./hec1 is taken as it stands. A bare name not
        // found there is tried as a file in the current folder.
        if (!chosen.contains(u'/') && !chosen.contains(QDir::separator())) {
            const QString onPath = findOnPath(chosen);
            if (!onPath.isEmpty()) file = onPath;
        }
        return Examine(file, findOnPath);
    }
    const QString exe = appFolder + QStringLiteral("hec1.exe");
    // An existing hec1.exe settles it, even when it cannot be run: hec1 is not tried after it.
    if (QFileInfo::exists(exe)) return Examine(exe, findOnPath);
#ifndef Q_OS_WIN
    const QString plain = appFolder + QStringLiteral("hec1");
    if (QFileInfo(plain).isFile()) return Examine(plain, findOnPath);
#endif
    // Neither file exists, so this call only produces the message, naming hec1.exe.
    return Examine(exe, findOnPath);
}

Hec1Program FindHec1() {
    return FindHec1(CardUtil::AppFolder(), qEnvironmentVariable("BRIMWELL_HEC1"),
                    [](const QString& name) { return QStandardPaths::findExecutable(name); });
}
