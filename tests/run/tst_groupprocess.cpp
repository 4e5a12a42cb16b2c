/*
 * Runs small shell scripts through GroupProcess and checks that nothing of their process group
 * outlives them, whether they are stopped, end by themselves or lose their GroupProcess object.
 * Each script leaves a sleep in the background, and the file "child" tells the test that this
 * sleep has been started. The group id is read while the object still has it, since the last
 * checks come after the end. AdoptOrphans has to run before the tests, so that this process can
 * collect what the scripts leave behind.
 */
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/GroupProcess.h"

namespace {

// A stand-in that starts a child of its own, writes the child's id to "child" and then does
// what body says.
QString Script(const QTemporaryDir& dir, const QByteArray& prelude, const QByteArray& body) {
    const QString path = dir.filePath("standin.sh");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    // The prelude comes before the sleep so that a trap set there is inherited by it. "child" is a
    // relative name, so the working directory must be dir.
    f.write("#!/bin/sh\n" + prelude + "\nsleep 300 &\necho $! > child\n" + body + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

bool WaitForFile(const QString& path) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        QFile f(path);
        // The shell creates the file before echo writes to it, so the test waits for the line end
        // and not just for the file.
        if (f.open(QIODevice::ReadOnly) && f.readAll().endsWith('\n')) return true;
        // qWait keeps the event loop running between two looks.
        QTest::qWait(10);
    }
    return false;
}

}  // namespace

class TestGroupProcess : public QObject {
    Q_OBJECT
  private slots:
    // Orphans of the stand-ins come to this process, to be collected (see AdoptOrphans).
    void initTestCase() { AdoptOrphans(); }
    void stopEndsTheWholeGroup_data();
    void stopEndsTheWholeGroup();
    void whatTheProgramLeavesEndsWithIt();
    void exitCodeAndFailureToStart();
    void destructionKillsTheGroup();
};

void TestGroupProcess::stopEndsTheWholeGroup_data() {
    QTest::addColumn<QByteArray>("prelude");
    QTest::addColumn<bool>("needsKill");
    QTest::newRow("SIGTERM is enough") << QByteArray() << false;
    // Ignored signals stay ignored in the child too: only SIGKILL ends either of them.
    QTest::newRow("SIGTERM ignored") << QByteArray("trap '' TERM") << true;
}

void TestGroupProcess::stopEndsTheWholeGroup() {
    QFETCH(QByteArray, prelude);
    QFETCH(bool, needsKill);
    QTemporaryDir dir;
    GroupProcess p;
    p.setProgram(Script(dir, prelude, "sleep 300"));
    p.setWorkingDirectory(dir.path());
    QSignalSpy ended(&p, &GroupProcess::ended);
    QVERIFY2(p.start(), qPrintable(p.error()));
    QVERIFY(WaitForFile(dir.filePath("child")));
    const qint64 group = p.group();
    QVERIFY(ProcessGroupExists(group));
    QVERIFY(p.running());
    const int grace = 400;
    QElapsedTimer t;
    t.start();
    p.stop(grace);
    QVERIFY(ended.wait(10000));
    // SIGKILL comes only after the grace.
    QCOMPARE(t.elapsed() >= grace / 2, needsKill);
    QVERIFY(p.stopRequested());
    QVERIFY(!p.running());
    QVERIFY(!ProcessGroupExists(group));
}

void TestGroupProcess::whatTheProgramLeavesEndsWithIt() {
    QTemporaryDir dir;
    GroupProcess p;
    // The script ends at once, but its sleep 300 would live on in the group if nobody killed it.
    p.setProgram(Script(dir, {}, "exit 0"));
    p.setWorkingDirectory(dir.path());
    QSignalSpy ended(&p, &GroupProcess::ended);
    QVERIFY(p.start());
    const qint64 group = p.group();
    QVERIFY(ended.wait(10000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(!p.stopRequested());
    QVERIFY(!ProcessGroupExists(group));
}

void TestGroupProcess::exitCodeAndFailureToStart() {
    QTemporaryDir dir;
    GroupProcess p;
    // One line goes to each of stdout and stderr; both must reach the console file, in order.
    p.setProgram(Script(dir, {}, "echo said; echo complained >&2; exit 7"));
    p.setWorkingDirectory(dir.path());
    p.setOutputFile(dir.filePath("console"));
    QSignalSpy ended(&p, &GroupProcess::ended);
    QVERIFY(p.start());
    QVERIFY(ended.wait(10000));
    QCOMPARE(p.exitCode(), 7);
    QVERIFY(!p.crashed());
    QFile console(dir.filePath("console"));
    QVERIFY(console.open(QIODevice::ReadOnly));
    QCOMPARE(console.readAll(), QByteArray("said\ncomplained\n"));

    GroupProcess missing;
    missing.setProgram(dir.filePath("no-such-program"));
    QVERIFY(!missing.start());
    QVERIFY(!missing.error().isEmpty());
    QVERIFY(!missing.running());
    missing.stop();  // nothing to stop: no signal goes anywhere
    QCOMPARE(missing.group(), 0);
}

void TestGroupProcess::destructionKillsTheGroup() {
    QTemporaryDir dir;
    // Kept outside the block, because p is gone when the group is checked.
    qint64 group = 0;
    {
        GroupProcess p;
        // With SIGTERM ignored, the destructor passes only if it goes as far as SIGKILL.
        p.setProgram(Script(dir, "trap '' TERM", "sleep 300"));
        p.setWorkingDirectory(dir.path());
        QVERIFY(p.start());
        QVERIFY(WaitForFile(dir.filePath("child")));
        group = p.group();
    }
    QVERIFY(!ProcessGroupExists(group));
}

QTEST_GUILESS_MAIN(TestGroupProcess)
#include "tst_groupprocess.moc"
