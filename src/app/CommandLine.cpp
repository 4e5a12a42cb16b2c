#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include "util/Version.h"

namespace brimwell {

namespace {

// The window has always taken "/test" and its kind as switches, not files: a slash, no second
// separator, and no file of that name. "/tmp" or "/data/x.dat" stay paths.
bool IsSlashSwitch(const QString& a) {
    return a.startsWith(u'/') && a.indexOf(u'/', 1) < 0 && !QFileInfo::exists(a);
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& argv) {
    CommandLine cl;
    QCommandLineParser parser;
    // -platform, not -p -l -a...: so an error names the word, as Qt's own options are written.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("Brimwell, an editor for HEC-1 input decks."));
    // Not addHelpOption(): its --help-all is only answered by process(), which ends the program.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    // Options of the modes without a display are added here.
    parser.addPositionalArgument(QStringLiteral("deck"), QStringLiteral("The deck to open."),
                                 QStringLiteral("[deck]"));
    parser.addPositionalArgument(
        QStringLiteral("/test"),
        QStringLiteral("Keep the help-page reader window open after start-up."),
        QStringLiteral("[/test]"));

    if (!parser.parse(argv)) {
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
    cl.windowArguments = parser.positionalArguments();
    for (const QString& a : cl.windowArguments)
        (IsSlashSwitch(a) ? cl.switches : cl.deckPaths) << a;
    return cl;
}

bool RunsWithoutDisplay(CommandLine::Mode mode) {
    switch (mode) {
        case CommandLine::Mode::Help:
        case CommandLine::Mode::Version:
            return true;
        case CommandLine::Mode::Window:
        case CommandLine::Mode::Error:
            break;
    }
    // An error may come from Qt's own window options (-platform, -style): only QApplication
    // takes those out, so the second look after it decides.
    return false;
}

}  // namespace brimwell
