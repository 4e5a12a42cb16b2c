#include <QApplication>
#include <QTextStream>
#include <cstdio>
#include <cstring>

#include "app/Brimwell.h"
#include "check/CheckCommand.h"
#include "util/CardUtil.h"

namespace {

const char kUsage[] =
    "Usage: brimwell [DECK]\n"
    "       brimwell --check DECK...\n"
    "\n"
    "Without options, opens the editor (on DECK when given).\n"
    "\n"
    "  --check DECK...  Checks each deck without opening a window and prints one line per\n"
    "                   finding: DECK:LINE:COLUMN: error: MESSAGE (or warning:). Exit status\n"
    "                   0 when no deck has an error, 1 when one has, 2 when a deck cannot be\n"
    "                   read.\n"
    "  --help           Shows this text.\n";

bool HasOption(int argc, char** argv, const char* option) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], option) == 0) return true;
    return false;
}

// The command-line modes need no display: they run before any window exists.
int RunCheck(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList decks = app.arguments();
    decks.removeFirst();
    decks.removeAll(QStringLiteral("--check"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return Check::RunCheckCommand(decks, CardUtil::AppFolder(), out, err);
}

}  // namespace

int main(int argc, char** argv) {
    if (HasOption(argc, argv, "--help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (HasOption(argc, argv, "--check")) return RunCheck(argc, argv);
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    DefaultPlatform platform;
    Brimwell window(platform.platform, args);
    window.startUp();
    window.show();
    return app.exec();
}
