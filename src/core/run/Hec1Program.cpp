/*
 * Turns the application folder, the user's choices and a PATH lookup into a Hec1Program that
 * either can be started or says why not. The overloads of FindHec1 lead to the one with four
 * parameters, which settles on a file name; Examine then checks that file and picks its runner. A
 * failing check in Examine fills problem and returns with program still empty, which is what
 * found() tests. The PATH lookup comes in as a function, so the same steps work with whatever
 * lookup the caller supplies.
 */
#include "core/run/Hec1Program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/util/CardUtil.h"

namespace {

QString tr(const char* s) {
    return QCoreApplication::translate("Hec1Program", s);
}

// A file that cannot be opened counts as native, so no runner is asked for on its account; Examine
// still tests whether it is executable.
ProgramKind KindOfFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? KindFromHeader(f) : ProgramKind::Native;
}

Hec1Program Examine(const QString& file, const QString& runner,
                    const std::function<QString(const QString&)>& findOnPath) {
    Hec1Program r;
    r.file = QDir::toNativeSeparators(file);
    // Stays empty unless the user named a runner. Later steps test it to tell a forced kind from
    // one read in the header, which changes both the checks and the wording of the messages.
    std::optional<ProgramKind> chosenKind;
    if (!runner.trimmed().isEmpty()) {
        // The runner's name is checked before the file, so a misspelt value is reported even when
        // the file is missing as well.
        chosenKind = KindFromName(runner);
        if (!chosenKind) {
            r.problem = tr("HEC-1 cannot be run: BRIMWELL_HEC1_RUNNER is \"%1\"; it must be "
                           "native, wine or dosbox.")
                            .arg(runner);
            return r;
        }
    }
    const QFileInfo info(file);
    if (!info.exists()) {
        r.problem = tr("HEC-1 was not found: there is no file %1. Choose the HEC-1 program "
                       "in Configure (the Configure menu).")
                        .arg(r.file);
        return r;
    }
    if (!info.isFile()) {
        r.problem = tr("HEC-1 cannot be run: %1 is not a file.").arg(r.file);
        return r;
    }
    // A run may be given a working folder of its own, where a relative path would no longer lead
    // to the program.
    const QString abs = info.absoluteFilePath();
    r.kind = chosenKind ? *chosenKind : KindOfFile(abs);
    // DOSBox given a Linux program or a script sits at its prompt for ever.
    if (chosenKind == ProgramKind::Dosbox && KindOfFile(abs) == ProgramKind::Native) {
        r.problem = tr("HEC-1 cannot be run: BRIMWELL_HEC1_RUNNER asks for dosbox, but %1 is not "
                       "a DOS program (it does not begin with \"MZ\").")
                        .arg(r.file);
        return r;
    }
#ifdef Q_OS_WIN
    // Windows starts a PE program itself, so a kind read from the header becomes native and skips
    // the search for wine. A runner named by the user is left as it is.
    if (!chosenKind && r.kind == ProgramKind::Wine) r.kind = ProgramKind::Native;
#endif
    // Here the runner is what gets started and the HEC-1 file is its first argument. The branch
    // returns before the isExecutable test, so a file for wine or DOSBox needs no execute
    // permission.
    if (r.kind != ProgramKind::Native) {
        const QString runnerName = KindName(r.kind);
        const QString found = findOnPath(runnerName);
        if (found.isEmpty()) {
            if (chosenKind)
                r.problem = tr("HEC-1 cannot be run: BRIMWELL_HEC1_RUNNER asks for %1, which is "
                               "not installed. Install the Debian package %2.")
                                .arg(runnerName, RunnerPackage(r.kind));
            else
                r.problem =
                    tr("HEC-1 cannot be run: %1 is a %2 program and %3 is not "
                       "installed. Install the Debian package %4.")
                        .arg(r.file, r.kind == ProgramKind::Wine ? tr("Windows") : tr("DOS"),
                             runnerName, RunnerPackage(r.kind));
            return r;
        }
        r.program = found;
        r.arguments = {abs};
        r.executable = abs;
        return r;
    }
    if (!info.isExecutable()) {
        r.problem = tr("HEC-1 cannot be run: %1 is not an executable program.").arg(r.file);
        return r;
    }
    r.program = abs;
    r.executable = abs;
    return r;
}

}  // namespace

Hec1Program FindHec1(const QString& appFolder, const QString& chosen,
                     const std::function<QString(const QString&)>& findOnPath) {
    return FindHec1(appFolder, chosen, QString(), findOnPath);
}

Hec1Program FindHec1(const QString& appFolder, const QString& chosen, const QString& runner,
                     const std::function<QString(const QString&)>& findOnPath) {
    if (!chosen.isEmpty()) {
        QString file = chosen;
        // Only a bare name is looked up: "hec1" may become "/usr/bin/hec1", while "./hec1" is
        // taken as a path. A name the lookup does not find stays as it is, and Examine takes it
        // relative to the current folder.
        if (!chosen.contains(u'/') && !chosen.contains(QDir::separator())) {
            const QString onPath = findOnPath(chosen);
            if (!onPath.isEmpty()) file = onPath;
        }
        return Examine(file, runner, findOnPath);
    }
    const QString exe = appFolder + QStringLiteral("hec1.exe");
    if (QFileInfo::exists(exe)) return Examine(exe, runner, findOnPath);
#ifndef Q_OS_WIN
    const QString plain = appFolder + QStringLiteral("hec1");
    // A folder called hec1 is passed over here, since isFile is asked and not just exists.
    if (QFileInfo(plain).isFile()) return Examine(plain, runner, findOnPath);
#endif
    // Neither name is there: examining hec1.exe all the same gives a message with the path where
    // it was expected.
    return Examine(exe, runner, findOnPath);
}

Hec1Program FindHec1() {
    return FindHec1(QString());
}

Hec1Program FindHec1(const QString& configured) {
    // The environment is the user's word for this one start; Configure's is kept.
    QString chosen = qEnvironmentVariable("BRIMWELL_HEC1");
    // A variable that is set but empty counts as not set.
    if (chosen.isEmpty()) chosen = configured;
    return FindHec1(CardUtil::AppFolder(), chosen, qEnvironmentVariable("BRIMWELL_HEC1_RUNNER"),
                    [](const QString& name) { return QStandardPaths::findExecutable(name); });
}

QString RunnerText(const Hec1Program& p) {
    if (!p.found()) return p.problem;
    // Under a runner, program is wine or DOSBox, so the HEC-1 file has to be taken from
    // executable.
    const QString exe = QDir::toNativeSeparators(p.executable);
    switch (p.kind) {
        case ProgramKind::Wine:
            return tr("%1 is a Windows program: it would run through wine (%2).")
                .arg(exe, p.program);
        case ProgramKind::Dosbox:
            return tr("%1 is a DOS program: it would run through DOSBox (%2).").arg(exe, p.program);
        case ProgramKind::Native:
            break;
    }
    return tr("%1 would run directly (native).").arg(exe);
}
