// The deck's code page: names, decoding and encoding, what it refuses, the untouched lines'
// bytes, and the choice remembered per deck.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "core/cardlist/LineSearch.h"
#include "core/document/Deck.h"
#include "core/document/DeckCodec.h"

namespace {

// Stops the whole test program when the name is not known, so callers can use the result without
// checking an optional.
DeckCodec Codec(const char* name) {
    const std::optional<DeckCodec> c = DeckCodec::ForName(QString::fromLatin1(name));
    if (!c) qFatal("no converter for %s", name);
    return *c;
}

}  // namespace

// The slots share no state: each makes its own codec or deck. The rows give codec names as text,
// which the slots turn into codecs through Codec(), so a name the converters lack ends the run.
class TestDeckCodec : public QObject {
    Q_OBJECT
  private slots:
    void names_data();
    void names();
    void roundTrip_data();
    void roundTrip();
    void unstorable_data();
    void unstorable();
    void invalidBytesDecodeAsReplacement();
    void untouchedLinesKeepTheirBytes_data();
    void untouchedLinesKeepTheirBytes();
    void newCodecChangesNoByte();
    void rememberedPerDeck();
    void foundByItsBytes();
    void foundOnCharacters_data();
    void foundOnCharacters();
};

void TestDeckCodec::names_data() {
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("canonical");  // empty: refused
    QTest::addColumn<bool>("multiByte");
    QTest::newRow("latin1 alias") << "latin1"
                                  << "ISO-8859-1" << false;
    QTest::newRow("cp1252 alias") << "cp1252"
                                  << "windows-1252" << false;
    QTest::newRow("Shift_JIS") << "Shift_JIS"
                               << "Shift_JIS" << true;
    QTest::newRow("sjis alias") << "sjis"
                                << "Shift_JIS" << true;
    QTest::newRow("EUC-KR") << "EUC-KR"
                            << "EUC-KR" << true;
    // Surrounding blanks are dropped, and name() gives the name without them.
    QTest::newRow("blanks around") << " EUC-KR "
                                   << "EUC-KR" << true;
    QTest::newRow("unknown") << "klingon-8"
                             << "" << false;
    QTest::newRow("empty") << ""
                           << "" << false;
}

void TestDeckCodec::names() {
    QFETCH(QString, asked);
    QFETCH(QString, canonical);
    QFETCH(bool, multiByte);
    const std::optional<DeckCodec> c = DeckCodec::ForName(asked);
    QCOMPARE(c.has_value(), !canonical.isEmpty());
    // Refused names end here; there is no codec to ask.
    if (!c) return;
    QCOMPARE(c->name(), canonical);
    QCOMPARE(c->isMultiByte(), multiByte);
    // windows-1252 has single bytes too but must not count as Latin-1.
    QCOMPARE(c->isLatin1(), canonical == u"ISO-8859-1");
    // Every name offered in the menu is one the converters take, as itself.
    for (const QString& offered : DeckCodec::Offered())
        QCOMPARE(DeckCodec::ForName(offered)->name(), offered);
}

void TestDeckCodec::roundTrip_data() {
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Byte 0x80 is the control character U+0080 here; in the windows-1252 row below the same byte
    // is the euro sign.
    QTest::newRow("Latin-1") << "ISO-8859-1" << QByteArray("KM  K\xfcste \x80")
                             << u"KM  Küste \u0080"_qs;
    QTest::newRow("windows-1252 euro and dash")
        << "windows-1252" << QByteArray("KM  5\x80 \x96 caf\xe9") << u"KM  5€ – café"_qs;
    // 東京 (Tokyo) and half-width katakana, one byte each.
    QTest::newRow("Shift_JIS") << "Shift_JIS" << QByteArray("KK\x93\x8c\x8b\x9e \xb6\xc5")
                               << u"KK東京 ｶﾅ"_qs;
    // 한강 (the Han river).
    QTest::newRow("EUC-KR") << "EUC-KR" << QByteArray("KM  \xc7\xd1\xb0\xad 1") << u"KM  한강 1"_qs;
}

