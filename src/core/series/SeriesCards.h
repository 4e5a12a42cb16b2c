#pragma once

// The series of a station as cards: every consecutive card of one ID (a rainfall pattern, a
// hydrograph, a reservoir curve) read into one list of values, and written back as cards of the
// same ID in the form the cards had. Values stay text: what is not changed keeps its spelling,
// and a card whose values did not change keeps its bytes.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Deck;

namespace Series {

// How a card's values are written: fixed columns, or free with commas or with blanks.
enum class Format { Fixed, FreeCommas, FreeBlanks };

// What the values of a series card mean, for the editor's time column and plot.
enum class Kind {
    None,         // not a series card
    Cumulative,   // PC
    Incremental,  // PI
    Hydrograph,   // QI, QO
    UnitGraph,    // UI
    Storage,      // SV
    Elevation,    // SE
    Outflow,      // SQ
    Area,         // SA
    Table,        // DI, DQ, RX, RY: a table read row by row
};

Kind KindOf(const QString& id);
// Every card ID KindOf knows.
QStringList SeriesIds();
bool IsSeriesId(const QString& id);
// The cards read side by side with id, one value per row, id first: SV, SE, SQ, SA for a
// reservoir, DI with DQ, RX with RY; id alone for the others.
QStringList PairedIds(const QString& id);

// The values of a card line read in the given form, up to the last one written; a blank field
// between values is an empty value (HEC-1 reads it as zero).
QStringList CardValues(const QString& line, Format format);
// The line of a card holding values. Fixed: right-aligned in their columns, which the caller
// makes sure they fit (FitsFixed).
QString ComposeCard(const QString& id, const QStringList& values, Format format);
// Whether a value fits field f (from 1) of a fixed card without losing characters.
bool FitsFixed(const QString& value, int field);

// Line i of a deck.
using LineAt = std::function<QString(int)>;

// The form of line i, given the *FREE / *FIX state in force before it.
Format FormatOf(const QString& line, bool freeState);
// Whether *FREE is in force at line i (the last switch before it).
bool FreeStateAt(int count, const LineAt& line, int i);

// One run of consecutive cards of one ID. HEC-1 reads past comment lines, so a run may hold
// some between its cards (never before the first or after the last); they stay where they are.
struct Run {
    QString id;
    int first = -1;         // its first card's line
    QStringList span;       // every line from the first card to the last
    QStringList lines;      // its cards
    QList<int> cardAt;      // where each card is in span
    QList<Format> formats;  // each card's form
    QList<int> perCard;     // how many values each card holds
    QStringList values;     // every value, card after card
    int end() const { return first + int(span.size()); }
};

// The station of a line: its KK line (-1 before the first station), its name, and the line
// after its last (the next KK or ZZ, or the end of the deck).
struct Station {
    int kk = -1;
    QString name;
    int end = 0;
};
Station StationAt(int count, const LineAt& line, int i);

// The series a line belongs to: the run holding the line and, for a paired series, the first
// run of each paired ID in the same station, in the order PairedIds gives. Empty when line i
// is not a series card.
struct Group {
    Station station;
    QList<Run> runs;
    int clicked = 0;  // the index in runs of the run holding the line
    // "PC at SUB2", "SV, SE, SQ at RES1".
    QString title() const;
};
std::optional<Group> GroupAt(int count, const LineAt& line, int i);
std::optional<Group> GroupAt(const Deck& deck, int i);

// The card lines that hold values in run's form, keeping run's lines where their values are
// the same: each card of run takes as many values as it held (the last may take up to ten),
// and what is left goes on new cards of ten. No values: no cards.
QStringList CardsFor(const Run& run, const QStringList& values);

// The lines that take the place of run's span: the cards in the places of its cards, the
// comments between them as they were, cards beyond the old number after the last.
QStringList SpanFor(const Run& run, const QStringList& cards);

// What is wrong with values before they can be written as run's cards: a value that is not a
// number, or one too long for its field in fixed columns. One message a problem, naming the
// row (from 1); empty when they can be written.
QStringList WriteProblems(const Run& run, const QStringList& values);

// Writes every run of group with its new values (one list per run, in order) in place of its
// cards, as one undo step "series edit of PC at SUB2 (4 cards)"; whatever lies between the
// runs stays. Returns whether the deck changed. The group must be the deck's as it is.
bool WriteGroup(Deck& deck, const Group& group, const QList<QStringList>& values);

// A value as HEC-1 reads a number: blanks are nothing, an empty value is zero; nullopt for a
// value that is not a number.
std::optional<double> Number(const QString& value);

// The minutes between the values of a timed series starting at line i: the IN card nearest
// before it in its station (or before the first station for a series there), else the IT
// card's. nullopt when neither gives a number.
std::optional<double> IntervalMinutes(int count, const LineAt& line, int i);

}  // namespace Series
