/*
 * Checks how ParseCommandLine sorts an argument list into a mode with its decks, switches and
 * options or an error, and then how the built program answers without a display. The tests come in
 * pairs: a _data function fills a table, and Qt Test runs the function of the same name once for
 * each row, which it reads with QFETCH. The parser tests put a program name before the row's
 * arguments, since the parser takes the list as a program receives it. The last pair starts the
 * real executable and looks at its exit code and both output streams.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "core/cli/CommandLine.h"

using brimwell::CommandLine;
using brimwell::ParseCommandLine;

class TestCommandLine : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test finds a table by the test's name with "_data" added, so the two have to be renamed
    // together.
    void windowMode_data();
    void windowMode();
    void otherModes_data();
    void otherModes();
    void runMode_data();
    void runMode();
    void checkMode_data();
    void checkMode();
    void networkMode_data();
    void networkMode();
    void compareMode_data();
    void compareMode();
    void programWithoutDisplay_data();
    void programWithoutDisplay();
};

// Registers the enum with Qt's meta-type system, through which addColumn and QFETCH store a row's
// value and check its type.
Q_DECLARE_METATYPE(CommandLine::Mode)

void TestCommandLine::windowMode_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QStringList>("decks");
    // On Unix this begins with "/" as a switch does, for example /tmp/none/RUN.DAT; only the
    // further separators tell the two apart.
    const QString deep = QDir::tempPath() + QStringLiteral("/none/RUN.DAT");
    QTest::newRow("nothing") << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("switch") << QStringList{"/test"} << QStringList{"/test"} << QStringList{};
    // The arguments are sorted by kind into two lists, while windowArguments keeps them as typed:
    // here CREEK.DAT first and /test after it.
    QTest::newRow("switch and deck, either order")
        << QStringList{"CREEK.DAT", "/test"} << QStringList{"/test"} << QStringList{"CREEK.DAT"};
    // A second separator makes a path even when the file is missing: the window reports it.
    QTest::newRow("missing deck in a folder")
        << QStringList{deep} << QStringList{} << QStringList{deep};
    // One separator, but the name exists: a path, as the window has always taken it.
    QTest::newRow("existing top-level name")
        << QStringList{"/tmp"} << QStringList{} << QStringList{"/tmp"};
    // An argument is one name as it stands; the parser must not split it again at the blank.
    QTest::newRow("blank in name")
        << QStringList{"my deck.dat"} << QStringList{} << QStringList{"my deck.dat"};
    // After "--" nothing is an option any more: even "--help" is a deck name here, and the mode
    // stays Window.
    QTest::newRow("dash name after --") << QStringList{"--", "-odd.dat", "--help"} << QStringList{}
                                        << QStringList{"-odd.dat", "--help"};
    QTest::newRow("lone dash") << QStringList{"-"} << QStringList{} << QStringList{"-"};
    // The window mode accepts a second deck, unlike --network and --history, which answer it with
    // an error.
    QTest::newRow("two decks") << QStringList{"A.DAT", "B.DAT"} << QStringList{}
                               << QStringList{"A.DAT", "B.DAT"};
}

void TestCommandLine::windowMode() {
    QFETCH(QStringList, args);
    QFETCH(QStringList, switches);
    QFETCH(QStringList, decks);
    const CommandLine cl = ParseCommandLine(QStringList{"brimwell"} + args);
    QCOMPARE(cl.mode, CommandLine::Mode::Window);
    QCOMPARE(cl.switches, switches);
    QCOMPARE(cl.deckPaths, decks);
    // The window gets every switch and deck, in the order typed, "--" taken out.
    QStringList expected = args;
    // removeOne takes out the first "--" only, the one that ends the options. From "-- -odd.dat
    // --help" the window gets "-odd.dat --help"; rows without a "--" stay as they are.
    expected.removeOne(QStringLiteral("--"));
    QCOMPARE(cl.windowArguments, expected);
    QVERIFY(!brimwell::RunsWithoutDisplay(cl.mode));
}

void TestCommandLine::otherModes_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<CommandLine::Mode>("mode");
    QTest::addColumn<QString>("says");  // in the text to print, or in the error
    QTest::addColumn<bool>("headless");
    // "/test" is not an argument here but a piece of the help text, which has to mention the
    // switch.
    QTest::newRow("--help") << QStringList{"--help"} << CommandLine::Mode::Help << "/test" << true;
    // The deck typed first does not win: -h turns the whole line into Help.
    QTest::newRow("-h beside a deck")
        << QStringList{"CREEK.DAT", "-h"} << CommandLine::Mode::Help << "[deck]" << true;
    // The line break is part of the text sought, so nothing may follow the number on its line.
    QTest::newRow("--version") << QStringList{"--version"} << CommandLine::Mode::Version
                               << "Brimwell 2.01\n"
                               << true;
    QTest::newRow("-v") << QStringList{"-v"} << CommandLine::Mode::Version << "Brimwell 2.01\n"
                        << true;
    // Unknown options: Qt's own window options look the same before QApplication takes them
    // out, so an error never decides the application class.
    QTest::newRow("unknown long option")
        << QStringList{"--bogus", "CREEK.DAT"} << CommandLine::Mode::Error << "bogus" << false;
    // The program test passes the same pair to the executable, where only the "--bogus" behind it
    // is reported.
    QTest::newRow("Qt option before QApplication")
        << QStringList{"-platform", "offscreen"} << CommandLine::Mode::Error << "platform" << false;
    // A name that merely begins like --help must not be taken for it.
    QTest::newRow("--help-all is not ours")
        << QStringList{"--help-all"} << CommandLine::Mode::Error << "help-all" << false;
}

void TestCommandLine::otherModes() {
    QFETCH(QStringList, args);
    QFETCH(CommandLine::Mode, mode);
    QFETCH(QString, says);
    QFETCH(bool, headless);
    const CommandLine cl = ParseCommandLine(QStringList{"brimwell"} + args);
    QCOMPARE(cl.mode, mode);
    // One column serves both outcomes: the words are sought in cl.error for an Error row and in
    // cl.text for the others. A failure prints both fields, so a text that landed in the wrong one
    // can be seen.
    QVERIFY2((mode == CommandLine::Mode::Error ? cl.error : cl.text).contains(says),
             qPrintable(cl.text + cl.error));
    // Outside the window mode nothing may be left over for a window to open.
    QVERIFY(cl.windowArguments.isEmpty());
    // Asked by the mode alone, Error counts as needing a display. The run, network and compare
    // tests pass the whole CommandLine instead, since there an error can be answered without one.
    QCOMPARE(brimwell::RunsWithoutDisplay(cl.mode), headless);
}

void TestCommandLine::runMode_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("decks");  // empty: an error, which says...
    // In an error row the jobs and table columns are not compared; their values only fill the row.
    QTest::addColumn<int>("jobs");
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("says");
    // Without --jobs the count is 0. That cannot be confused with a typed number, because "--jobs
    // 0" is refused below.
    QTest::newRow("decks only") << QStringList{"--run", "A.DAT", "my runs/B 1.dat"}
                                << QStringList{"A.DAT", "my runs/B 1.dat"} << 0 << ""
                                << "";
    // Options and decks may be mixed, and a value may follow its option as the next word or after
    // "=". Here 3 goes to jobs and t.csv to csv, while A.DAT and B.DAT remain as decks in the
    // order typed.
    QTest::newRow("options anywhere")
        << QStringList{"A.DAT", "--jobs", "3", "--run", "--csv=t.csv", "B.DAT"}
        << QStringList{"A.DAT", "B.DAT"} << 3 << "t.csv"
        << "";
    // The rule of the window mode holds here too: behind "--" a leading dash belongs to the name.
    QTest::newRow("dash deck after --")
        << QStringList{"--run", "--", "-odd.dat"} << QStringList{"-odd.dat"} << 0 << ""
        << "";
    QTest::newRow("no deck") << QStringList{"--run"} << QStringList{} << 0 << ""
                             << "one or more decks";
    // The message has to quote the refused value, so the text sought includes the quotation marks.
    QTest::newRow("jobs zero") << QStringList{"--run", "A.DAT", "--jobs", "0"} << QStringList{} << 0
                               << ""
                               << "\"0\"";
    QTest::newRow("jobs not a number")
        << QStringList{"--run", "A.DAT", "--jobs", "all"} << QStringList{} << 0 << ""
        << "\"all\"";
    QTest::newRow("empty table name")
        << QStringList{"--run", "A.DAT", "--csv", ""} << QStringList{} << 0 << ""
        << "--csv";
    QTest::newRow("unknown option")
        << QStringList{"--run", "A.DAT", "--fast"} << QStringList{} << 0 << ""
        << "fast";
    // The one error row without --run, and so the one for which RunsWithoutDisplay must be false.
    QTest::newRow("jobs without --run")
        << QStringList{"A.DAT", "--jobs", "2"} << QStringList{} << 0 << ""
        << "go with --run";
}

void TestCommandLine::runMode() {
    QFETCH(QStringList, args);
    QFETCH(QStringList, decks);
    QFETCH(int, jobs);
    QFETCH(QString, csv);
    QFETCH(QString, says);
    const CommandLine cl = ParseCommandLine(QStringList{"brimwell"} + args);
    QVERIFY(cl.windowArguments.isEmpty());
    if (decks.isEmpty()) {
        QCOMPARE(cl.mode, CommandLine::Mode::Error);
        QVERIFY2(cl.error.contains(says), qPrintable(cl.error));
        // A --run command line in error is answered without a display too.
        QCOMPARE(brimwell::RunsWithoutDisplay(cl), args.contains("--run"));
        // What follows holds for accepted lines only.
        return;
    }
    QCOMPARE(cl.mode, CommandLine::Mode::Run);
    QCOMPARE(cl.runDecks, decks);
    QCOMPARE(cl.jobs, jobs);
    QCOMPARE(cl.csv, csv);
    QVERIFY(brimwell::RunsWithoutDisplay(cl));
}

void TestCommandLine::checkMode_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("decks");
    QTest::newRow("one deck") << QStringList{"--check", "A.DAT"} << QStringList{"A.DAT"};
    // --check is a flag without a value: the deck before it and the deck after it both count, in
    // the order typed.
    QTest::newRow("decks around the option")
        << QStringList{"A.DAT", "--check", "B.DAT"} << QStringList{"A.DAT", "B.DAT"};
    // What would be a window switch is a deck to check.
    QTest::newRow("slash name") << QStringList{"--check", "/test"} << QStringList{"/test"};
    // Unlike --run, --check without a deck is not a parse error. Code that acts on this mode must
    // expect an empty deckPaths.
    QTest::newRow("no deck") << QStringList{"--check"} << QStringList{};
}

void TestCommandLine::checkMode() {
    QFETCH(QStringList, args);
    QFETCH(QStringList, decks);
    const CommandLine cl = ParseCommandLine(QStringList{"brimwell"} + args);
    QCOMPARE(cl.mode, CommandLine::Mode::Check);
    // Check mode shares deckPaths with the window mode, whereas --run puts its decks in runDecks.
    QCOMPARE(cl.deckPaths, decks);
    QVERIFY(cl.windowArguments.isEmpty());
    QVERIFY(brimwell::RunsWithoutDisplay(cl.mode));
}

void TestCommandLine::networkMode_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<CommandLine::Mode>("mode");
    QTest::addColumn<QString>("deck");
    QTest::addColumn<QString>("format");
    using M = CommandLine::Mode;
    // No format is typed here, so "dot" is the default.
    QTest::newRow("DOT") << QStringList{"--network", "A.DAT"} << M::Network << "A.DAT"
                         << "dot";
    // As with --check, a name that begins with "/" is a deck and not a window switch.
    QTest::newRow("text, option first")
        << QStringList{"--network-format", "text", "--network", "/test"} << M::Network << "/test"
        << "text";
    // --network stands last with nothing after it, so it is a plain flag and the deck is found
    // elsewhere on the line.
    QTest::newRow("text with =") << QStringList{"A.DAT", "--network-format=text", "--network"}
                                 << M::Network << "A.DAT"
                                 << "text";
    // Errors are told without a display too.
    QTest::newRow("two decks") << QStringList{"--network", "A.DAT", "B.DAT"} << M::Error << "A.DAT"
                               << "dot";
    QTest::newRow("svg") << QStringList{"--network", "A.DAT", "--network-format", "svg"} << M::Error
                         << "A.DAT"
                         << "svg";
    // The format option does not switch the network mode on; alone it is an error, like --jobs
    // without --run.
    QTest::newRow("format alone") << QStringList{"--network-format=text", "A.DAT"} << M::Error << ""
                                  << "";
}

void TestCommandLine::networkMode() {
    QFETCH(QStringList, args);
    QFETCH(CommandLine::Mode, mode);
    QFETCH(QString, deck);
    QFETCH(QString, format);
    const CommandLine cl = ParseCommandLine(QStringList{"brimwell"} + args);
    QCOMPARE(cl.mode, mode);
    // The fields are compared in error rows too. With two decks the first, A.DAT, has to stay in
    // networkDeck, and the refused "svg" has to stay in networkFormat, so a parser that cleared
    // them on failure would break those rows.
    QCOMPARE(cl.networkDeck, deck);
    QCOMPARE(cl.networkFormat, format);
    QVERIFY(cl.windowArguments.isEmpty());
    QVERIFY(brimwell::RunsWithoutDisplay(cl));
}

void TestCommandLine::compareMode_data() {
    QTest::addColumn<QStringList>("args");
    // Held as an int, and cl.mode is cast in the same way before the comparison.
    QTest::addColumn<int>("mode");
    // Compared with compareFiles, which holds the two outputs, the one deck whose runs are
    // compared, or the deck of --history.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QString>("csv");
    // The beginning of the expected message; when empty, the line must be accepted.
    QTest::addColumn<QString>("error");
    const int compare = int(CommandLine::Mode::Compare), history = int(CommandLine::Mode::History),
              error = int(CommandLine::Mode::Error);
    QTest::newRow("two outputs") << QStringList{"--compare", "A.out", "B.out"} << compare
                                 << QStringList{"A.out", "B.out"} << QStringList{} << ""
                                 << "";
    QTest::newRow("with a table") << QStringList{"--compare", "A.out", "B.out", "--csv", "t.csv"}
                                  << compare << QStringList{"A.out", "B.out"} << QStringList{}
                                  << "t.csv"
                                  << "";
    // The runs' selectors begin with "-" and are not taken for options.
    QTest::newRow("two runs of a deck")
        << QStringList{"--compare", "Dam 1.dat", "--runs", "-1", "-2"} << compare
        << QStringList{"Dam 1.dat"} << QStringList{"-1", "-2"} << ""
        << "";
    // The selectors taken for --runs end before --csv, which is an option again. The runs stay in
    // the order typed, -3 before -1, and are not sorted.
    QTest::newRow("runs first, then the table")
        << QStringList{"--runs", "-3", "-1", "--csv", "t.csv", "--compare", "D.dat"} << compare
        << QStringList{"D.dat"} << QStringList{"-3", "-1"} << "t.csv"
        << "";
    // Two files are needed only without --runs; with it, one deck supplies both sides.
    QTest::newRow("one output") << QStringList{"--compare", "A.out"} << error << QStringList{}
                                << QStringList{} << ""
                                << "--compare wants two output files.";
    QTest::newRow("one run") << QStringList{"--compare", "D.dat", "--runs", "-1"} << error
                             << QStringList{} << QStringList{} << ""
                             << "--runs wants two runs";
    QTest::newRow("runs of two decks")
        << QStringList{"--compare", "D.dat", "E.dat", "--runs", "-1", "-2"} << error
        << QStringList{} << QStringList{} << ""
        << "--compare --runs wants one deck.";
    // --runs does not imply --compare.
    QTest::newRow("runs without compare") << QStringList{"D.dat", "--runs", "-1", "-2"} << error
                                          << QStringList{} << QStringList{} << ""
                                          << "--runs goes with --compare.";
    QTest::newRow("history") << QStringList{"--history", "Dam 1.dat"} << history
                             << QStringList{"Dam 1.dat"} << QStringList{} << ""
                             << "";
    QTest::newRow("history of two") << QStringList{"--history", "A.dat", "B.dat"} << error
                                    << QStringList{} << QStringList{} << ""
                                    << "--history wants one deck.";
}

void TestCommandLine::compareMode() {
    QFETCH(QStringList, args);
    QFETCH(int, mode);
    QFETCH(QStringList, files);
    QFETCH(QStringList, runs);
    QFETCH(QString, csv);
    QFETCH(QString, error);
    const CommandLine cl = ParseCommandLine(QStringList{"brimwell"} + args);
    QCOMPARE(int(cl.mode), mode);
    // Errors in these modes too are said without a display.
    QVERIFY(brimwell::RunsWithoutDisplay(cl));
    if (!error.isEmpty()) {
        // Matched from its start, so a message may go on after the words in the table.
        QVERIFY2(cl.error.startsWith(error), qPrintable(cl.error));
        return;
    }
    QCOMPARE(cl.compareFiles, files);
    QCOMPARE(cl.compareRuns, runs);
    QCOMPARE(cl.csv, csv);
}

// The program itself: the modes without a window must not need a display to start.
void TestCommandLine::programWithoutDisplay_data() {
    QTest::addColumn<QStringList>("args");
    // The rows fix three codes: 0 for an answer given, 1 for a file that is not there, 2 for a
    // command line in error.
    QTest::addColumn<int>("exitCode");
    // This and the next column hold pieces to be found in the output, not the whole of it.
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("version") << QStringList{"--version"} << 0 << "Brimwell 2.01\n"
                             << "";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage:"
                          << "";
    // With a window option Qt needs a display; offscreen stands in for one here.
    QTest::newRow("error after Qt's options")
        << QStringList{"-platform", "offscreen", "--bogus"} << 2 << ""
        << "brimwell: Unknown option 'bogus'.";
    // One file on both sides makes the result certain: SUB1 shows 812 twice, a difference of 0 and
    // 0.0%. The blanks between the numbers are compared too, so a change of column widths breaks
    // the row.
    const QString one = QStringLiteral(BRIMWELL_RESULTS_FIXTURES "/one-station.out");
    QTest::newRow("compare") << QStringList{"--compare", one, one} << 0
                             << "SUB1            812        812          0     0.0%"
                             << "";
    // The command line itself is in order, so this ends with 1 and not with the 2 of the next row.
    QTest::newRow("compare, a file missing")
        << QStringList{"--compare", one, "/nonexistent/B.out"} << 1 << ""
        << "brimwell: /nonexistent/B.out: no such file";
    QTest::newRow("compare, one file") << QStringList{"--compare", one} << 2 << ""
                                       << "brimwell: --compare wants two output files.";
    // Having no kept runs is an answer and not a failure: the code is 0, although the words go to
    // stderr.
    QTest::newRow("history, none kept") << QStringList{"--history", "/nonexistent/D.dat"} << 0 << ""
                                        << "has no kept runs";
}

void TestCommandLine::programWithoutDisplay() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The rest of the environment is kept. QT_QPA_PLATFORM has to go as well: set to offscreen by
    // whoever runs the tests, it would hide that a mode needs a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(BRIMWELL_EXE), args);
    // A program that opened a window instead of answering would still be running after these 30
    // seconds and fail here, as would one that could not be started.
    QVERIFY(p.waitForFinished(30000));
    const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    // Not a QCOMPARE, so that a wrong code is reported with what the program wrote to stderr.
    QVERIFY2(p.exitCode() == exitCode, qPrintable(stdErr));
    QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
    QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
}

// No test here creates a window in its own process, so a QCoreApplication is enough and the tests
// themselves need no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
