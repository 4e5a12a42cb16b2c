// The deck session without a window: opening, reloading and saving with their outcomes and
// the questions asked through the prompt, what a journal left offered on opening, and what
// may be done while an outside editor holds the deck or a run is in progress.

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "ScriptedPrompt.h"
#include "TestFiles.h"
#include "core/document/Deck.h"
#include "core/session/DeckSession.h"
#include "core/undo/DeckUndo.h"
#include "core/undo/RecoveryJournal.h"

namespace {

const QByteArray kDeck = "ID  DAM\r\nKK  A\r\nZZ\r\n";

// Stands in for HEC-1: records what the session said while it ran, writes an output.
struct StateAtRun : ProcessRunner {
    DeckSession* session = nullptr;
    bool mayRun = true, hec1Running = false;
    Outcome runAndWait(const QString&, const QStringList& args, const QString& dir) override {
        mayRun = session->mayRun();
        hec1Running = session->hec1Running();
        for (const QString& a : args)
            if (a.startsWith("OUTPUT=")) WriteBytes(QDir(dir).filePath(a.mid(7)), "output");
        Outcome o;
        o.started = true;
        o.exitCode = 0;
        return o;
    }
    Outcome startDetached(const QString&, const QStringList&, const QString&) override {
        return {};
    }
    Outcome runInJobFolder(const Hec1Program&, const QString&) override { return {}; }
};

// Replaces a file with other bytes when it is first asked a question, as a save from another
// program would: the new file renamed over the name.
struct ReplacingPrompt : ScriptedPrompt {
    QString file;
    QByteArray bytes;
    Answer message(QWidget* w, const QString& text, const QString& title, Buttons b,
                   Icon i) override {
        if (!file.isEmpty()) {
            const QString name = std::exchange(file, {});
            WriteBytes(name + QStringLiteral(".new"), bytes);
            QFile::remove(name);
            QFile::rename(name + QStringLiteral(".new"), name);
        }
        return ScriptedPrompt::message(w, text, title, b, i);
    }
};

}  // namespace

class TestDeckSession : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void openThenReloadAfterAnEditor();
    void readOutcomes_data();
    void readOutcomes();
    void saveAndSaveAs();
    void blankFreeNameOfAnotherFile();
    void journalOfferedOnOpening_data();
    void journalOfferedOnOpening();
    void journalNamesTheBytesRead();
    void whatMayBeDone();

  private:
    QString path(const QString& name) const { return m_tmp->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<DeckSession> m_session;
};

void TestDeckSession::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    m_prompt = std::make_unique<ScriptedPrompt>();
    m_session = std::make_unique<DeckSession>(*m_prompt, nullptr);
}

void TestDeckSession::cleanup() {
    if (m_session) m_session->journal().stop();
    m_session.reset();
    QCOMPARE(m_prompt->unexpected, 0);
    m_tmp.reset();
}

void TestDeckSession::openThenReloadAfterAnEditor() {
    WriteBytes(path("dam.dat"), kDeck);
    Deck& deck = m_session->deck();
    QSignalSpy shown(m_session.get(), &DeckSession::linesToShow);
    QCOMPARE(m_session->open(path("dam.dat")), DeckSession::LoadStatus::Loaded);
    QCOMPARE(deck.lines(), (QStringList{"ID  DAM", "KK  A", "ZZ"}));
    QCOMPARE(deck.fileName(), path("dam.dat"));
    QVERIFY(!deck.isChanged());
    QCOMPARE(shown.count(), 1);
    QVERIFY(!m_session->undo().canUndo());
    QVERIFY(m_session->journal().isActive());

    // An outside editor changed the second line: one step, and the lines are the file's.
    deck.replaceLine(0, QStringLiteral("ID  TYPED"));
    WriteBytes(path("dam.dat"), "ID  DAM\r\nKK  B\r\nZZ\r\n");
    QCOMPARE(m_session->reload(path("dam.dat")), DeckSession::LoadStatus::Loaded);
    QCOMPARE(deck.lines(), (QStringList{"ID  DAM", "KK  B", "ZZ"}));
    QVERIFY(!deck.isChanged());
    QCOMPARE(m_session->undo().undoText(), QStringLiteral("Undo reload after outside editor"));
    QCOMPARE(m_session->undo().stack().count(), 2);
    // Undoing the reload leaves the file's state: the flag says so.
    m_session->undo().undo();
    QCOMPARE(deck.lines(), (QStringList{"ID  TYPED", "KK  A", "ZZ"}));
    QVERIFY(deck.isChanged());
    m_session->undo().redo();
    QVERIFY(!deck.isChanged());
}

