// The association lookup and the outside-program mapping against a scratch desktop: its own
// desktop entries, pointing at the stand-in editor, and its own mimeapps.list defaults.

#include <QtTest>

#include "OutsideFixture.h"
#include "TestPlatform.h"
#include "core/run/RunAssocProg.h"

namespace {

// Results and buffers to hand back, for the routine's own logic.
struct ScriptedAssociations : Associations {
    int result = Found;
    QByteArray program;  // copied into the buffer as it is (no NUL added)
    QStringList documents;
    int FindExecutable(const QString& document, const QString&, QByteArray& buffer) override {
        documents << document;
        // The smaller of the two sizes bounds the copy, so a program longer than the caller's
        // buffer is cut and a shorter one leaves the tail as the caller filled it.
        std::copy_n(program.constData(), qMin<qsizetype>(program.size(), buffer.size()),
                    buffer.data());
        return result;
    }
};

// Writes bytes to path, making missing parent folders first because QFile::open does not create
// them. The file is closed when f goes out of scope, so it is complete once the call returns.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // QVERIFY2 returns from this helper alone: the caller runs on after a failed open, though the
    // test is already marked as failed.
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

// A copy of the stand-in editor at exactly length characters of path.
QString EditorAtLength(const QString& root, int length) {
    const QString tail = QStringLiteral("/fake_editor");
    const QString base = root + QStringLiteral("/l") + QString::number(length) + u'/';
    // One filler folder of d's makes up the difference. With a root of 20 characters and length
    // 259, base takes 26 ("/l259/" adds 6) and tail 12, so 221 d's follow and 26 + 221 + 12 = 259.
    // The root has to be short enough to leave a positive count. The filler stays below the 255
    // bytes Linux file systems usually allow for one name.
    const QString path = base + QString(length - base.size() - tail.size(), u'd') + tail;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::copy(FakesDir() + tail, path);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

}  // namespace

// Shares one scratch desktop, built in initTestCase, among all tests. Cases with GioAssociations
// or DesktopOutsidePrograms go through its desktop entries; cases with ScriptedAssociations check
// how RunAssociatedProgram reads a result code and a buffer. Variables that choose an editor are
// removed again by the test that sets them, since later tests run in the same process.
class TestAssociations : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Set in initTestCase. m_gedit, m_long259 and m_long260 are copies of m_fake under other
    // paths; m_appFolder ends in a slash, so file names are appended to it directly.
    QString m_root, m_fake, m_gedit, m_long259, m_long260, m_appFolder;

