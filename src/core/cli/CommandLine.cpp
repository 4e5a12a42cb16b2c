#include "core/cli/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include "core/document/DeckCodec.h"
#include "core/util/Version.h"

namespace brimwell {

namespace {

// The window has always taken "/test" and its kind as switches, not files: a slash, no second
// separator, and no file of that name. "/tmp" or "/data/x.dat" stay paths.
bool IsSlashSwitch(const QString& a) {
    // The search for a second slash starts at index 1 to pass over the leading one: "/data/x.dat"
    // has another at index 5 and is a path, while "/tmp" has none but exists. The file system is
    // asked last, so an ordinary name costs no lookup.
    return a.startsWith(u'/') && a.indexOf(u'/', 1) < 0 && !QFileInfo::exists(a);
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& argv) {
    CommandLine cl;
    QCommandLineParser parser;
    // -platform, not -p -l -a...: so an error names the word, as Qt's own options are written.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Brimwell, an editor for HEC-1 input decks.\n"
        "\n"
        "brimwell --run DECK... [--jobs N] [--csv FILE] [--force] runs HEC-1 on each deck\n"
        "without a window or display, each in a job folder of its own under $TMPDIR, and moves\n"
        "its output (.out) and DSS (.dss) files beside the deck. Each deck is checked first; one\n"
        "with errors is not run unless --force is given. A line per deck when its run ends:\n"
        "\"DECK: normal end\" (the output has \"NORMAL END OF HEC-1\"), \"DECK: failed: REASON\",\n"
        "\"DECK: not run: REASON\" or \"DECK: stopped\" (SIGINT or SIGTERM stops every run).\n"
        "Exit status 0 only when every deck ran and ended normally, 1 when one did not, 2 for a\n"
        "bad command line or a table that cannot be written.\n"
        "HEC-1 is hec1.exe (or hec1) beside the program, or BRIMWELL_HEC1: a Linux program runs\n"
        "directly, a Windows one through wine, a DOS one through DOSBox;\n"
        "BRIMWELL_HEC1_RUNNER=native|wine|dosbox overrides the choice. BRIMWELL_KEEP_RUN keeps\n"
        "the job folders for a look."));
    // Not addHelpOption(): its --help-all is only answered by process(), which ends the program.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    // Options of the modes without a display are added here.
    const QCommandLineOption run(
        QStringLiteral("run"), QStringLiteral("Runs HEC-1 on each deck given, without a window."));
    const QCommandLineOption jobs(
        QStringLiteral("jobs"),
        QStringLiteral("With --run: runs <N> decks at a time (default: one per processor)."),
        QStringLiteral("N"));
    const QCommandLineOption csv(
        QStringLiteral("csv"),
        QStringLiteral("With --run: also writes the results as a CSV table (RFC 4180) to <FILE> "
                       "(\"-\": standard output, the deck lines then go to standard error)."),
        QStringLiteral("FILE"));
    const QCommandLineOption force(
        QStringLiteral("force"),
        QStringLiteral("With --run: runs the decks the checker finds errors in as well."));
    parser.addOptions({run, jobs, csv, force});
    const QCommandLineOption check(
        QStringLiteral("check"),
        QStringLiteral("Checks each deck named, without a window, and prints one line per "
                       "finding: DECK:LINE:COLUMN: error: MESSAGE (or warning:). Exit status 0 "
                       "when no deck has an error, 1 when one has, 2 when a deck cannot be "
                       "read."));
    parser.addOption(check);
    const QCommandLineOption network(
        QStringLiteral("network"),
        QStringLiteral("Prints the stream network of the deck named, without a window, as "
                       "Graphviz DOT (a node per station with label, kind and line; an edge per "
                       "link, diversions dashed), or with --network-format text as a tree from "
                       "the outlet up. Exit status 0, 1 when the network has gaps (each named "
                       "on standard error), 2 when the deck cannot be read."));
    // Described under --network: its name would widen the column of every option's text.
    QCommandLineOption networkFormat(QStringLiteral("network-format"),
                                     QStringLiteral("With --network: dot or text."),
                                     QStringLiteral("FORMAT"));
    networkFormat.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({network, networkFormat});
    const QCommandLineOption compare(
        QStringLiteral("compare"),
        QStringLiteral("Compares two HEC-1 outputs (A.out B.out), or two kept runs of a deck "
                       "(DECK --runs -1 -2: the newest and the one before), and prints one line "
                       "per station: name, peak A, peak B, change, percent of A, time of peak A "
                       "and B (A is the earlier). With --csv FILE also as CSV (\"-\": to standard "
                       "output, the lines then go to standard error). Exit status 0; 1 "
                       "when an output cannot be read, has no runoff summary or has other "
                       "units."));
    const QCommandLineOption runsOption(
        QStringLiteral("runs"),
        QStringLiteral("With --compare DECK: the two kept runs, -N the N-th newest."),
        QStringLiteral("A B"));
    const QCommandLineOption history(
        QStringLiteral("history"),
        QStringLiteral("Lists the kept runs of the deck named, newest first: date and time, "
                       "status, the last station's peak and its time."));
    parser.addOptions({compare, runsOption, history});
    const QCommandLineOption encoding(
        QStringLiteral("encoding"),
        QStringLiteral(
            "With --check, --run, --compare or --network: the code page the decks' "
            "text and the outputs' station names are in, such as windows-1252, Shift_JIS or EUC-KR "
            "(default ISO-8859-1, Latin-1). Columns stay byte columns. An unknown name "
            "is an error (exit status 2)."),
        QStringLiteral("NAME"));
    parser.addOption(encoding);
    parser.addPositionalArgument(QStringLiteral("deck"),
                                 QStringLiteral("The deck to open (with --run: the decks to run)."),
                                 QStringLiteral("[deck]"));
    parser.addPositionalArgument(
        QStringLiteral("/test"),
        QStringLiteral("Keep the help-page reader window open after start-up."),
        QStringLiteral("[/test]"));

