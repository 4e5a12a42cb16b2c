#include <QApplication>
#include <QTextStream>

#include "app/Brimwell.h"
#include "run/RunMode.h"
#include "run/RunOptions.h"

int main(int argc, char** argv) {
    {
        QStringList raw;
        for (int i = 0; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
        // --run and --help need no display: no window system is touched for them.
        if (IsCommandLineMode(raw)) {
            QCoreApplication app(argc, argv);
            QTextStream out(stdout), err(stderr);
            return RunFromCommandLine(app.arguments(), out, err);
        }
    }
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    DefaultPlatform platform;
    Brimwell window(platform.platform, args);
    window.startUp();
    window.show();
    return app.exec();
}
