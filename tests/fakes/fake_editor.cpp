// A stand-in editor or viewer. It records its arguments as one JSON array per line in
// $FAKE_EDITOR_LOG, appends the line $FAKE_EDITOR_APPEND (when set) to the file named by its
// last argument, as an editor whose user typed it and saved would, and stays for
// $FAKE_EDITOR_SLEEP_MS milliseconds before it ends.

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString log = qEnvironmentVariable("FAKE_EDITOR_LOG");
    if (!log.isEmpty()) {
        QFile f(log);
        if (!f.open(QIODevice::Append)) return 2;
        f.write(QJsonDocument(QJsonArray::fromStringList(args)).toJson(QJsonDocument::Compact) +
                '\n');
    }
    if (qEnvironmentVariableIsSet("FAKE_EDITOR_APPEND") && !args.isEmpty()) {
        QFile f(args.last());
        if (!f.open(QIODevice::Append)) return 3;
        f.write(qgetenv("FAKE_EDITOR_APPEND") + "\r\n");
    }
    if (const int ms = qEnvironmentVariableIntValue("FAKE_EDITOR_SLEEP_MS"); ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
    return 0;
}