void TestDeckCodec::roundTrip() {
    QFETCH(QString, codec);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const DeckCodec c = Codec(codec.toLatin1().constData());
    QCOMPARE(c.decode(bytes), text);
    QCOMPARE(c.encode(text), bytes);
    // Length in bytes, not characters: the Shift_JIS row has 7 characters but 2 + 4 + 1 + 2 = 9
    // bytes.
    QCOMPARE(c.byteLength(text), bytes.size());
    QVERIFY(c.decodesCleanly(bytes));
    // An empty string means that the code page holds the whole text.
    QCOMPARE(c.unstorable(text), QString());
}

void TestDeckCodec::unstorable_data() {
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unstorable");
    QTest::newRow("Latin-1 plain") << "ISO-8859-1"
                                   << "KM  CREEK 1.5"
                                   << "";
    QTest::newRow("Latin-1 letters and signs") << "ISO-8859-1" << u"KM  Küste ½ ÿ §"_qs << "";
    QTest::newRow("Latin-1 euro") << "ISO-8859-1" << u"KM  cost 5€"_qs << u"€"_qs;
    // Repeats are dropped and the order of first appearance is kept, so four signs are reported as
    // two.
    QTest::newRow("Latin-1 each once, in order") << "ISO-8859-1" << u"KM  – € – €"_qs << u"–€"_qs;
    // This character is two QChars in a QString; it must be reported whole, not as half a pair.
    QTest::newRow("Latin-1 beyond the plane") << "ISO-8859-1" << u"KM  🌧 rain"_qs << u"🌧"_qs;
    QTest::newRow("windows-1252 holds the euro") << "windows-1252" << u"KM  5€"_qs << "";
    QTest::newRow("windows-1252 no kana") << "windows-1252" << u"KM  東京"_qs << u"東京"_qs;
    QTest::newRow("Shift_JIS no hangul") << "Shift_JIS" << u"KM  東京 한"_qs << u"한"_qs;
    QTest::newRow("Shift_JIS no euro") << "Shift_JIS" << u"KM  5€ €"_qs << u"€"_qs;
    QTest::newRow("EUC-KR no kana") << "EUC-KR" << u"KM  한강 ｶ"_qs << u"ｶ"_qs;
    // The replacement character stands for bytes that could not be decoded; it has no bytes of its
    // own in EUC-KR and counts as unstorable.
    QTest::newRow("EUC-KR replacement character") << "EUC-KR" << u"KM  \uFFFD"_qs << u"\uFFFD"_qs;
}

void TestDeckCodec::unstorable() {
    QFETCH(QString, codec);
    QFETCH(QString, text);
    QFETCH(QString, unstorable);
    const DeckCodec c = Codec(codec.toLatin1().constData());
    QCOMPARE(c.unstorable(text), unstorable);
    // The list form drops repeats across lines as well: the same text twice gives the same answer
    // as once.
    QCOMPARE(c.unstorable(QStringList{QStringLiteral("KK  A"), text, text}), unstorable);
    if (unstorable.isEmpty()) {
        QCOMPARE(c.decode(c.encode(text)), text);
        return;
    }
    // What cannot be held is written as '?', never as the converter's own substitute bytes.
    QVERIFY(c.encode(text).contains('?'));
    const QString message = c.refusalMessage(unstorable);
    // Only the first QChar is compared, because the message goes on in its own way after the first
    // character. For the rain cloud that is half of a pair, which still matches as a prefix.
    QVERIFY2(message.startsWith(QStringLiteral("The deck cannot hold ") + unstorable.left(1)),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("(U+")), qPrintable(message));
    // Latin-1 goes by its everyday name in the message, not by the ISO-8859-1 that name() returns.
    QVERIFY2(message.contains(c.isLatin1() ? QStringLiteral("Latin-1") : c.name()),
             qPrintable(message));
}

