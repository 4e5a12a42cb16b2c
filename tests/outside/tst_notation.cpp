// The keystroke notation and the Exec-line splitting: pure text in, keys or words out.

#include <QtTest>

#include "core/util/ExecLine.h"
#include "core/util/KeyNotation.h"

using namespace KeyNotation;

// Rows give a notation and the keys or words expected from it. Describe turns parsed keys back
// into text, with named or modified keys in angle brackets and S, C and A for Shift, Control and
// Alt, so expected values can be read as strings.
class TestNotation : public QObject {
    Q_OBJECT
  private slots:
    void parses_data() {
        QTest::addColumn<QString>("notation");
        QTest::addColumn<QString>("keys");
        QTest::newRow("plain") << "abc 7"
                               << "abc 7";
        QTest::newRow("alt letter") << "%el"
                                    << "<A-e>l";
        QTest::newRow("font string") << "%ofcourier new{tab}{tab}7{enter}"
                                     << "<A-o>fcourier new<Tab><Tab>7<Return>";
        QTest::newRow("margin string") << "%Fu%L0.51%R0.31{enter}"
                                       << "<A-F>u<A-L>0.51<A-R>0.31<Return>";
        QTest::newRow("home") << "{home}"
                              << "<Home>";
        QTest::newRow("tilde is enter") << "a~"
                                        << "a<Return>";
        QTest::newRow("shift") << "+a"
                               << "<S-a>";
        QTest::newRow("modifiers combine") << "^%{del}"
                                           << "<C-A-Delete>";
        QTest::newRow("group") << "+(ab)c"
                               << "<S-a><S-b>c";
        // Groups nest and their modifiers add up: x is under both ^ and +, y after the inner group
        // under ^ alone. Describe puts S before C although ^ was typed first.
        QTest::newRow("nested group") << "^(+(x)y)"
                                      << "<S-C-x><C-y>";
        // Braces make a special character an ordinary one, the braces themselves included: {{} is
        // an opening and {}} a closing brace.
        QTest::newRow("braced specials") << "{+}{^}{%}{~}{(}{)}{[}{]}{{}{}}"
                                         << "+^%~()[]{}";
        QTest::newRow("names any case") << "{TAB}{Bs}{F12}{pgdn}"
                                        << "<Tab><BackSpace><F12><Page_Down>";
        QTest::newRow("repeat name") << "{tab 3}"
                                     << "<Tab><Tab><Tab>";
        QTest::newRow("repeat char") << "{x 2}"
                                     << "xx";
        // A closing brace right after the opening one is the character to repeat, not the end; the
        // last brace ends it.
        QTest::newRow("repeat brace") << "{} 2}"
                                      << "}}";
        QTest::newRow("modified repeat") << "+{tab 2}"
                                         << "<S-Tab><S-Tab>";
        QTest::newRow("repeat none") << "a{left 0}b"
                                     << "ab";
        QTest::newRow("bare brackets") << "[a]"
                                       << "[a]";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("beyond ascii") << QString::fromUtf8("é€😀") << QString::fromUtf8("é€😀");
        QTest::newRow("alt beyond ascii") << QString::fromUtf8("%é") << QString::fromUtf8("<A-é>");
    }
    void parses() {
        QFETCH(QString, notation);
        QFETCH(QString, keys);
        const Parsed p = Parse(notation);
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(Describe(p.keys), keys);
    }

    void refuses_data() {
        QTest::addColumn<QString>("notation");
        // Index from 0 of the place at fault. An unclosed brace or group is reported where it
        // opens, so ab{tab gives 2; a modifier without a key is reported where the key should be,
        // so a% gives 2, the end of the text.
        QTest::addColumn<int>("where");
        QTest::newRow("open brace") << "ab{tab" << 2;
        QTest::newRow("empty braces") << "{}" << 0;
        QTest::newRow("unknown name") << "{nosuch}" << 0;
        QTest::newRow("f0 is no key") << "{f0}" << 0;
        QTest::newRow("f17 is no key") << "{f17}" << 0;
        QTest::newRow("open group") << "x(ab" << 1;
        QTest::newRow("stray close") << "a)" << 1;
        QTest::newRow("stray brace") << "}" << 0;
        QTest::newRow("modifier at end") << "a%" << 2;
        QTest::newRow("modifier before close") << "(^)" << 2;
        QTest::newRow("repeat too large") << "{tab 1001}" << 0;
    }
    void refuses() {
        QFETCH(QString, notation);
        QFETCH(int, where);
        const Parsed p = Parse(notation);
        QVERIFY(!p.ok);
        // No keys are handed back from a refused text, not even those before the error, so a
        // caller cannot type half of it.
        QVERIFY(p.keys.isEmpty());
        QVERIFY(!p.error.isEmpty());
        QCOMPARE(p.where, where);
    }

