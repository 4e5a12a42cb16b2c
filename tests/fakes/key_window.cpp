// A stand-in word processor with a window of its own process: it opens a window titled
// "NAME - Stand-in Writer" for the file NAME given last ($KEY_WINDOW_TITLE, when set, is the
// whole title), shown after $KEY_WINDOW_DELAY_MS milliseconds. The keys that reach it are
// written to $KEY_WINDOW_LOG (an empty file once the window is up). It ends two seconds after
// the last key, or after a minute.

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWindow>

#include "KeyRecorder.h"

namespace {

void WriteLog(const QString& text) {
    const QString log = qEnvironmentVariable("KEY_WINDOW_LOG");
    if (log.isEmpty()) return;
    QFile f(log + QStringLiteral(".part"));
    if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
    f.close();
    // Whole or not at all, for the reader polling it.
    QFile::remove(log);
    QFile::rename(log + QStringLiteral(".part"), log);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString title = qEnvironmentVariable("KEY_WINDOW_TITLE");
    if (title.isEmpty())
        title = QFileInfo(args.size() > 1 ? args.last() : QString()).fileName() +
                QStringLiteral(" - Stand-in Writer");
    KeyRecorder window(title);
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(2000);
    QObject::connect(&idle, &QTimer::timeout, &app, &QApplication::quit);
    window.onKey = [&] {
        WriteLog(window.typed);
        idle.start();
    };
    // The log appears once the window is on the screen, where a search can find it.
    QTimer exposed;
    exposed.setInterval(20);
    QObject::connect(&exposed, &QTimer::timeout, &window, [&] {
        if (!window.windowHandle() || !window.windowHandle()->isExposed()) return;
        exposed.stop();
        WriteLog({});
    });
    QTimer::singleShot(qEnvironmentVariableIntValue("KEY_WINDOW_DELAY_MS"), &window, [&] {
        window.show();
        exposed.start();
    });
    QTimer::singleShot(60000, &app, &QApplication::quit);
    return app.exec();
}