void TestDeckCodec::invalidBytesDecodeAsReplacement() {
    // A lead byte alone (half of a two-byte character, as a fixed field's edge may cut it).
    const DeckCodec sjis = Codec("Shift_JIS");
    // The cut character becomes one replacement character, and the text before it is kept.
    QCOMPARE(sjis.decode(QByteArray("AB\x93")), u"AB\uFFFD"_qs);
    // A blank cannot be a trail byte, so it is not swallowed with the lead byte: the blank and the
    // B survive.
    QCOMPARE(sjis.decode(QByteArray("A\x93 B")), u"A\uFFFD B"_qs);
    // Each of the two bytes is replaced separately.
    QCOMPARE(Codec("EUC-KR").decode(QByteArray("A\xff\xff")), u"A\uFFFD\uFFFD"_qs);
    QVERIFY(!sjis.decodesCleanly(QByteArray("AB\x93")));
    QVERIFY(!Codec("EUC-KR").decodesCleanly(QByteArray("\xff\xff")));
    // The default codec is Latin-1, where each byte is a character, so no bytes are unclean.
    QVERIFY(DeckCodec().decodesCleanly(QByteArray("\xff\x93")));
}

void TestDeckCodec::untouchedLinesKeepTheirBytes_data() {
    QTest::addColumn<QString>("codec");
    // Each deck holds bytes the code page has no character for.
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("Shift_JIS, cut pair and bad trail")
        << "Shift_JIS" << QByteArray("ID  \x93\x8c\r\nKK\x93 A\r\nKM  \x81\x20x\r\nZZ\r\n");
    QTest::newRow("EUC-KR, 0xFF bytes")
        << "EUC-KR" << QByteArray("ID  \xc7\xd1\r\nKM  \xff\xfe\xa1\r\nBA  1.5\r\nZZ\r\n");
    QTest::newRow("UTF-8, Latin-1 bytes")
        << "UTF-8" << QByteArray("ID  K\xfcste\nKM  \xe9t\xe9\nZZ\n");
}

void TestDeckCodec::untouchedLinesKeepTheirBytes() {
    QFETCH(QString, codec);
    QFETCH(QByteArray, file);
    Deck deck;
    // Set before loading, so the text checked below is decoded with the row's code page.
    deck.setCodec(Codec(codec.toLatin1().constData()));
    deck.loadBytes(file);
    // The files are compared whole, so the deck must write the row's own line end: the UTF-8 row
    // has bare line feeds, the others CR LF.
    deck.setLineEnd(file.contains("\r\n") ? "\r\n" : "\n");
    // Shown with replacement characters, and written back byte for byte all the same.
    QVERIFY(deck.lines().join(u'\n').contains(QChar::ReplacementCharacter));
    QCOMPARE(deck.fileBytes(), file);
    // Another line typed anew: that one is encoded, the rest keep their bytes.
    QVERIFY(deck.replaceLine(0, QStringLiteral("ID  NEW")));
    QByteArray expected = file;
    // Replaces the bytes up to the first line end and leaves the rest, bad bytes included, exactly
    // as in the file.
    expected.replace(0, expected.indexOf(deck.lineEnd()), "ID  NEW");
    QCOMPARE(deck.fileBytes(), expected);
    // Replacing a line with its own decoded text (replacement characters and all) would
    // lose bytes: the deck takes what it is given, so the text is only for showing.
    QVERIFY(deck.lineBytes(1) != deck.codec().encode(deck.line(1)));
}

