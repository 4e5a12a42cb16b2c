#pragma once

// The code page a deck's text is in. A deck keeps its file's bytes; what is shown and typed is
// text, decoded from those bytes and encoded back through this one object, which the deck
// owns. Latin-1 (the default) maps every byte to one character and back; the others
// (windows-1252, Shift_JIS, EUC-KR, ...) go through Qt's converters, ICU behind them, and may
// take two bytes for a character or have bytes that mean nothing.
//
// Byte columns stay what HEC-1 reads: a field is a range of bytes, decoded whole.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

class DeckCodec {
  public:
    DeckCodec() = default;  // Latin-1
    // The code page of that name (any name or alias ICU knows: "Shift_JIS", "sjis", "EUC-KR",
    // "cp1252"), or nothing for a name no converter takes.
    static std::optional<DeckCodec> ForName(const QString& name);
    // The code pages View > Text Encoding offers, by their canonical names, Latin-1 first.
    static QStringList Offered();
    // "Latin-1", "Western European (windows-1252)", ...: the menu's words for an offered name.
    static QString Label(const QString& name);

    // The canonical name: "ISO-8859-1", "windows-1252", "Shift_JIS", "EUC-KR".
    QString name() const { return m_name; }
    bool isLatin1() const { return m_latin1; }
    // Whether one character may take more than one byte (field widths then differ from
    // character counts).
    bool isMultiByte() const { return m_multiByte; }
    bool operator==(const DeckCodec& o) const { return m_name == o.m_name; }

    // Bytes that mean nothing in the code page become U+FFFD.
    QString decode(QByteArrayView bytes) const;
    // A character the code page cannot hold becomes '?'; unstorable() finds them first.
    QByteArray encode(const QString& text) const;
    // Whether the bytes decode without a byte that means nothing, nor half of a character.
    bool decodesCleanly(QByteArrayView bytes) const;
    // How many bytes the text takes in the code page.
    qsizetype byteLength(const QString& text) const { return encode(text).size(); }
    // How many bytes the character at bytes[at] takes: 2 for a lead byte followed by a byte
    // that can follow it, 1 otherwise (a byte that means nothing is a character of its own).
    qsizetype charLength(QByteArrayView bytes, qsizetype at) const {
        if (!m_multiByte || at + 1 >= bytes.size()) return 1;
        return (m_kinds.at(uchar(bytes[at])) & kLead) && (m_kinds.at(uchar(bytes[at + 1])) & kTrail)
                   ? 2
                   : 1;
    }

    // Text that was read one character a byte (a checker's message quoting a card, a station
    // name of an output file), as the code page reads those bytes; text holding a character
    // beyond Latin-1 was never such and is returned as it is. In Latin-1 the control
    // characters 0x80-0x9F show as '?'.
    QString recode(const QString& readAsLatin1) const;

    // The characters of text that the code page cannot hold (those that would not come back
    // as themselves), each once, in the order they first appear.
    QString unstorable(const QString& text) const;
    QString unstorable(const QStringList& lines) const;
    // "The deck cannot hold € (U+20AC): its lines are Shift_JIS text. Nothing was changed."
    QString refusalMessage(const QString& unstorable) const;

  private:
    static constexpr char kLead = 1, kTrail = 2;
    void collect(const QString& text, QList<char32_t>& found) const;
    QString m_name = QStringLiteral("ISO-8859-1");
    bool m_latin1 = true;
    bool m_multiByte = false;
    QByteArray m_kinds;  // multi-byte code pages: kLead and kTrail for each byte
};

// The code page remembered for the deck at path (its absolute path) in the settings file;
// Latin-1 when none is.
DeckCodec RememberedCodec(const QString& settingsFile, const QString& deckPath);
// Remembers it; Latin-1 forgets the deck's entry.
void RememberCodec(const QString& settingsFile, const QString& deckPath, const DeckCodec& codec);