    // Writes a desktop entry and returns its file name, so a call can stand directly as a value in
    // mimeapps.list. Text in extra brings its own newline.
    QString entry(const QString& name, const QString& exec, const QString& mime,
                  const QString& extra = {}) {
        WriteFile(m_root + QStringLiteral("/data/applications/") + name,
                  QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                 "MimeType=%3;\n%4")
                      .arg(name, exec, mime, extra)
                      .toUtf8());
        return name;
    }

  private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path();
        m_fake = FakesDir() + QStringLiteral("/fake_editor");
        QVERIFY2(QFileInfo(m_fake).isExecutable(), qPrintable(m_fake));
        m_gedit = m_root + QStringLiteral("/bin/gedit");
        QDir().mkpath(m_root + QStringLiteral("/bin"));
        // The file name gedit matters: the wait flag goes by the program's name, so this copy gets
        // --wait where m_fake gets none.
        QVERIFY(QFile::copy(m_fake, m_gedit));
        m_long259 = EditorAtLength(m_root, 259);
        m_long260 = EditorAtLength(m_root, 260);
        // EditorAtLength counts QString characters while the lookup buffer holds bytes. The two
        // differ if the temporary folder's path has characters beyond ASCII, which would move the
        // cases off the 259/260 boundary.
        QCOMPARE(QFile::encodeName(m_long259).size(), 259);
        QCOMPARE(QFile::encodeName(m_long260).size(), 260);

        const QString mimeapps =
            QStringLiteral(
                "[Default Applications]\napplication/pdf=%1\ntext/plain=%2\n"
                "text/x-csrc=%3\ntext/x-chdr=%4\napplication/rtf=%5\n")
                .arg(
                    entry(QStringLiteral("bw-viewer.desktop"), m_fake + QStringLiteral(" %f"),
                          QStringLiteral("application/pdf")),
                    entry(QStringLiteral("bw-gedit.desktop"), m_gedit + QStringLiteral(" %U"),
                          QStringLiteral("text/plain"), QStringLiteral("Categories=TextEditor;\n")),
                    entry(QStringLiteral("bw-long259.desktop"), m_long259 + QStringLiteral(" %f"),
                          QStringLiteral("text/x-csrc")),
                    entry(QStringLiteral("bw-long260.desktop"), m_long260 + QStringLiteral(" %f"),
                          QStringLiteral("text/x-chdr")),
                    entry(QStringLiteral("bw-office.desktop"),
                          m_fake + QStringLiteral(" --office %U"),
                          QStringLiteral("application/rtf"),
                          QStringLiteral("Categories=Office;WordProcessor;\n")));
        WriteFile(m_root + QStringLiteral("/config/mimeapps.list"), mimeapps.toUtf8());
        // Before anything asks GIO: it reads these once.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root + QStringLiteral("/data")));
        // The system's MIME database is still needed to turn .pdf or .c into a type; the scratch
        // entries in XDG_DATA_HOME take precedence over installed ones.
        qputenv("XDG_DATA_DIRS", "/usr/share");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root + QStringLiteral("/config")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_root + QStringLiteral("/etc")));

        // An application folder with a dot in it, holding the documents.
        m_appFolder = m_root + QStringLiteral("/app.d/");
        WriteFile(m_appFolder + QStringLiteral("manual.pdf"), "%PDF-1.4\n%%EOF\n");
        // The length is given because the data starts with a NUL; without it QByteArray would stop
        // there and be empty. reportsFailures counts on these bytes being
        // application/octet-stream.
        WriteFile(m_appFolder + QStringLiteral("blob.bwz"), QByteArray("\x00\x01\x02\xff\xfe", 5));
        WriteFile(m_appFolder + QStringLiteral("prog.c"), "int main(void) { return 0; }\n");
        WriteFile(m_appFolder + QStringLiteral("prog.h"), "int f(void);\n");
        WriteFile(m_appFolder + QStringLiteral("notes.rtf"), "{\\rtf1\\ansi Notes\\par}\n");
        WriteFile(m_appFolder + QStringLiteral("RUN1.OUT"), "1 HEC-1 output\n");
    }

    void findsTheProgram() {
        GioAssociations assoc;
        // Blanks mark which bytes the lookup wrote: the checks below expect the path, one NUL and
        // then a blank still in place.
        QByteArray buffer(Associations::kBufferSize, ' ');
        const int r = assoc.FindExecutable(m_appFolder + QStringLiteral("manual.pdf"), {}, buffer);
        QVERIFY(r >= 32);
        QCOMPARE(buffer.size(), Associations::kBufferSize);
        const QByteArray path = QFile::encodeName(m_fake);
        QCOMPARE(buffer.left(path.size()), path);
        QCOMPARE(buffer.at(path.size()), '\0');
        QCOMPARE(buffer.at(path.size() + 1), ' ');  // the rest as it was
    }

    void reportsFailures_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("result");
        QTest::newRow("no association") << "blob.bwz" << 31;
        // 2 and 3 differ by the folder: m_appFolder exists without hec1user.pdf, whereas gone was
        // never created.
        QTest::newRow("missing file") << "hec1user.pdf" << 2;
        QTest::newRow("missing folder") << "gone/hec1user.pdf" << 3;
    }
    void reportsFailures() {
        QFETCH(QString, document);
        QFETCH(int, result);
        if (result == 31)  // nothing on this machine may claim arbitrary bytes
            QVERIFY(DefaultAppForType(QStringLiteral("application/octet-stream")).words.isEmpty());
        GioAssociations assoc;
        QByteArray buffer(Associations::kBufferSize, ' ');
        QCOMPARE(assoc.FindExecutable(m_appFolder + document, {}, buffer), result);
        QCOMPARE(buffer, QByteArray(Associations::kBufferSize, ' '));
    }

    void relativeNamesUseTheDirectory() {
        GioAssociations assoc;
        QByteArray buffer(Associations::kBufferSize, ' ');
        QVERIFY(assoc.FindExecutable(QStringLiteral("manual.pdf"), m_appFolder, buffer) >= 32);
    }

    // The manual command's road: the quoted path, the lookup, the program started on the name.
    void opensTheDocument_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("program");  // empty: nothing may start
        QTest::addColumn<QString>("message");  // empty: nothing may be shown
        QTest::addColumn<QString>("title");
        const QString pdf = QStringLiteral("Program associated with extension of .pdf");
        QTest::newRow("association") << "manual.pdf" << m_fake << ""
                                     << "";
        QTest::newRow("no association") << "blob.bwz"
                                        << ""
                                        << "Error: No program association exists for"
                                        << "Program associated with extension of .bwz";
        // The title's extension has to come from the last dot: counted from the dot in app.d it
        // would read ".d/h" instead of ".pdf".
        QTest::newRow("missing document, dotted folder") << "hec1user.pdf"
                                                         << ""
                                                         << "Error: Cannot find file" << pdf;
        QTest::newRow("missing folder") << "gone/hec1user.pdf"
                                        << ""
                                        << "Error: Path not found" << pdf;
        // This row and the next pin down the limit: a program path of 259 bytes is started, one of
        // 260 leaves no room for the NUL and ends in a message with nothing started.
        QTest::newRow("program path of 259") << "prog.c" << m_long259 << ""
                                             << "";
        // The document is passed in quotes and the title takes up to four characters from the last
        // dot. For manual.pdf" that is .pdf, which cuts the quote off; for prog.h" only three
        // characters are left, so the quote stays in the title.
        QTest::newRow("program path fills the buffer")
            << "prog.h"
            << ""
            << "Error: The associated program's path is too long"
            << "Program associated with extension of .h\"";  // four characters from the dot
    }
    void opensTheDocument() {
        QFETCH(QString, file);
        QFETCH(QString, program);
        QFETCH(QString, message);
        QFETCH(QString, title);
        TestPlatform tp;
        RecordingRunner runner;
        tp.platform.processes = &runner;
        const QString document = u'"' + m_appFolder + file + u'"';
        RunAssociatedProgram(tp.platform, nullptr, document, 3, nullptr);
        if (program.isEmpty()) {
            QVERIFY(runner.calls.isEmpty());
        } else {
            QCOMPARE(runner.calls.size(), 1);
            QCOMPARE(runner.calls[0].wait, false);
            QCOMPARE(runner.calls[0].program, program);
            // The quotes come off before the program gets the name, while the message further down
            // shows the document with them.
            QCOMPARE(runner.calls[0].args, QStringList{m_appFolder + file});
        }
        if (message.isEmpty()) {
            QVERIFY(tp.prompt.shown.isEmpty());
        } else {
            QCOMPARE(tp.prompt.shown.size(), 1);
            QCOMPARE(tp.prompt.shown[0].text, message + u'\n' + document);
            QCOMPARE(tp.prompt.shown[0].title, title);
            QCOMPARE(tp.prompt.shown[0].buttons, Prompt::Buttons::Ok);
        }
    }

    // The started program really gets the document, blanks and all, as one argument.
    void startedProgramGetsTheName() {
        // Blanks, a semicolon and $( ) would be split or expanded if a shell command line were
        // built on the way; the log must show the name unchanged.
        const QString folder = m_root + QStringLiteral("/My Manuals $(x);/");
        WriteFile(folder + QStringLiteral("hec1user.pdf"), "%PDF-1.4\n");
        const QString log = m_root + QStringLiteral("/viewer.log");
        qputenv("FAKE_EDITOR_LOG", QFile::encodeName(log));
        TestPlatform tp;
        RunAssociatedProgram(tp.platform, nullptr,
                             u'"' + folder + QStringLiteral("hec1user.pdf") + u'"');
        // The call does not wait for the program, so the log is polled until one start has been
        // written.
        QTRY_COMPARE(ReadEditorLog(log).size(), 1);
        QCOMPARE(ReadEditorLog(log)[0], QStringList{folder + QStringLiteral("hec1user.pdf")});
        QVERIFY(tp.prompt.shown.isEmpty());
        qunsetenv("FAKE_EDITOR_LOG");
    }

    void readsResults_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<QString>("program");    // started; empty: none
        // Null and empty differ here: QString() expects no message, "" expects one whose first
        // line is empty, as for the unlisted failure 5.
        QTest::addColumn<QString>("firstLine");  // of the message; null: none shown
        QTest::newRow("bad format") << 11 << QByteArray() << ""
                                    << "Error: Bad format";
        QTest::newRow("unlisted failure") << 5 << QByteArray() << ""
                                          << "";
        // The path ends at the first NUL: of these 18 bytes the first 13 are the program and junk
        // is dropped.
        QTest::newRow("path and NUL")
            << 42 << QByteArray("/usr/bin/view\0junk", 18) << "/usr/bin/view" << QString();
        QTest::newRow("windows program")
            << 33 << QByteArray("C:\\Apps\\VIEW.EXE\0\0", 18) << "C:\\Apps\\VIEW.EXE" << QString();
        // The .exe in a folder name does not end the path; the NUL after b does, and c is left
        // out.
        QTest::newRow("NUL inside .exe name")
            << 42 << QByteArray("/o/a.exe/b\0c\0", 13) << "/o/a.exe/b" << QString();
        // 42 reports success, but without a NUL the path's end is unknown, so it is treated as too
        // long and nothing is started.
        QTest::newRow("full buffer") << 42 << QByteArray(Associations::kBufferSize, 'x') << ""
                                     << "Error: The associated program's path is too long";
    }
    void readsResults() {
        QFETCH(int, result);
        QFETCH(QByteArray, buffer);
        QFETCH(QString, program);
        QFETCH(QString, firstLine);
        TestPlatform tp;
        RecordingRunner runner;
        ScriptedAssociations assoc;
        assoc.result = result;
        assoc.program = buffer;
        tp.platform.processes = &runner;
        tp.platform.associations = &assoc;
        RunAssociatedProgram(tp.platform, nullptr, QStringLiteral("\"/a.b/c d/hec1user.pdf\""));
        QCOMPARE(assoc.documents, QStringList{QStringLiteral("/a.b/c d/hec1user.pdf")});
        QCOMPARE(runner.calls.size(), program.isEmpty() ? 0 : 1);
        if (!program.isEmpty()) QCOMPARE(runner.calls[0].program, program);
        QCOMPARE(tp.prompt.shown.size(), firstLine.isNull() ? 0 : 1);
        if (!firstLine.isNull())
            QCOMPARE(tp.prompt.shown[0].text,
                     firstLine + QStringLiteral("\n\"/a.b/c d/hec1user.pdf\""));
    }

    // With an error string given, it receives the program path on success or the message without
    // the document's name on a listed failure, and the prompt stays silent.
    void givenErrorTextTakesTheResult_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("found") << 42 << "/usr/bin/view";
        QTest::newRow("no association") << 31 << "Error: No program association exists for";
        // 8 has no text, so the string keeps what the caller had in it, unlike the prompt case,
        // which shows an empty line.
        QTest::newRow("unlisted failure keeps it") << 8 << "as before";
    }
    void givenErrorTextTakesTheResult() {
        QFETCH(int, result);
        QFETCH(QString, text);
        TestPlatform tp;
        RecordingRunner runner;
        ScriptedAssociations assoc;
        assoc.result = result;
        assoc.program = QByteArray("/usr/bin/view\0", 14);
        tp.platform.processes = &runner;
        tp.platform.associations = &assoc;
        QString error = QStringLiteral("as before");
        RunAssociatedProgram(tp.platform, nullptr, QStringLiteral("/x/y.pdf"), 3, &error);
        QCOMPARE(error, text);
        QVERIFY(tp.prompt.shown.isEmpty());
        QCOMPARE(runner.calls.size(), result >= 32 ? 1 : 0);
    }

    // The extension is at most four characters from the last dot, dot included, looked for in the
    // file name alone.
    void titleExtension_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("extension");
        QTest::newRow("quoted, dotted folder") << "\"/opt/brim.d/hec1user.pdf\""
                                               << ".pdf";
        QTest::newRow("no dot in the name") << "/opt/brim.d/readme"
                                            << "";
        QTest::newRow("last dot") << "/x/run.tar.gz"
                                  << ".gz";
        QTest::newRow("four characters") << "/x/run.longer"
                                         << ".lon";
        QTest::newRow("dot at the end") << "/x/run."
                                        << ".";
    }
    void titleExtension() {
        QFETCH(QString, document);
        QFETCH(QString, extension);
        QCOMPARE(RunAssocProg::TitleExtension(document), extension);
    }

    void mapsOutsidePrograms_data() {
        QTest::addColumn<int>("program");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("env");    // NAME=value pairs for this case
        QTest::addColumn<QStringList>("words");  // program and arguments
        const int edit = int(OutsidePrograms::Program::EditCom);
        const int notepad = int(OutsidePrograms::Program::Notepad);
        const int write = int(OutsidePrograms::Program::Write);
        const QString f = QStringLiteral("/r/My Run;$(rm).dat");
        // VISUAL wins over EDITOR. Its value is split into words, and the whole runs inside xterm
        // -e.
        QTest::newRow("Edit.com with VISUAL")
            << edit << f << QStringList{"VISUAL=vi -n", "EDITOR=nano"}
            << QStringList{"xterm", "-e", "vi", "-n", f};
        QTest::newRow("Edit.com with EDITOR")
            << edit << f << QStringList{"EDITOR=nano"} << QStringList{"xterm", "-e", "nano", f};
        QTest::newRow("Edit.com by default")
            << edit << f << QStringList{} << QStringList{"xterm", "-e", "editor", f};
        // An override comes before VISUAL and runs without xterm; the quotes keep the blank inside
        // the program's path.
        QTest::newRow("Edit.com overridden")
            << edit << f << QStringList{"BRIMWELL_EDIT_COM=\"/opt/my ed\" -x", "VISUAL=vi"}
            << QStringList{"/opt/my ed", "-x", f};
        // The default for text/plain is the gedit copy. Its %U gives way to the file and --wait
        // goes in ahead of it.
        QTest::newRow("Notepad is the desktop's, told to wait")
            << notepad << f << QStringList{} << QStringList{m_gedit, "--wait", f};
        // waitFlags expects --block for a plain kate; with an override of kate -b the words stay
        // as given.
        QTest::newRow("Notepad overridden")
            << notepad << f << QStringList{"BRIMWELL_NOTEPAD=kate -b"}
            << QStringList{"kate", "-b", f};
        // The document's own type picks the entry: application/rtf leads to bw-office.desktop,
        // whose --office option is kept before the file.
        QTest::newRow("write is the desktop's word processor")
            << write << m_appFolder + "notes.rtf" << QStringList{}
            << QStringList{m_fake, "--office", m_appFolder + "notes.rtf"};
        QTest::newRow("write overridden")
            << write << m_appFolder + "notes.rtf" << QStringList{"BRIMWELL_WRITE=abiword"}
            << QStringList{"abiword", m_appFolder + "notes.rtf"};
    }
    void mapsOutsidePrograms() {
        QFETCH(int, program);
        QFETCH(QString, file);
        QFETCH(QStringList, env);
        QFETCH(QStringList, words);
        const char* vars[] = {"VISUAL", "EDITOR", "BRIMWELL_EDIT_COM", "BRIMWELL_NOTEPAD",
                              "BRIMWELL_WRITE"};
        // Cleared first, as a VISUAL or EDITOR of whoever runs the tests would otherwise decide
        // the default rows.
        for (const char* v : vars) qunsetenv(v);
        for (const QString& e : env) {
            const qsizetype eq = e.indexOf(u'=');
            qputenv(e.left(eq).toLatin1().constData(), e.mid(eq + 1).toUtf8());
        }
        DesktopOutsidePrograms programs;
        const OutsidePrograms::Launch l =
            programs.resolve({OutsidePrograms::Program(program), QString(), file});
        // Done before the checks, because a failing one returns at once and would leave the
        // variables to the next test.
        for (const char* v : vars) qunsetenv(v);
        QVERIFY2(l.ok(), qPrintable(l.error));
        QCOMPARE(QStringList{l.program} + l.args, words);
    }

    // Editors that would hand the file to a window already open get the flag that makes
    // them stay until the user closes the file.
    void waitFlags_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("told");
        const QString f = QStringLiteral("/r/run.dat");
        // The editor is recognised by file name, with or without a folder in front, and the flag
        // goes between program and file.
        QTest::newRow("gedit") << QStringList{"/usr/bin/gedit", f}
                               << QStringList{"/usr/bin/gedit", "--wait", f};
        QTest::newRow("kate") << QStringList{"kate", f} << QStringList{"kate", "--block", f};
        QTest::newRow("kwrite") << QStringList{"kwrite", f} << QStringList{"kwrite", "--block", f};
        QTest::newRow("gnome-text-editor") << QStringList{"gnome-text-editor", f}
                                           << QStringList{"gnome-text-editor", "--standalone", f};
        QTest::newRow("geany") << QStringList{"geany", f} << QStringList{"geany", "-i", f};
        QTest::newRow("code") << QStringList{"code", f} << QStringList{"code", "--wait", f};
        QTest::newRow("codium") << QStringList{"codium", f} << QStringList{"codium", "--wait", f};
        QTest::newRow("mousepad") << QStringList{"mousepad", f}
                                  << QStringList{"mousepad", "--disable-server", f};
        QTest::newRow("flag given already")
            << QStringList{"gedit", "--wait", f} << QStringList{"gedit", "--wait", f};
        QTest::newRow("an editor of its own process")
            << QStringList{"leafpad", f} << QStringList{"leafpad", f};
    }
    void waitFlags() {
        QFETCH(QStringList, words);
        QFETCH(QStringList, told);
        QCOMPARE(OutsidePrograms::WithWaitFlag(words), told);
    }

    // A text editor opens output files but is no word processor for their keys.
    void writeSkipsTextEditors() {
        qunsetenv("BRIMWELL_WRITE");
        DesktopOutsidePrograms programs;
        // By content this is plain text, whose default here is the gedit copy with
        // Categories=TextEditor. Write has to pass that over.
        const QString out = m_appFolder + QStringLiteral("RUN1.OUT");
        const OutsidePrograms::Launch l =
            programs.resolve({OutsidePrograms::Program::Write, QString(), out});
        QVERIFY(l.program != m_gedit);
        // The outcome depends on the machine: with libreoffice on the PATH it is chosen with
        // --writer, otherwise resolve fails with an error that names LibreOffice.
        const QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
        if (office.isEmpty()) {
            QVERIFY(!l.ok());
            QVERIFY(l.error.contains(QStringLiteral("LibreOffice")));
        } else {
            QCOMPARE(QStringList{l.program} + l.args, (QStringList{office, "--writer", out}));
        }
    }

    // An override whose quote is never closed is an error that names the variable; resolve does
    // not fall back to the desktop's text editor, which the scratch entries would offer.
    void overrideWithOpenQuoteIsRefused() {
        qputenv("BRIMWELL_NOTEPAD", "\"/opt/ed");
        DesktopOutsidePrograms programs;
        const OutsidePrograms::Launch l =
            programs.resolve({OutsidePrograms::Program::Notepad, QString(), QStringLiteral("/a")});
        qunsetenv("BRIMWELL_NOTEPAD");
        QVERIFY(!l.ok());
        QVERIFY(l.error.contains(QStringLiteral("BRIMWELL_NOTEPAD")));
    }
};

QTEST_GUILESS_MAIN(TestAssociations)
#include "tst_associations.moc"