// Whatever cannot be read leaves the deck as it was, and says so; a missing name starts empty.
void TestDeckSession::readOutcomes_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("name");  // the deck's name afterwards, relative to the folder
    QTest::addColumn<QString>("said");
    const QStringList before{"KK  OLD"};
    QTest::newRow("a deck") << "file" << int(DeckSession::LoadStatus::Loaded)
                            << QStringList{"ID  DAM", "KK  A", "ZZ"} << "x.dat"
                            << "";
    QTest::newRow("missing") << "missing" << int(DeckSession::LoadStatus::NotFound) << QStringList{}
                             << "x.dat"
                             << "";
    QTest::newRow("a folder") << "folder" << int(DeckSession::LoadStatus::Failed) << before
                              << "old.dat"
                              << "could not be read";
}

void TestDeckSession::readOutcomes() {
    QFETCH(QString, what);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    QFETCH(QString, name);
    QFETCH(QString, said);
    Deck& deck = m_session->deck();
    deck.setLines({"KK  OLD"});
    deck.setFileName(path("old.dat"));
    if (what == "file") WriteBytes(path("x.dat"), kDeck);
    if (what == "folder") QVERIFY(QDir().mkdir(path("x.dat")));
    if (!said.isEmpty()) m_prompt->answers.push_back(Prompt::Answer::Ok);
    QCOMPARE(int(m_session->open(path("x.dat"))), status);
    QCOMPARE(deck.lines(), lines);
    QCOMPARE(deck.fileName(), path(name));
    QCOMPARE(m_prompt->shown.size(), said.isEmpty() ? 0 : 1);
    if (!said.isEmpty()) QVERIFY(m_prompt->shown[0].text.contains(said));
}

void TestDeckSession::saveAndSaveAs() {
    WriteBytes(path("my dam.dat"), kDeck);
    Deck& deck = m_session->deck();
    QCOMPARE(m_session->open(path("my dam.dat")), DeckSession::LoadStatus::Loaded);
    deck.replaceLine(1, QStringLiteral("KK  B"));
    // Save: blank-free name, the old file kept, the saved point here.
    QVERIFY(m_session->save());
    QCOMPARE(deck.fileName(), path("my_dam.dat"));
    QCOMPARE(ReadBytes(path("my_dam.dat")), QByteArray("ID  DAM\r\nKK  B\r\nZZ\r\n"));
    QCOMPARE(ReadBytes(path("my dam.bak")), kDeck);
    QVERIFY(!deck.isChanged());
    QCOMPARE(m_session->undo().stack().cleanIndex(), 1);

    // A Save As that fails is said and changes nothing; one that works renames the deck.
    deck.replaceLine(1, QStringLiteral("KK  C"));
    QVERIFY(QDir().mkdir(path("taken.dat")));
    m_prompt->answers.push_back(Prompt::Answer::Ok);
    QVERIFY(!m_session->saveAs(path("taken.dat")));
    QCOMPARE(m_prompt->shown.size(), 1);
    QVERIFY(m_prompt->shown[0].text.contains(path("taken.dat")));
    QCOMPARE(deck.fileName(), path("my_dam.dat"));
    QVERIFY(deck.isChanged());
    QVERIFY(m_session->saveAs(path("other.dat")));
    QCOMPARE(deck.fileName(), path("other.dat"));
    QVERIFY(!deck.isChanged());
    QCOMPARE(ReadBytes(path("other.dat")), QByteArray("ID  DAM\r\nKK  C\r\nZZ\r\n"));
    // A copy leaves the deck its name.
    QString copy = path("copy one.dat");
    QVERIFY(m_session->saveCopy(copy));
    QCOMPARE(copy, path("copy_one.dat"));
    QCOMPARE(deck.fileName(), path("other.dat"));
}

