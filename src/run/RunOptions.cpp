#include "run/RunOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

QString tr(const char* s) {
    return QCoreApplication::translate("RunOptions", s);
}

}  // namespace

RunOptions ParseRunOptions(const QStringList& arguments) {
    RunOptions o;
    QCommandLineParser p;
    const QCommandLineOption run(QStringLiteral("run"));
    const QCommandLineOption jobs(QStringLiteral("jobs"), QString(), QStringLiteral("N"));
    const QCommandLineOption csv(QStringLiteral("csv"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    p.addOptions({run, jobs, csv, help});
    if (!p.parse(arguments)) {
        o.error = p.errorText();
        return o;
    }
    o.run = p.isSet(run);
    o.help = p.isSet(help);
    o.decks = p.positionalArguments();
    o.csv = p.value(csv);
    if (o.help) return o;
    if (!o.run) {
        o.error = tr("--jobs and --csv go with --run.");
        return o;
    }
    if (p.isSet(jobs)) {
        bool ok = false;
        o.jobs = p.value(jobs).toInt(&ok);
        if (!ok || o.jobs < 1) {
            o.error =
                tr("--jobs wants a whole number of 1 or more, not \"%1\".").arg(p.value(jobs));
            return o;
        }
    }
    if (p.isSet(csv) && o.csv.isEmpty()) {
        o.error = tr("--csv wants a file name.");
        return o;
    }
    if (o.decks.isEmpty()) o.error = tr("--run wants one or more decks.");
    return o;
}

bool IsCommandLineMode(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == u"--") return false;
        if (a == u"--run" || a == u"--help" || a == u"-h") return true;
    }
    return false;
}

QString CommandLineHelp(const QString& program) {
    return tr("Usage: %1 [DECK]\n"
              "       %1 --run DECK... [--jobs N] [--csv FILE]\n"
              "\n"
              "Without options, opens the editor on DECK (a HEC-1 input file).\n"
              "\n"
              "--run DECK...  Runs HEC-1 on each deck without a window or display, each in a\n"
              "               job folder of its own under $TMPDIR, and moves its output (.out)\n"
              "               and DSS (.dss) files beside the deck. One line per deck when its\n"
              "               run ends: \"DECK: normal end\", \"DECK: failed: REASON\" or\n"
              "               \"DECK: stopped\" (SIGINT or SIGTERM stops every run).\n"
              "               Exit status 0 only when every run ended normally (its output\n"
              "               has \"NORMAL END OF HEC-1\"), 1 otherwise, 2 for a bad command\n"
              "               line.\n"
              "--jobs N       Runs N decks at a time (default: the number of processors).\n"
              "--csv FILE     Also writes the results as a CSV table (RFC 4180) to FILE.\n"
              "-h, --help     Shows this text.\n"
              "\n"
              "HEC-1 is hec1.exe (or hec1) beside the program, or BRIMWELL_HEC1. A Linux\n"
              "program runs directly, a Windows one through wine, a DOS one through DOSBox;\n"
              "BRIMWELL_HEC1_RUNNER=native|wine|dosbox overrides the choice. Set\n"
              "BRIMWELL_KEEP_RUN to keep the job folders for a look.\n")
        .arg(program);
}
