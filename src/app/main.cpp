#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "app/Brimwell.h"
#include "app/RunMode.h"
#include "core/check/CheckCommand.h"
#include "core/cli/CommandLine.h"
#include "core/document/DeckCodec.h"
#include "core/network/NetworkCommand.h"
#include "core/runs/CompareCommand.h"
#include "core/util/CardUtil.h"
#include "platform/StopSignals.h"
#include "ui/kit/LazyIconStyle.h"

namespace {

QStringList RawArguments(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// The code page --encoding named (ParseCommandLine made sure there is one); Latin-1 without.
DeckCodec Codec(const brimwell::CommandLine& cl) {
    return cl.encoding.isEmpty() ? DeckCodec()
                                 : DeckCodec::ForName(cl.encoding).value_or(DeckCodec());
}

// The modes without a window; returns the exit status.
int RunWithoutWindow(const brimwell::CommandLine& cl) {
    using Mode = brimwell::CommandLine::Mode;
    switch (cl.mode) {
        case Mode::Help:
        case Mode::Version:
            std::fputs(cl.text.toLocal8Bit().constData(), stdout);
            return 0;
        case Mode::Error:
            std::fprintf(stderr, "brimwell: %s\nTry 'brimwell --help'.\n",
                         cl.error.toLocal8Bit().constData());
            return 2;
        case Mode::Run: {
            QTextStream out(stdout), err(stderr);
            return RunDecks(cl.runDecks, cl.jobs, cl.csv, cl.force, Codec(cl), out, err);
        }
        case Mode::Check: {
            QTextStream out(stdout), err(stderr);
            // The card files are the ones beside the program, as the window reads them.
            return Check::RunCheckCommand(cl.deckPaths, CardUtil::AppFolder(), out, err, Codec(cl));
        }
        case Mode::Network: {
            QTextStream out(stdout), err(stderr);
            return Net::RunNetworkCommand(cl.networkDeck, cl.networkFormat, CardUtil::AppFolder(),
                                          out, err, Codec(cl));
        }
        case Mode::Compare: {
            QTextStream out(stdout), err(stderr);
            return RunsCommand::Compare(cl.compareFiles, cl.compareRuns, cl.csv, RunStore(), out,
                                        err, Codec(cl));
        }
        case Mode::History: {
            QTextStream out(stdout), err(stderr);
            return RunsCommand::History(cl.compareFiles.value(0), RunStore(), out, err);
        }
        case Mode::Window:
            break;
    }
    return 1;  // not reached: main() only comes here for the modes above
}

}  // namespace

int main(int argc, char** argv) {
    // A first look before Qt is started: the modes that need no display run on a
    // QCoreApplication, so they also work where there is no X server.
    if (brimwell::RunsWithoutDisplay(brimwell::ParseCommandLine(RawArguments(argc, argv)))) {
        QCoreApplication app(argc, argv);
        return RunWithoutWindow(brimwell::ParseCommandLine(app.arguments()));
    }

    QApplication app(argc, argv);
    // The second look, once QApplication has taken out its own options (-platform, -style...).
    const brimwell::CommandLine cl = brimwell::ParseCommandLine(app.arguments());
    if (cl.mode != brimwell::CommandLine::Mode::Window) return RunWithoutWindow(cl);
    // The style chosen (-style, QT_STYLE_OVERRIDE, the desktop's), with one icon looked up late.
    QApplication::setStyle(new LazyIconStyle(QApplication::style()));
    DefaultPlatform platform;
    Brimwell window(platform.platform, cl.windowArguments);
    window.startUp();
    window.show();
    // Told to end (SIGTERM, Ctrl+C), the program still ends through its event loop, so that a
    // HEC-1 run and every process it started are killed on the way out.
    StopSignals stops;
    QObject::connect(&stops, &StopSignals::received, &window, [&window] { window.endProgram(); });
    const int status = app.exec();
    // Runs still going into the run history are finished first.
    RunStore::WaitForPending();
    return status;
}