// "my dam.dat" is saved as my_dam.dat: another deck already there is written over only when
// the user says so, and its backup is kept.
void TestDeckSession::blankFreeNameOfAnotherFile() {
    const QByteArray other = "ID  OTHER\r\nZZ\r\n";
    WriteBytes(path("my dam.dat"), kDeck);
    WriteBytes(path("my_dam.dat"), other);
    Deck& deck = m_session->deck();
    QCOMPARE(m_session->open(path("my dam.dat")), DeckSession::LoadStatus::Loaded);
    deck.replaceLine(1, QStringLiteral("KK  B"));

    m_prompt->answers.push_back(Prompt::Answer::No);
    QVERIFY(!m_session->save());
    QCOMPARE(m_prompt->shown.size(), 1);
    QVERIFY2(m_prompt->shown[0].text.startsWith("my_dam.dat already exists.") &&
                 m_prompt->shown[0].text.contains("kept as my_dam.bak"),
             qPrintable(m_prompt->shown[0].text));
    QCOMPARE(ReadBytes(path("my_dam.dat")), other);
    QCOMPARE(deck.fileName(), path("my dam.dat"));
    QVERIFY(deck.isChanged());

    // Save As and a copy ask too; Yes writes, the other deck kept as its backup.
    QString copy = path("my dam.dat");
    m_prompt->answers.push_back(Prompt::Answer::No);
    QVERIFY(!m_session->saveCopy(copy));
    m_prompt->answers.push_back(Prompt::Answer::Yes);
    QVERIFY(m_session->saveAs(path("my dam.dat")));
    QCOMPARE(m_prompt->shown.size(), 3);
    QCOMPARE(deck.fileName(), path("my_dam.dat"));
    QCOMPARE(ReadBytes(path("my_dam.dat")), QByteArray("ID  DAM\r\nKK  B\r\nZZ\r\n"));
    QCOMPARE(ReadBytes(path("my_dam.bak")), other);
    QCOMPARE(ReadBytes(path("my dam.bak")), kDeck);
    // Saving again under the blank-free name is the deck's own file: no question.
    deck.replaceLine(1, QStringLiteral("KK  C"));
    QVERIFY(m_session->save());
    QCOMPARE(m_prompt->shown.size(), 3);
}

// A session that ended without saving left a journal; the next one opening the deck offers it.
void TestDeckSession::journalOfferedOnOpening_data() {
    QTest::addColumn<bool>("restore");
    QTest::newRow("restored") << true;
    QTest::newRow("declined") << false;
}

void TestDeckSession::journalOfferedOnOpening() {
    QFETCH(bool, restore);
    WriteBytes(path("dam.dat"), kDeck);
    {
        ScriptedPrompt prompt;
        DeckSession crashed(prompt, nullptr);
        QCOMPARE(crashed.open(path("dam.dat")), DeckSession::LoadStatus::Loaded);
        crashed.deck().replaceLine(1, QStringLiteral("KK  LOST"));
        QVERIFY(QFileInfo::exists(crashed.journal().journalPath()));
    }  // gone without a save or an Exit: the journal stays
    m_prompt->answers.push_back(restore ? Prompt::Answer::Yes : Prompt::Answer::No);
    QCOMPARE(m_session->open(path("dam.dat")), DeckSession::LoadStatus::Loaded);
    QCOMPARE(m_prompt->shown.size(), 1);
    QVERIFY2(m_prompt->shown[0].text.contains("Restore them?"),
             qPrintable(m_prompt->shown[0].text));
    const Deck& deck = m_session->deck();
    QCOMPARE(deck.line(1), restore ? QString("KK  LOST") : QString("KK  A"));
    QCOMPARE(deck.isChanged(), restore);
    QCOMPARE(m_session->undo().canUndo(), restore);
    QCOMPARE(ReadBytes(path("dam.dat")), kDeck);  // the file itself is not touched
    QVERIFY(m_session->journal().isActive());
}

