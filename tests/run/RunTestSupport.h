#pragma once

// Shared by the tests that run the stand-in HEC-1: pointing at it and reading what it recorded.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

#include "TestFiles.h"

struct FakeRun {
    QString cwd;
    QStringList args;
    bool outputExisted = false;
    bool dssExisted = false;
};

// Each run the stand-in recorded in its log, in order.
inline QList<FakeRun> ReadFakeLog(const QString& path) {
    QList<FakeRun> runs;
    const QString text = QString::fromUtf8(ReadBytes(path));
    for (const QString& line : text.split(u'\n')) {
        if (line == "run")
            runs.append(FakeRun{});
        else if (runs.isEmpty())
            continue;
        else if (line.startsWith("cwd="))
            runs.last().cwd = line.mid(4);
        else if (line.startsWith("arg="))
            runs.last().args << line.mid(4);
        else if (line.startsWith("output-existed="))
            runs.last().outputExisted = line.endsWith('1');
        else if (line.startsWith("dss-existed="))
            runs.last().dssExisted = line.endsWith('1');
    }
    return runs;
}

// Points the program at the stand-in HEC-1 and its log in dir; clears the stand-in's switches.
inline void UseFakeHec1(const QString& logPath) {
    qputenv("BRIMWELL_HEC1", QFile::encodeName(FakesDir() + "/hec1"));
    qputenv("BRIMWELL_FAKE_LOG", QFile::encodeName(logPath));
    qunsetenv("BRIMWELL_FAKE_NO_OUTPUT");
    qunsetenv("BRIMWELL_FAKE_SLEEP_MS");
}