    void escapedTextIsTypedExactly_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain path") << "/home/eng/runs/CREEK.OUT";
        QTest::newRow("every special") << "/r/a+b^c%d~e(f)g{h}[i] j.out";
        QTest::newRow("braces in a row") << "{{}}}{";
        QTest::newRow("looks like a key") << "{tab 3}{enter}";
        QTest::newRow("beyond ascii") << QString::fromUtf8("/données/€ run/😀.out");
    }
    void escapedTextIsTypedExactly() {
        QFETCH(QString, text);
        const Parsed p = Parse(Escape(text));
        QVERIFY2(p.ok, qPrintable(p.error));
        // Checked both ways: against the keys Typed gives for the text, and as text. The second
        // works because a path without named keys or modifiers describes as itself.
        QCOMPARE(p.keys, Typed(text));
        QCOMPARE(Describe(p.keys), text);
    }

    void escapeLeavesOrdinaryCharacters() {
        QCOMPARE(Escape(QStringLiteral("/a/b c.out")), QStringLiteral("/a/b c.out"));
        // Braces and the tilde are wrapped one by one: { becomes {{}, } becomes {}} and ~ becomes
        // {~}, while a and b stay.
        QCOMPARE(Escape(QStringLiteral("a{b}~")), QStringLiteral("a{{}b{}}{~}"));
    }

    void splitsExecLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("words") << "gedit --wait" << QStringList{"gedit", "--wait"};
        QTest::newRow("quoted program")
            << "\"/opt/My Editor/ed\" -n" << QStringList{"/opt/My Editor/ed", "-n"};
        QTest::newRow("extra blanks") << "  a   b  " << QStringList{"a", "b"};
        // Inside quotes a backslash is dropped and the quote, dollar or backslash after it kept;
        // the blanks do not split, so the line is a single word.
        QTest::newRow("escapes in quotes")
            << "\"a \\\"q\\\" \\$x \\\\ y\"" << QStringList{"a \"q\" $x \\ y"};
        QTest::newRow("empty quoted word") << "x \"\"" << QStringList{"x", ""};
        QTest::newRow("backslash outside quotes") << "a\\ b c" << QStringList{"a b", "c"};
    }
    void splitsExecLines() {
        QFETCH(QString, line);
        QFETCH(QStringList, words);
        const std::optional<QStringList> got = ExecLine::Split(line);
        QVERIFY(got.has_value());
        QCOMPARE(*got, words);
    }

    // An unclosed quote gives no result at all, so callers must test the optional before using it.
    void refusesOpenQuote() { QVERIFY(!ExecLine::Split(QStringLiteral("ed \"/a b")).has_value()); }

    void putsTheFileIn_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("expected");
        const QString f = QStringLiteral("/r/my run;$(x).dat");
        QTest::newRow("url list") << QStringList{"ed", "%U"} << QStringList{"ed", f};
        QTest::newRow("file among options")
            << QStringList{"ed", "--new", "%f", "-x"} << QStringList{"ed", "--new", f, "-x"};
        QTest::newRow("no code appends") << QStringList{"ed"} << QStringList{"ed", f};
        // %i and %c are dropped and %% becomes a single percent sign. As none of them stands for a
        // file, the file goes at the end.
        QTest::newRow("other codes go")
            << QStringList{"ed", "%i", "%c", "100%%"} << QStringList{"ed", "100%", f};
    }
    void putsTheFileIn() {
        QFETCH(QStringList, words);
        QFETCH(QStringList, expected);
        // Has to be the same text as f in putsTheFileIn_data, which the expected lists are built
        // from.
        QCOMPARE(ExecLine::WithFile(words, QStringLiteral("/r/my run;$(x).dat")), expected);
    }
};

QTEST_GUILESS_MAIN(TestNotation)
#include "tst_notation.moc"