// The journal is made against the bytes the deck was read from, also when the file is replaced
// between the read and the journal's start (here while a question is open): its changes are
// never offered for lines they were not made on.
void TestDeckSession::journalNamesTheBytesRead() {
    const QString deckPath = path("dam.dat");
    WriteBytes(deckPath, kDeck);
    const QDateTime dayOld = QDateTime::currentDateTime().addDays(-1);
    {
        QFile f(deckPath);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(dayOld, QFileDevice::FileModificationTime));
    }
    {
        ScriptedPrompt prompt;
        DeckSession crashed(prompt, nullptr);
        QCOMPARE(crashed.open(deckPath), DeckSession::LoadStatus::Loaded);
        crashed.deck().replaceLine(1, QStringLiteral("KK  LOST"));
    }  // a journal stays, so that opening asks
    const QByteArray other = "ID  OTHER\r\nKK  B\r\nKK  C\r\nZZ\r\n";
    ReplacingPrompt prompt;
    prompt.file = deckPath;
    prompt.bytes = other;
    prompt.answers.push_back(Prompt::Answer::No);
    DeckSession session(prompt, nullptr);
    QCOMPARE(session.open(deckPath), DeckSession::LoadStatus::Loaded);
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(ReadBytes(deckPath), other);
    QCOMPARE(session.deck().fileBytes(), kDeck);  // what was read
    session.deck().replaceLine(1, QStringLiteral("KK  NEW"));

    const RecoveryJournal::Found found = RecoveryJournal::Look(deckPath);
    QVERIFY(found.contents.headerOk);
    QVERIFY(found.contents.base.sameContent(FileIdentity::OfBytes(kDeck, 0)));
    QVERIFY(!found.contents.base.sameContent(FileIdentity::OfFile(deckPath)));
    // And its time is the file's that was read, a day older than the one put in its place.
    QCOMPARE(found.contents.base.mtimeMs, dayOld.toMSecsSinceEpoch());
    session.journal().stop();
    QCOMPARE(prompt.unexpected, 0);
}

void TestDeckSession::whatMayBeDone() {
    QVERIFY(m_session->mayChangeDeck() && m_session->mayRun());
    QSignalSpy state(m_session.get(), &DeckSession::stateChanged);
    m_session->setEditorHasDeck(true);
    QVERIFY(!m_session->mayChangeDeck() && !m_session->mayRun());
    m_session->setEditorHasDeck(false);
    QCOMPARE(state.count(), 2);

    WriteBytes(path("dam.dat"), kDeck);
    QCOMPARE(m_session->open(path("dam.dat")), DeckSession::LoadStatus::Loaded);
    StateAtRun hec1;
    hec1.session = m_session.get();
    SaveAndRunJob job(m_session->deck(), hec1, [] {
        Hec1Program p;
        p.program = QStringLiteral("/opt/hec1/hec1");
        return p;
    });
    bool runningAfter = true;
    {
        DeckSession::Run run(*m_session);
        QVERIFY(!m_session->mayRun());
        QVERIFY(m_session->mayChangeDeck());
        SaveAndRunJob::Hooks hooks;
        hooks.hec1Ended = [&] { runningAfter = m_session->hec1Running(); };
        QCOMPARE(run.run(job, hooks), SaveAndRunJob::Outcome::Ran);
        QVERIFY(!m_session->mayRun());  // still in progress until it ends or goes
        run.end();
        QVERIFY(m_session->mayRun());
    }
    QVERIFY(!hec1.mayRun && hec1.hec1Running);
    QVERIFY(!runningAfter);
    QVERIFY(m_session->mayRun() && !m_session->hec1Running());
}

QTEST_GUILESS_MAIN(TestDeckSession)
#include "tst_decksession.moc"
