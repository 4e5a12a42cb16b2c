#pragma once

// What the command line asks for. It is read before any window exists, so that main() can
// choose its application class: only the window mode needs a display.

#include <QString>
#include <QStringList>

namespace brimwell {

struct CommandLine {
    enum class Mode {
        Window,   // the editor, on the first deck named if any
        Help,     // --help: the usage text on standard output
        Version,  // --version
        Error,    // an option we do not know, and the like; `error` says what
        Run,      // --run: HEC-1 on each deck of runDecks, no window
        Check,    // --check DECK...: the decks checked, findings on standard output
        Network,  // --network DECK: the stream network on standard output
        Compare,  // --compare A.out B.out, or --compare DECK --runs -1 -2; [--csv FILE]
        History,  // --history DECK: its kept runs
        // Modes that run without a display (checking decks, batch runs) go here, and into
        // RunsWithoutDisplay below.
    };

    Mode mode = Mode::Window;
    // For the main window, as typed and in that order: switches such as "/test" and deck paths.
    QStringList windowArguments;
    QStringList switches;   // "/test" and the like: a slash, a word, and no such file
    QStringList deckPaths;  // everything else that is not an option; Mode::Check: every deck
    QString error;          // Mode::Error: the message, without the program's name
    QString text;           // Mode::Help and Mode::Version: what to print
    // Mode::Run: the decks as typed, how many run at once (0: one per processor), the CSV table.
    // csv "-" is standard output. force: decks the checker finds errors in are run as well.
    QStringList runDecks;
    int jobs = 0;
    QString csv;
    // Mode::Network: the deck (also in deckPaths) and "dot" or "text".
    QString networkDeck;
    QString networkFormat;
    bool force = false;
    // --run was asked for (before any "--"), even when the rest is in error: such an error is
    // reported without a display too.
    bool runAsked = false;
    bool networkAsked = false;  // the same for --network
    bool checkAsked = false;    // and for --check or --encoding
    // Mode::Compare: the two outputs, or the deck (compareRuns then holds two run selectors).
    // Mode::History: the deck.
    QStringList compareFiles;
    QStringList compareRuns;
    // --encoding NAME with --check, --run and --compare: the code page the decks' text and the
    // outputs' station names are read in (Latin-1 when not given). A name no converter takes
    // is an error.
    QString encoding;
};

// argv as QCoreApplication::arguments() gives it: the program itself first.
CommandLine ParseCommandLine(const QStringList& argv);

// Whether the mode runs on a QCoreApplication, with no display and no window.
bool RunsWithoutDisplay(CommandLine::Mode mode);
// The same, and an error in a --run command line is reported without a display as well.
bool RunsWithoutDisplay(const CommandLine& cl);

// Whether a --csv FILE means standard output: "-", or /dev/stdout, which written into as a file
// would be cut short (a file) or replaced.
bool CsvToStandardOutput(const QString& csv);

}  // namespace brimwell
