// The output viewer as a reader of HEC-1 output: its find bar (F3, Shift+F3, round the end),
// its scroll position when the same output is shown again, and printing that follows the
// carriage control in column 1.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "TestPlatform.h"
#include "ui/cardlist/FindBar.h"
#include "ui/run/Lister.h"
#include "ui/run/OutputView.h"

class TestOutputFind : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void findNextAndPreviousWrap();
    void findBarTakesRoomOnlyWhileShown();
    void sameOutputKeepsItsPlace();
    void printFollowsCarriageControl();

  private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    static QString pdfText(const QString& pdf, const QStringList& extra = {});

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestPlatform> m_tp;
    std::unique_ptr<Lister> m_v;
};

namespace {

const QByteArray kOutput =
    "1 HEC-1 INPUT\n"
    "  KK  SUB1\n"
    "0 RUNOFF SUMMARY\n"
    "  ERROR in card 3\n"
    "  no error here, but ERROR here\n";

}  // namespace

void TestOutputFind::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_tp = std::make_unique<TestPlatform>();
    m_v = std::make_unique<Lister>(m_tp->platform, nullptr);
    m_v->showNormal();
    m_v->resize(900, 600);
    qunsetenv("BRIMWELL_PRINT_PDF");
}

void TestOutputFind::cleanup() {
    m_v.reset();
    m_dir.reset();
}

