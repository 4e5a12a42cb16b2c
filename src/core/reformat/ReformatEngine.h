#pragma once

// Turns free text of numbers into card lines of one, two or three interleaved series.
// Values stay text throughout: nothing is parsed as a number, so any run of non-blank
// characters is a value and keeps its exact spelling.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

class Deck;
class DeckCodec;

namespace ReformatEngine {

struct ReformatOptions {
    int series = 1;                    // 1, 2 or 3 interleaved series
    QStringList ids;                   // the typed card IDs of series 1, 2, 3 (missing: empty)
    bool reverseOrder = false;         // write the last series first
    bool freeFormat = false;           // comma-separated cards; otherwise fixed columns
    bool insertFormatCommand = false;  // start with "*FREE" or "*FIX"
};

// The card ID of a series: the first two characters of what was typed, upper-cased one
// character at a time (so it never grows), not padded.
QString SeriesId(const QString& typed);

// One value in a fixed-column field of the given width: blanks trimmed, a "." appended when
// there is none, right-justified. A value too long for the field loses a leading "0" and is
// then cut to the width. An empty value gives a blank field.
QString FixedField(const QString& value, int width);

// The card buffers of one run, one per series.
class CardBuffers {
  public:
    CardBuffers(const ReformatOptions& options, QStringList& out);

    // Puts each of the first ncards buffers back to its series' card ID alone.
    void InitCards(int ncards);
    // Emits the card of series i (1-based). Free format loses the trailing commas of its
    // values first; the card ID itself is never cut.
    void WriteCardData(int i);
    // Appends one value to the card of series i; position is 1 for the card's first value.
    void AppendValue(int i, const QString& value, int position);

  private:
    QString m_id[3];
    QString m_line[3];
    bool m_free;
    QStringList& m_out;
};

// Whether a text is a table pasted from a spreadsheet: it holds a tab before the separators
// that end it.
bool IsTable(const QString& text);

// The values of a text to reformat, in text order. Typed text: every run of characters that
// are not blanks, after FixCRLF (commas, tabs and line ends separate; an empty field between
// two commas is 0); nothing when the text is empty once cleaned. A table (IsTable): each line
// a row, each tab-separated cell one value in its place, blanks trimmed, an empty cell an
// empty value; a line with neither a tab nor a value is skipped.
std::optional<QStringList> InputValues(const QString& text);

// The whole run: the optional format command, then every series' cards, ten values a card.
// An input that is empty once cleaned gives the format command alone (or nothing).
QStringList ReformatLines(const QString& text, const ReformatOptions& options);

// Where reformatted cards go into the deck: before the current line, or with none before the
// last ZZ card (HEC-1 reads nothing after it), at the end when there is no ZZ card.
int InsertionPoint(const Deck& deck, int current);

// A card line opened in the reformat editor by a click: its card ID in upper case, its values
// as text to reformat, and whether it is in fixed format (it has no comma). A fixed card laid
// out in columns gives its fields, blank-separated, a blank field between values as 0 and the
// blank fields at its end left out; any other card its text with separators made blanks, as
// FixCRLF does (a free line loses its leading comma).
struct ClickedCard {
    QString id;
    QString text;
    bool fixed = true;
};
ClickedCard CardForReformat(const QString& line);
// The same for a deck's line in its code page: the columns are its bytes' columns, and what
// is read from them is decoded (a character cut by a field edge becomes U+FFFD).
ClickedCard CardForReformat(QByteArrayView line, const DeckCodec& codec);

// Why the lines cannot go into a deck of that code page as they are, or nothing. Fixed
// columns are laid out a character a column, which holds in a code page of two-byte
// characters only while every character takes one byte: a line with one that takes two is
// refused (its columns after it would be out of place). Free-format lines have columns only
// for their card ID.
QString ColumnsRefusal(const QStringList& lines, const DeckCodec& codec);

}  // namespace ReformatEngine