void TestDeckCodec::newCodecChangesNoByte() {
    Deck deck;
    const QByteArray file("KK\x93\x8c\x8b\x9e\r\nZZ\r\n");
    deck.loadBytes(file);
    // Loaded under the default Latin-1, the two kanji show as four characters, one for each byte.
    QCOMPARE(deck.line(0), QString::fromLatin1("KK\x93\x8c\x8b\x9e"));
    // The spies start after the load, so they count only what setCodec sends.
    QSignalSpy codecChanged(&deck, &Deck::codecChanged);
    QSignalSpy rows(deck.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy changed(&deck, &Deck::changed);
    const quint64 revision = deck.revision();
    deck.setCodec(Codec("Shift_JIS"));
    QCOMPARE(codecChanged.size(), 1);
    QCOMPARE(rows.size(), 1);  // every row shown anew
    QCOMPARE(deck.model()->index(0).data().toString(), u"KK東京"_qs);
    // Another code page changes how the bytes are read, not the bytes: no change is announced, and
    // the revision and the flag below stay as they were.
    QCOMPARE(changed.size(), 0);
    QCOMPARE(deck.revision(), revision);
    QVERIFY(!deck.isChanged());
    QCOMPARE(deck.fileBytes(), file);
    // An alias of the code page already set; the comparison goes by the codec, not by the name
    // asked for.
    deck.setCodec(Codec("sjis"));  // the same code page: nothing to say
    QCOMPARE(codecChanged.size(), 1);
}

void TestDeckCodec::rememberedPerDeck() {
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("brimwell.ini"));
    // Both decks are called RUN.DAT, so the entries must be told apart by folder; this one also
    // has a blank in its path.
    const QString a = dir.filePath(QStringLiteral("a b/RUN.DAT"));
    const QString b = dir.filePath(QStringLiteral("RUN.DAT"));
    // The settings file does not exist yet, and the answer is then the default.
    QVERIFY(RememberedCodec(settings, a).isLatin1());
    RememberCodec(settings, a, Codec("EUC-KR"));
    RememberCodec(settings, b, Codec("Shift_JIS"));
    QCOMPARE(RememberedCodec(settings, a).name(), QStringLiteral("EUC-KR"));
    QCOMPARE(RememberedCodec(settings, b).name(), QStringLiteral("Shift_JIS"));
    // Latin-1 is the default: choosing it again forgets the entry.
    RememberCodec(settings, a, DeckCodec());
    QVERIFY(RememberedCodec(settings, a).isLatin1());
    // The file itself is read, because RememberedCodec could not show whether an old entry is
    // really gone.
    QFile ini(settings);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(!ini.readAll().contains("EUC-KR"));
    QCOMPARE(RememberedCodec(settings, b).name(), QStringLiteral("Shift_JIS"));
}

void TestDeckCodec::foundByItsBytes() {
    Deck deck;
    deck.setCodec(Codec("Shift_JIS"));
    deck.setLines({u"ID  大阪"_qs, u"KM  東京 tokyo"_qs, u"KK東京"_qs});
    using LineSearch::Direction;
    // A default Match starts the search at the beginning of the deck; passing the last match goes
    // on after it.
    const auto find = [&](const QString& needle, LineSearch::Match from) {
        return LineSearch::Find(deck, needle, from, Direction::Forward, Qt::CaseInsensitive);
    };
    std::optional<LineSearch::Found> f = find(u"東京"_qs, {});
    QVERIFY(f);
    QCOMPARE(f->match.line, 1);
    QCOMPARE(f->match.column, 4);  // bytes
    QCOMPARE(f->match.length, 4);
    f = find(u"東京"_qs, f->match);
    QVERIFY(f);
    QCOMPARE(f->match.line, 2);
    QCOMPARE(f->match.column, 2);
    // After a two-byte character, ASCII is found in its bytes' columns.
    f = find(QStringLiteral("tokyo"), {});
    QVERIFY(f);
    // 4 for "KM" and its blanks, 4 for the two kanji and 1 for the blank make 9; counted in
    // characters it would be 7.
    QCOMPARE(f->match.column, 9);
    // Nothing the code page cannot hold is in the deck.
    QVERIFY(!find(u"한"_qs, {}));
}

