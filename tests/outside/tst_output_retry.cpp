// The output branch's retries: one count of 2000 failures for all its steps together.

#include <QtTest>

#include "OutsideWindow.h"

class TestOutputRetry : public QObject {
    Q_OBJECT
  private slots:
    void sharesOneCount_data() {
        QTest::addColumn<int>("activationFailures");
        QTest::addColumn<int>("firstSendFailures");
        QTest::addColumn<bool>("finishes");
        QTest::newRow("1999 failures still go on") << 1999 << 0 << true;
        QTest::newRow("the 2000th failure, in a later step, stops") << 1998 << 2 << false;
    }
    void sharesOneCount() {
        QFETCH(int, activationFailures);
        QFETCH(int, firstSendFailures);
        QFETCH(bool, finishes);
        OutsideWindow ow;
        ow.keys.activationFailures = activationFailures;
        ow.keys.sendFailures = {firstSendFailures};
        ow.w->setFileChanged(true);
        QElapsedTimer clock;
        clock.start();
        ow.w->LoadFile(ow.tmp->filePath(QStringLiteral("RUN.OUT")));
        // Each retry lets events run for a short while, so the whole wait is bounded.
        QVERIFY(clock.elapsed() > 2000 * 5);
        QCOMPARE(ow.keys.titles.size(), activationFailures + 1);
        QCOMPARE(ow.keys.sendCalls, finishes ? firstSendFailures + 5 : firstSendFailures);
        QCOMPARE(ow.keys.sent.size(), finishes ? 5 : 0);
        QVERIFY(ow.w->fileChanged());  // the deck's flag is not the output's business
    }
};

QTEST_MAIN(TestOutputRetry)
#include "tst_output_retry.moc"
