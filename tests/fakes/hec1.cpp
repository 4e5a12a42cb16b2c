// A stand-in for HEC-1. It records how it was started, then writes an output file listing its
// input and an empty DSS file, as HEC-1 would.
//   BRIMWELL_FAKE_LOG        file to which each run appends its record (see below)
//   BRIMWELL_FAKE_NO_OUTPUT  when set, writes no output file (a run that failed early)
//   BRIMWELL_FAKE_SLEEP_MS   waits this long before ending (a run that takes a while)
// A deck whose first line begins with "FAIL" gets an output without the normal end line and
// exit status 3 (a run that went wrong, among others that did not).
// Record: "run", "cwd=<working directory>", "arg=<argument>" per argument,
// "output-existed=<0|1>" and "dss-existed=<0|1>" (whether old results were still there), "end".

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString input, output, dss;
    for (const QString& a : app.arguments().mid(1)) {
        if (a.startsWith(QStringLiteral("INPUT="))) input = a.mid(6);
        if (a.startsWith(QStringLiteral("OUTPUT="))) output = a.mid(7);
        if (a.startsWith(QStringLiteral("DSS="))) dss = a.mid(4);
    }
    const QString logPath = qEnvironmentVariable("BRIMWELL_FAKE_LOG");
    if (!logPath.isEmpty()) {
        QFile log(logPath);
        if (log.open(QIODevice::Append)) {
            QByteArray rec = "run\ncwd=" + QDir::currentPath().toUtf8() + '\n';
            for (const QString& a : app.arguments().mid(1)) rec += "arg=" + a.toUtf8() + '\n';
            rec += "output-existed=" + QByteArray(QFileInfo::exists(output) ? "1" : "0") + '\n';
            rec += "dss-existed=" + QByteArray(QFileInfo::exists(dss) ? "1" : "0") + '\n';
            rec += "end\n";
            log.write(rec);
        }
    }
    if (const int ms = qEnvironmentVariableIntValue("BRIMWELL_FAKE_SLEEP_MS"); ms > 0)
        QThread::msleep(ms);
    if (qEnvironmentVariableIsSet("BRIMWELL_FAKE_NO_OUTPUT") || output.isEmpty()) return 1;

    QFile in(input);
    QList<QByteArray> lines;
    if (in.open(QIODevice::ReadOnly)) lines = in.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QByteArray out;
    out += "1\n";
    out += "                              HEC-1 INPUT                                  PAGE  1\n";
    out +=
        "\n LINE      "
        "ID.......1.......2.......3.......4.......5.......6.......7.......8.......9......10\n\n";
    int n = 0;
    for (QByteArray l : lines) {
        if (l.endsWith('\r')) l.chop(1);
        out += QByteArray::number(++n).rightJustified(5) + "      " + l + '\n';
    }
    const bool fail = !lines.isEmpty() && lines.first().startsWith("FAIL");
    if (!fail) out += "\n *** NORMAL END OF HEC-1 ***\n";
    QFile o(output);
    if (!o.open(QIODevice::WriteOnly) || o.write(out) != out.size()) return 2;
    if (!dss.isEmpty()) {
        QFile d(dss);
        if (!d.open(QIODevice::WriteOnly)) return 3;
        d.write("ZDSS fake\n");
    }
    if (!in.isOpen()) return 4;
    return fail ? 3 : 0;
}