void TestDeckCodec::foundOnCharacters_data() {
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QByteArray>("line");  // the deck's one line, as its bytes
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<int>("column");  // -1: not found
    QTest::addColumn<int>("length");
    // 0x83 0x41 is katakana A, 0x83 0x61 katakana di: their trail bytes are ASCII 'A' and 'a'.
    const QByteArray kana("KM  \x83\x41 x\x83\x61 TOKYO");
    // In bytes, the line is: "KM" and blanks at 0 to 3, katakana A at 4, a blank at 6, x at 7,
    // katakana di at 8, a blank at 10 and TOKYO at 11.
    QTest::newRow("sjis ASCII in a trail byte") << "Shift_JIS" << kana << "A" << true << -1 << 0;
    QTest::newRow("sjis ASCII in a trail byte, any case")
        << "Shift_JIS" << kana << "a" << false << -1 << 0;
    QTest::newRow("sjis letters in either case")
        << "Shift_JIS" << kana << "tokyo" << false << 11 << 5;
    QTest::newRow("sjis case matters") << "Shift_JIS" << kana << "tokyo" << true << -1 << 0;
    // The two characters differ only in the trail byte, 0x61 against 0x41. Ignoring case byte by
    // byte would make them equal.
    QTest::newRow("sjis two-byte character not folded")
        << "Shift_JIS" << QByteArray("KM  \x83\x61") << u"ア"_qs << false << -1 << 0;
    // x at 7, two bytes of katakana, a blank and a T that matches t: 5 bytes. Case is ignored for
    // the letters around the two-byte character.
    QTest::newRow("sjis two-byte character with its own bytes")
        << "Shift_JIS" << kana << u"xヂ t"_qs << false << 7 << 5;
    // The needle's bytes 41 83 41 do occur, from byte 3 on, but byte 3 is the second half of a
    // character, so it is no match.
    QTest::newRow("sjis match from inside a character")
        << "Shift_JIS" << QByteArray("KM\x83\x41\x83\x41") << u"Aア"_qs << false << -1 << 0;
    // Half-width katakana A is one byte, 0xB1, which is also a trail byte.
    QTest::newRow("sjis half-width in a trail byte")
        << "Shift_JIS" << QByteArray("KM\x83\xb1 \xb1") << u"ｱ"_qs << true << 5 << 1;
    QTest::newRow("euc-kr letters in either case")
        << "EUC-KR" << QByteArray("KM  \xbc\xad\xbf\xef Seoul") << "SEOUL" << false << 9 << 5;
    QTest::newRow("euc-kr case matters")
        << "EUC-KR" << QByteArray("KM  \xbc\xad\xbf\xef Seoul") << "SEOUL" << true << -1 << 0;
    // The first hangul takes bytes 4 and 5, so the second is at 6 and is 2 bytes long.
    QTest::newRow("euc-kr hangul")
        << "EUC-KR" << QByteArray("KM  \xbc\xad\xbf\xef Seoul") << u"울"_qs << false << 6 << 2;
    // windows-1252's S and s with caron are 0x8A and 0x9A.
    QTest::newRow("cp1252 caron letters in either case")
        << "windows-1252" << QByteArray("KM  \x8akoda") << u"škODA"_qs << false << 4 << 5;
    QTest::newRow("cp1252 case matters")
        << "windows-1252" << QByteArray("KM  \x8akoda") << u"škoda"_qs << true << -1 << 0;
    QTest::newRow("latin-1 as before")
        << "ISO-8859-1" << QByteArray("KM  \xc9t\xe9") << u"ÉTÉ"_qs << false << 4 << 3;
}

void TestDeckCodec::foundOnCharacters() {
    QFETCH(QString, codec);
    QFETCH(QByteArray, line);
    QFETCH(QString, needle);
    QFETCH(bool, matchCase);
    QFETCH(int, column);
    QFETCH(int, length);
    Deck deck;
    deck.setCodec(Codec(codec.toLatin1().constData()));
    // Loaded as raw bytes, so the columns in the table hold whatever the codec would encode.
    deck.load({line, "ZZ"});
    QCOMPARE(deck.lineBytes(0), line);
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    using LineSearch::Direction;
    // No row has more than one true match, so both directions must find the same place. A row with
    // two would need its own expected column for each direction.
    for (const Direction d : {Direction::Forward, Direction::Backward}) {
        const std::optional<LineSearch::Found> f = LineSearch::Find(deck, needle, {}, d, cs);
        QCOMPARE(f.has_value(), column >= 0);
        if (!f) continue;
        QCOMPARE(f->match, (LineSearch::Match{0, column, length}));
    }
}

QTEST_GUILESS_MAIN(TestDeckCodec)
#include "tst_deckcodec.moc"