    // "--runs -1 -2": its values look like options to the parser, so they are taken out first.
    QStringList args = argv;
    bool runsGiven = false;
    for (qsizetype i = 1; i < args.size() && args[i] != u"--"; ++i) {
        if (args[i] == u"--run" || args[i] == u"--compare" || args[i] == u"--history" ||
            args[i] == u"--runs")
            cl.runAsked = true;
        else if (args[i] == u"--network" || args[i].startsWith(u"--network-format"))
            cl.networkAsked = true;
        else if (args[i] == u"--check" || args[i].startsWith(u"--encoding"))
            cl.checkAsked = true;
        if (args[i] == u"--runs") {
            runsGiven = true;
            args.removeAt(i);
            for (int k = 0; k < 2 && i < args.size() && args[i] != u"--" &&
                            !args[i].startsWith(QStringLiteral("--"));
                 ++k)
                cl.compareRuns << args.takeAt(i);
            --i;
        }
    }
    if (!parser.parse(args)) {
        cl.mode = CommandLine::Mode::Error;
        cl.error = parser.errorText();
        return cl;
    }
    if (parser.isSet(help)) {
        cl.mode = CommandLine::Mode::Help;
        cl.text = parser.helpText();
        return cl;
    }
    if (parser.isSet(version)) {
        cl.mode = CommandLine::Mode::Version;
        cl.text = QStringLiteral("Brimwell ") + VersionText() + u'\n';
        return cl;
    }
    if (parser.isSet(encoding)) {
        cl.encoding = parser.value(encoding);
        if (!parser.isSet(check) && !parser.isSet(run) && !parser.isSet(compare) &&
            !parser.isSet(network))
            cl.error =
                QStringLiteral("--encoding goes with --check, --run, --compare and --network.");
        else if (!DeckCodec::ForName(cl.encoding))
            cl.error = QStringLiteral("--encoding: no code page is called \"%1\" (such as %2).")
                           .arg(cl.encoding, DeckCodec::Offered().join(QStringLiteral(", ")));
        if (!cl.error.isEmpty()) {
            cl.mode = CommandLine::Mode::Error;
            return cl;
        }
    }
    if (parser.isSet(run)) {
        cl.runDecks = parser.positionalArguments();
        cl.csv = parser.value(csv);
        cl.force = parser.isSet(force);
        bool ok = true;
        if (parser.isSet(jobs)) cl.jobs = parser.value(jobs).toInt(&ok);
        if (parser.isSet(check))
            // --run checks every deck itself: doing one and not the other would be a surprise.
            cl.error = QStringLiteral(
                "--check and --run do not go together: --run checks each deck before it runs "
                "it; use --check alone to see every finding.");
        else if (!ok || (parser.isSet(jobs) && cl.jobs < 1))
            cl.error = QStringLiteral("--jobs wants a whole number of 1 or more, not \"%1\".")
                           .arg(parser.value(jobs));
        else if (parser.isSet(csv) && cl.csv.isEmpty())
            cl.error = QStringLiteral("--csv wants a file name.");
        else if (cl.runDecks.isEmpty())
            cl.error = QStringLiteral("--run wants one or more decks.");
        cl.mode = cl.error.isEmpty() ? CommandLine::Mode::Run : CommandLine::Mode::Error;
        return cl;
    }
    if (parser.isSet(compare)) {
        cl.compareFiles = parser.positionalArguments();
        cl.csv = parser.value(csv);
        const qsizetype wanted = runsGiven ? 1 : 2;
        if (parser.isSet(jobs) || parser.isSet(history) || parser.isSet(check))
            cl.error = QStringLiteral("--compare goes with --runs and --csv only.");
        else if (runsGiven && cl.compareRuns.size() != 2)
            cl.error = QStringLiteral("--runs wants two runs, such as --runs -1 -2.");
        else if (cl.compareFiles.size() != wanted)
            cl.error = runsGiven ? QStringLiteral("--compare --runs wants one deck.")
                                 : QStringLiteral("--compare wants two output files.");
        else if (parser.isSet(csv) && cl.csv.isEmpty())
            cl.error = QStringLiteral("--csv wants a file name.");
        cl.mode = cl.error.isEmpty() ? CommandLine::Mode::Compare : CommandLine::Mode::Error;
        return cl;
    }
    if (runsGiven) {
        cl.mode = CommandLine::Mode::Error;
        cl.error = QStringLiteral("--runs goes with --compare.");
        return cl;
    }
    if (parser.isSet(history)) {
        cl.compareFiles = parser.positionalArguments();
        if (parser.isSet(jobs) || parser.isSet(csv) || parser.isSet(check))
            cl.error = QStringLiteral("--history takes a deck and nothing else.");
        else if (cl.compareFiles.size() != 1)
            cl.error = QStringLiteral("--history wants one deck.");
        cl.mode = cl.error.isEmpty() ? CommandLine::Mode::History : CommandLine::Mode::Error;
        return cl;
    }
    if (parser.isSet(jobs) || parser.isSet(csv) || parser.isSet(force)) {
        cl.mode = CommandLine::Mode::Error;
        cl.error = QStringLiteral("--jobs, --csv and --force go with --run.");
        return cl;
    }
    if (parser.isSet(networkFormat) && !parser.isSet(network)) {
        cl.mode = CommandLine::Mode::Error;
        cl.error = QStringLiteral("--network-format goes with --network.");
        return cl;
    }
    if (parser.isSet(network)) {
        cl.deckPaths = parser.positionalArguments();
        cl.networkFormat =
            parser.isSet(networkFormat) ? parser.value(networkFormat) : QStringLiteral("dot");
        if (cl.deckPaths.size() != 1)
            cl.error = QStringLiteral("--network wants one deck.");
        else if (cl.networkFormat != u"dot" && cl.networkFormat != u"text")
            cl.error = QStringLiteral("--network-format is dot or text, not \"%1\".")
                           .arg(cl.networkFormat);
        cl.networkDeck = cl.deckPaths.value(0);
        cl.mode = cl.error.isEmpty() ? CommandLine::Mode::Network : CommandLine::Mode::Error;
        return cl;
    }
    if (parser.isSet(check)) {
        cl.mode = CommandLine::Mode::Check;
        cl.deckPaths = parser.positionalArguments();  // a "/name" is a deck here too
        return cl;
    }
    cl.windowArguments = parser.positionalArguments();
    for (const QString& a : cl.windowArguments)
        (IsSlashSwitch(a) ? cl.switches : cl.deckPaths) << a;
    return cl;
}