void TestOutputFind::findNextAndPreviousWrap() {
    m_v->RichTextBox1->setBytes(kOutput);
    FindBar* bar = m_v->findChild<FindBar*>("FindBar");
    QVERIFY(bar && bar->isHidden());
    m_v->mFind->trigger();
    QVERIFY(bar->isVisible());
    QCOMPARE(m_v->mFindNext->shortcut(), QKeySequence(Qt::Key_F3));
    QCOMPARE(m_v->mFindPrevious->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    QTest::keyClicks(bar->FindText, "error");
    QTest::keyClick(bar->FindText, Qt::Key_Return);
    const auto selected = [&] {
        const OutputText::Pos a = m_v->RichTextBox1->selectionStart();
        return QStringLiteral("%1:%2 %3")
            .arg(a.line)
            .arg(a.index)
            .arg(m_v->RichTextBox1->selectedText());
    };
    QCOMPARE(selected(), QStringLiteral("3:2 ERROR"));  // case does not matter by default
    m_v->mFindNext->trigger();
    QCOMPARE(selected(), QStringLiteral("4:5 error"));
    m_v->mFindNext->trigger();
    QCOMPARE(selected(), QStringLiteral("4:21 ERROR"));
    QVERIFY(bar->FindNote->text().isEmpty());
    m_v->mFindNext->trigger();
    QCOMPARE(selected(), QStringLiteral("3:2 ERROR"));
    QCOMPARE(bar->FindNote->text(), QStringLiteral("Passed the end, continued at the top."));
    m_v->mFindPrevious->trigger();
    QCOMPARE(selected(), QStringLiteral("4:21 ERROR"));
    QCOMPARE(bar->FindNote->text(), QStringLiteral("Passed the top, continued at the end."));
    bar->MatchCase->setChecked(true);
    QTest::mouseClick(bar->FindNext, Qt::LeftButton);
    // Every "ERROR" is passed over now: round the end to the one "error".
    QCOMPARE(selected(), QStringLiteral("4:5 error"));
    QCOMPARE(bar->FindNote->text(), QStringLiteral("Passed the end, continued at the top."));
    bar->FindText->setText(QStringLiteral("FLOW"));
    m_v->mFindNext->trigger();
    QCOMPARE(bar->FindNote->text(), QStringLiteral("Not found."));
    QCOMPARE(selected(), QStringLiteral("4:5 error"));
}

void TestOutputFind::findBarTakesRoomOnlyWhileShown() {
    QByteArray text;
    for (int i = 0; i < 500; ++i) text += "  LINE " + QByteArray::number(i) + "\n";
    text += "  RUNOFF SUMMARY\n";
    m_v->RichTextBox1->setBytes(text);
    const QRect before = m_v->RichTextBox1->geometry();
    m_v->mFind->trigger();
    FindBar* bar = m_v->Find;
    QCOMPARE(m_v->RichTextBox1->geometry().top(), before.top());
    QCOMPARE(m_v->RichTextBox1->height(), before.height() - bar->height());
    QVERIFY(bar->geometry().top() >= m_v->RichTextBox1->geometry().bottom());
    QVERIFY(bar->geometry().bottom() < m_v->Command1->geometry().top());
    QTest::keyClicks(bar->FindText, "runoff summary");
    QTest::keyClick(bar->FindText, Qt::Key_Return);
    // Far down: scrolled so that the match is in sight.
    const qsizetype first = m_v->RichTextBox1->firstVisibleLine();
    QVERIFY(first <= 500 && 500 < first + m_v->RichTextBox1->visibleLineCount());
    QTest::keyClick(bar->FindText, Qt::Key_Escape);
    QVERIFY(bar->isHidden());
    QCOMPARE(m_v->RichTextBox1->geometry(), before);
}

void TestOutputFind::sameOutputKeepsItsPlace() {
    QByteArray text;
    for (int i = 0; i < 400; ++i) text += "  LINE " + QByteArray::number(i) + "\n";
    WriteBytes(path("RUN.out"), text);
    WriteBytes(path("OTHER.out"), text);
    QVERIFY(m_v->loadFile(path("RUN.out")));
    m_v->RichTextBox1->scrollToLine(250);
    QVERIFY(m_v->loadFile(path("RUN.out")));  // the next run's output, or View Output again
    QCOMPARE(m_v->RichTextBox1->firstVisibleLine(), 250);
    QVERIFY(m_v->loadFile(path("OTHER.out")));  // another file starts at its top
    QCOMPARE(m_v->RichTextBox1->firstVisibleLine(), 0);
    m_v->RichTextBox1->scrollToLine(300);
    WriteBytes(path("OTHER.out"), "  SHORT\n");  // shorter now: as far as it goes
    QVERIFY(m_v->loadFile(path("OTHER.out")));
    QCOMPARE(m_v->RichTextBox1->firstVisibleLine(), 0);
    QCOMPARE(m_v->RichTextBox1->toPlainText(), QStringLiteral("  SHORT"));
}

QString TestOutputFind::pdfText(const QString& pdf, const QStringList& extra) {
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty()) {
        QTest::qFail("pdftotext is missing (poppler-utils)", __FILE__, __LINE__);
        return {};
    }
    QProcess p;
    p.start(tool, extra + QStringList{QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

void TestOutputFind::printFollowsCarriageControl() {
    const QString pdf = path("print.pdf");
    qputenv("BRIMWELL_PRINT_PDF", QFile::encodeName(pdf));
    m_v->RichTextBox1->setBytes(
        "1PAGEONE\n"
        " ALPHA\n"
        "0BETA\n"
        "1PAGETWO\n"
        " GAMMA\n"
        "+      OVER\n"
        "1PAGETHREE\n"
        "PLAIN TEXT\n");
    m_v->Command2->click();
    QCOMPARE(m_tp->prompt.shown.size(), 0);
    const QString printed = pdfText(pdf);
    QStringList pages = printed.split(u'\f');
    if (pages.last().trimmed().isEmpty()) pages.removeLast();
    QCOMPARE(pages.size(), 3);  // a page for each "1", none empty before the first
    const auto lines = [](const QString& page) {
        QStringList out = page.split(u'\n');
        while (!out.isEmpty() && out.last().trimmed().isEmpty()) out.removeLast();
        return out;
    };
    // The control characters are not printed; "0" leaves an empty line before BETA.
    QCOMPARE(lines(pages[0]), (QStringList{"PAGEONE", "ALPHA", "", "BETA"}));
    // "+" prints on the line before: GAMMA and OVER share one line.
    QCOMPARE(lines(pages[1]), (QStringList{"PAGETWO", "GAMMA OVER"}));
    // A first character that is no control character is printed with the rest.
    QCOMPARE(lines(pages[2]), (QStringList{"PAGETHREE", "PLAIN TEXT"}));
}

QTEST_MAIN(TestOutputFind)
#include "tst_outputfind.moc"
