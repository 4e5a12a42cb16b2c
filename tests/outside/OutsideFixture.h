#pragma once

// Recording stand-ins for the outside-program pieces of the platform.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QStringList>
#include <functional>

#include "core/run/ProcessRunner.h"
#include "platform/Associations.h"
#include "platform/KeySender.h"
#include "platform/OutsidePrograms.h"

// The real mapping, with every command it was asked for recorded.
struct RecordingPrograms : OutsidePrograms {
    DesktopOutsidePrograms real;
    QList<Command> asked;
    Launch resolve(const Command& c) override {
        asked.append(c);
        return real.resolve(c);
    }
};

// Records what would be started; starts nothing.
struct RecordingRunner : ProcessRunner {
    struct Call {
        bool wait;
        QString program;
        QStringList args;
    };
    QList<Call> calls;
    bool startsOk = true;
    Outcome record(bool wait, const QString& program, const QStringList& args) {
        calls.append({wait, program, args});
        Outcome o;
        o.started = startsOk;
        if (!startsOk) o.error = QStringLiteral("No such file or directory");
        return o;
    }
    Outcome runAndWait(const QString& p, const QStringList& a, const QString&) override {
        return record(true, p, a);
    }
    Outcome startDetached(const QString& p, const QStringList& a, const QString&) override {
        return record(false, p, a);
    }
    Outcome runInJobFolder(const Hec1Program&, const QString& deck) override {
        return record(true, QStringLiteral("hec1"), {deck});
    }
};

// Fails activation and key sends as told, and records the keys it was given.
struct FakeKeySender : KeySender {
    int activationFailures = 0;  // activations that fail before one succeeds
    QList<int> sendFailures;     // failures before each send succeeds, by string
    QStringList titles;
    QList<qint64> pids;  // the started process each activation was told of
    QList<QList<KeyNotation::Key>> sent;
    int sendCalls = 0;
    bool activateWindow(const QString& title, qint64 startedPid) override {
        titles << title;
        pids << startedPid;
        return activationFailures-- <= 0;
    }
    bool sendKeys(const QList<KeyNotation::Key>& keys) override {
        ++sendCalls;
        const qsizetype i = sent.size();
        if (i < sendFailures.size() && sendFailures[i]-- > 0) return false;
        sent.append(keys);
        return true;
    }
};

// The argument lists the fake editor recorded, one run each.
inline QList<QStringList> ReadEditorLog(const QString& log) {
    QList<QStringList> runs;
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly)) return runs;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        QStringList args;
        for (const QJsonValue& v : QJsonDocument::fromJson(line).array()) args << v.toString();
        runs << args;
    }
    return runs;
}