// The switch has no default, so that a compiler which warns of unhandled enumerators points here
// when a mode is added.
bool RunsWithoutDisplay(CommandLine::Mode mode) {
    switch (mode) {
        case CommandLine::Mode::Help:
        case CommandLine::Mode::Version:
        case CommandLine::Mode::Run:
        case CommandLine::Mode::Check:
        case CommandLine::Mode::Network:
        case CommandLine::Mode::Compare:
        case CommandLine::Mode::History:
            return true;
        case CommandLine::Mode::Window:
        case CommandLine::Mode::Error:
            break;
    }
    // An error may come from Qt's own window options (-platform, -style): only QApplication
    // takes those out, so the second look after it decides.
    return false;
}

// The flags matter for errors alone. "--run --jbos 3 a.dat" fails to parse but has runAsked set,
// so it is reported without a display; a lone "--jbos" sets no flag and is left to the application
// with windows.
bool RunsWithoutDisplay(const CommandLine& cl) {
    return RunsWithoutDisplay(cl.mode) || (cl.mode == CommandLine::Mode::Error &&
                                           (cl.runAsked || cl.networkAsked || cl.checkAsked));
}

bool CsvToStandardOutput(const QString& csv) {
    return csv == u"-" || csv == u"/dev/stdout";
}

}  // namespace brimwell
