/*
 * Reads the printed output of a HEC-1 run in one pass into a RunOutput: the input listing, the two
 * summaries, the places of the hydrograph tables, notes and the last lines. LineWalker cuts the
 * bytes into lines, and Reader handles each by the section it stands in, with state carried over
 * lines and page breaks. Tables are only located then; DecodeHydrograph later turns one into
 * ordinates from its byte spans, so the bytes must stay available. Reader holds views into those
 * bytes, so the buffer must not move before finish is done. Text is taken as Latin-1 at first, and
 * RecodeRunOutput converts it afterwards.
 */
#include "core/results/OutputReader.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "core/util/FileKind.h"
#include "core/util/MappedFile.h"

QString OperationLabel(Operation op) {
    switch (op) {
        case Operation::HydrographAt:
            return QStringLiteral("HYDROGRAPH AT");
        case Operation::RoutedTo:
            return QStringLiteral("ROUTED TO");
        case Operation::CombinedAt:
            return QStringLiteral("COMBINED AT");
        case Operation::DivertedTo:
            return QStringLiteral("DIVERTED TO");
        case Operation::PumpedTo:
            return QStringLiteral("PUMPED TO");
    }
    // The switch has no default, so a compiler can warn when a new operation lacks its label; this
    // line serves a value outside the enumeration.
    return {};
}

namespace {

using View = QByteArrayView;

// Form feed, vertical tab and NUL count as blanks too, so they part words, and a line holding
// nothing else is a blank line.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\0';
}
// Plain ASCII ranges: neither the locale nor a byte above 127, negative where char is signed, can
// change the answer.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Walks the lines with the viewer's rules: LF, CR LF and a lone CR end a line; a final line
// end starts no further line.
class LineWalker {
  public:
    // m_lf starts below every position, so the first next() searches for it, while m_cr is
    // searched here. find() uses m_p and m_end, which therefore must be declared before m_cr.
    LineWalker(const char* p, qsizetype begin, qsizetype end)
        : m_p(p), m_pos(begin), m_end(end), m_lf(-1), m_cr(find('\r', begin)) {}
    // Gives the line without its end, and its offset counted from m_p rather than from where the
    // walk began. At the end it returns false and leaves both outputs as they were.
    bool next(View* line, qsizetype* start) {
        if (m_pos >= m_end) return false;
        const qsizetype from = m_pos;
        // The next LF and CR are kept, so that no byte is searched twice: most outputs have
        // no CR at all, and one with lone CRs would be searched to its end for an LF each line.
        if (m_lf < from) m_lf = find('\n', from);
        qsizetype stop = m_lf;
        // Without a further LF, stop is m_end and the rest is the last line.
        qsizetype after = stop < m_end ? stop + 1 : m_end;
        // A CR comes before the LF. Directly before it, the two are one line end and the walk goes
        // on after the LF; otherwise the CR ends the line alone. "a", CR, "b", CR, LF, "c" gives
        // lines at offsets 0, 2 and 5.
        if (m_cr < stop) {
            if (m_cr + 1 != stop) after = m_cr + 1;
            stop = m_cr;
            m_cr = find('\r', after);
        }
        m_pos = after;
        *line = View(m_p + from, stop - from);
        *start = from;
        return true;
    }
    // The start of the next line: feed goes on from here, and lineOf counts lines by it.
    qsizetype pos() const { return m_pos; }

  private:
    // Gives m_end when the character is not there, so next() can compare positions without a
    // special case.
    qsizetype find(char c, qsizetype from) const {
        const void* at = from < m_end ? std::memchr(m_p + from, c, size_t(m_end - from)) : nullptr;
        return at ? static_cast<const char*>(at) - m_p : m_end;
    }

    const char* m_p;
    qsizetype m_pos, m_end;
    qsizetype m_lf, m_cr;  // the first at or after m_pos, or m_end
};

// What column 1 asks of the printer: Page is a "1", a new page; Continue is a "+", printed over
// the line before and so a part of it.
enum class Control { None, Page, Continue };

// Column 1 as a printer control character, and the line without it.
Control SplitControl(View line, View* body) {
    *body = line;
    if (line.isEmpty()) return Control::None;
    // A "1", "0" or "-" is a control only with a blank or nothing after it, so "12 JAN" and "-5.0"
    // keep their first character. A "+" counts whatever follows.
    const char c = line[0];
    const bool alone = line.size() == 1 || IsBlank(line[1]);
    if (c == '+') {
        *body = line.sliced(1);
        return Control::Continue;
    }
    if (c == '1' && alone) {
        *body = line.sliced(1);
        return Control::Page;
    }
    // These ask for extra line spacing, which means nothing here: the character is dropped and the
    // line read as usual.
    if ((c == '0' || c == '-') && alone) *body = line.sliced(1);
    return Control::None;
}

// The -1 for an empty or blank line is how Reader::line recognises one.
qsizetype FirstNonBlank(View s) {
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!IsBlank(s[i])) return i;
    return -1;
}

// Words separated by blanks (and, where asked, commas).
void SplitWords(View s, std::vector<View>* out, bool commas = false) {
    // The words are views into s, not copies, and last as long as its bytes. Clearing keeps the
    // vector's memory for the next line.
    out->clear();
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        while (i < n && (IsBlank(s[i]) || (commas && s[i] == ','))) ++i;
        const qsizetype from = i;
        while (i < n && !IsBlank(s[i]) && !(commas && s[i] == ',')) ++i;
        // Blanks at the end of the line leave an empty word, which is not stored; callers may use
        // back() on a word without a test.
        if (i > from) out->push_back(s.sliced(from, i - from));
    }
}

// The words in upper case, joined by single blanks, for finding phrases.
void Normalise(const std::vector<View>& words, std::string* out) {
    // Spacing and case no longer matter afterwards: "Runoff   Summary" is found as "RUNOFF
    // SUMMARY".
    out->clear();
    for (View w : words) {
        if (!out->empty()) out->push_back(' ');
        for (char c : w) out->push_back(Upper(c));
    }
}

bool Contains(const std::string& s, const char* phrase) {
    return s.find(phrase) != std::string::npos;
}

// Only w is folded to upper case, so the other text must be given in capitals.
bool Is(View w, const char* upper) {
    const qsizetype n = qsizetype(std::strlen(upper));
    if (w.size() != n) return false;
    for (qsizetype i = 0; i < n; ++i)
        if (Upper(w[i]) != upper[i]) return false;
    return true;
}

// The whole word must be a finite number; otherwise the result is empty, so a caller can tell an
// unreadable value from a zero.
std::optional<double> Number(View w) {
    const char* b = w.data();
    const char* e = b + w.size();
    // std::from_chars refuses a leading "+", so it is skipped here; a "+" alone is then empty and
    // no number.
    if (b != e && *b == '+') ++b;
    if (b == e) return std::nullopt;
    // Plain decimals only: no "inf" or "nan", no hexadecimal.
    for (const char* c = b; c != e; ++c)
        if (!IsDigit(*c) && *c != '.' && *c != '-' && *c != 'E' && *c != 'e' && *c != '+')
            return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(b, e, v);
    // A word such as "1-2" passes the character test, but the conversion stops at the "-", short
    // of the end, and the word is refused.
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> Integer(View w) {
    // Nine digits at most, as 999999999 still fits an int and no overflow check is needed. No sign
    // is accepted.
    if (w.isEmpty() || w.size() > 9) return std::nullopt;
    int v = 0;
    for (char c : w) {
        if (!IsDigit(c)) return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

QString Text(View w) {
    // Latin-1 gives each byte one character, so no byte is lost before RecodeRunOutput applies the
    // code page.
    return QString::fromLatin1(w.data(), w.size());
}

// A station name of several words (HEC-1 keeps a blank inside a name: "CP 1"), as printed when
// the words stand on one line with blanks between them, else joined by one blank.
QString NameOf(const View* words, size_t count) {
    if (count == 0) return {};
    // The words must be views into one buffer, in printed order: the bytes between the first and
    // the last are looked through for a line end, which a name continued on a "+" line would have.
    const char* from = words[0].data();
    const char* to = words[count - 1].data() + words[count - 1].size();
    bool oneLine = to >= from;
    for (const char* c = from; oneLine && c < to; ++c) oneLine = *c != '\n' && *c != '\r';
    if (oneLine) return Text(View(from, to - from));
    QStringList parts;
    for (size_t i = 0; i < count; ++i) parts << Text(words[i]);
    return parts.join(u' ');
}

std::optional<Operation> LabelAt(const std::vector<View>& w, size_t i) {
    if (i + 1 >= w.size()) return std::nullopt;
    // "2 COMBINED AT": the number of hydrographs combined comes first.
    if (Integer(w[i]) && i + 2 < w.size()) ++i;
    // The count is skipped only with two words left after it. Callers that cut the label off must
    // allow for it: "2 COMBINED AT" is three words, "ROUTED TO" two.
    const View a = w[i], b = w[i + 1];
    if (Is(a, "HYDROGRAPH") && Is(b, "AT")) return Operation::HydrographAt;
    if (Is(a, "ROUTED") && Is(b, "TO")) return Operation::RoutedTo;
    if (Is(a, "COMBINED") && Is(b, "AT")) return Operation::CombinedAt;
    if (Is(a, "DIVERTED") && Is(b, "TO")) return Operation::DivertedTo;
    if (Is(a, "PUMPED") && Is(b, "TO")) return Operation::PumpedTo;
    return std::nullopt;
}

// A row of a hydrograph table begins with a day and a month: "12 JAN ...".
bool IsTableRow(View body) {
    // Tests the shape alone and splits no words, since it runs on every uncontrolled line of an
    // open table. Whether the letters are a month is left to DecodeBytes.
    qsizetype i = 0;
    const qsizetype n = body.size();
    while (i < n && IsBlank(body[i])) ++i;
    const qsizetype d = i;
    while (i < n && IsDigit(body[i])) ++i;
    if (i == d || i - d > 2 || i >= n || !IsBlank(body[i])) return false;
    while (i < n && IsBlank(body[i])) ++i;
    return i + 3 < n && IsLetter(body[i]) && IsLetter(body[i + 1]) && IsLetter(body[i + 2]) &&
           IsBlank(body[i + 3]);
}

// True for an empty text as well. Reader::line uses it to let separator lines pass without closing
// the table.
bool OnlyStarsAndBlanks(View s) {
    for (char c : s)
        if (c != '*' && !IsBlank(c)) return false;
    return true;
}

// From 1 to 12, or 0 when the word is no month, which both callers test for.
int MonthNumber(View w) {
    static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    for (int m = 0; m < 12; ++m)
        if (Is(w, kMonths[m])) return m + 1;
    return 0;
}

// The start date's year on an IT card: "01JAN99" or "01JAN1999" among its words. Two-digit
// years are taken as 1950-2049; the plot and the exports show no year, so only leap days
// depend on it.
std::optional<int> ItYear(View card) {
    std::vector<View> words;
    // The card ID is left out, and commas part words, so that fixed and free format cards are read
    // alike.
    SplitWords(card.sliced(std::min<qsizetype>(2, card.size())), &words, true);
    for (View w : words) {
        qsizetype i = 0;
        while (i < w.size() && IsDigit(w[i])) ++i;
        // One or two digits, then a month's three letters. The length is tested first, as slicing
        // beyond the word is not allowed.
        if (i < 1 || i > 2 || i + 3 > w.size() || MonthNumber(w.sliced(i, 3)) == 0) continue;
        const auto y = Integer(w.sliced(i + 3));
        // Two or four digits must end the word, so a word with a three-digit year is passed over.
        if (!y || (w.size() - i - 3 != 2 && w.size() - i - 3 != 4)) continue;
        if (w.size() - i - 3 == 4) return *y;
        // "01JAN49" gives 2049 and "01JAN50" gives 1950.
        return *y < 50 ? 2000 + *y : 1900 + *y;
    }
    return std::nullopt;
}

// Holds the state of one reading: at most one section, one table and one unfinished row of each
// summary are open at a time. Call feed as often as needed with a rising upTo, then finish once.
// It writes into the RunOutput it was given, which must outlive it.
class Reader {
  public:
    explicit Reader(RunOutput& out) : m_out(out) {}
    // Reads the lines that end before upTo, which is the file's end or just after an LF: the
    // bytes before it may be all that is in m_out.bytes yet.
    void feed(qsizetype upTo);
    // The rest of the bytes, then what is known only at the end.
    void finish();

  private:
    // None covers the rest of the output, where headings and hydrograph tables are read.
    enum class Section { None, Listing, Runoff, Ratio };

    // A runoff summary row held back until its end is known, because "+" lines may still add words
    // to it. finishRow evaluates it.
    struct OpenRow {
        Operation op;
        std::vector<View> words;  // after the label
        qsizetype line;
    };
    // One operation of the multi-ratio summary, open over several lines: a FLOW line for each
    // plan, with the TIME line that may follow. Station and area are printed with the first plan
    // and copied to the rows of the others.
    struct OpenRatioRow {
        Operation op;
        QString station;
        std::optional<double> area;
        bool stationRead = false;
        bool lastWasFlow = false;
        size_t firstRow = 0;  // index in ratios->rows of its first plan
        qsizetype line;
    };
    // The latest station heading seen outside the summaries. tableHead copies it, so it serves
    // later tables until a new station or a listing replaces it.
    struct Heading {
        QString station, plan, ratio;
    };

    // The line is an index from 0, or -1 for a note on the whole output.
    void note(qsizetype line, QString text) { m_out.notes.push_back({line, std::move(text)}); }
    void line(View raw, qsizetype start, qsizetype index);
    void startSection(Section s, qsizetype index);
    void endSection(qsizetype index, bool complete);
    void closeTable();
    void listingLine(View raw, View body, qsizetype index);
    void runoffLine(Control control, qsizetype index);
    void finishRow();
    void ratioLine(qsizetype index);
    void finishRatioRow();
    void headingLine(qsizetype index);
    void tableHead(qsizetype index);
    void units();

    RunOutput& m_out;
    Section m_section = Section::None;
    Section m_beforePage = Section::None;  // the section a page break ended
    // The current line's words and their normalised text, filled by line() before the section
    // readers, units and tableHead use them. Table rows and listing cards return earlier and leave
    // the old contents in place.
    std::vector<View> m_words;
    std::string m_norm;
    // Counted in the raw line, with the control character; -1 until a ruler has been seen.
    qsizetype m_cardColumn = -1;  // where the ruler's "ID" stands
    // Listing numbers must rise, and this is the last one accepted.
    int m_lastNumber = 0;
    bool m_english = false, m_metric = false;
    bool m_secondSummaryNoted = false;
    std::optional<OpenRow> m_row;
    std::optional<OpenRatioRow> m_ratioRow;
    // How many values a FLOW or TIME line must have; 0 until ratio heads or a first line of values
    // give the count.
    int m_ratioCount = 0;
    bool m_expectRatioValues = false;
    std::optional<Heading> m_heading;
    int m_table = -1;  // index of the open table, or -2: rows being skipped
    // The bytes from the first to the last row read since the table was opened; equal while there
    // is no row.
    qsizetype m_tableFrom = 0, m_tableTo = 0;
    struct Kept {
        qsizetype index, start, size;
    };
    void keep(qsizetype index, qsizetype start, qsizetype size) {
        // The mask gives the remainder because kRound is a power of two: the line counted as 17
        // goes to slot 1 and replaces an older one.
        m_last[size_t(m_kept++ & (kRound - 1))] = {index, start, size};
    }
    // kRound must stay a power of two and no smaller than kLastLines, or lines still wanted would
    // be overwritten.
    static constexpr int kLastLines = 12, kRound = 16;
    std::array<Kept, kRound> m_last;  // the last lines that are not blank, round
    qsizetype m_kept = 0;
    qsizetype m_pos = 0, m_index = 0;  // where feed goes on, and the index of that line
};

void Reader::feed(qsizetype upTo) {
    // Each call walks from where the last one stopped. An upTo between a CR and its LF would make
    // two line ends of one, and one inside a line would split it; hence the rule for upTo at the
    // declaration.
    LineWalker walk(m_out.bytes.constData(), m_pos, upTo);
    View raw;
    qsizetype start = 0;
    while (walk.next(&raw, &start)) line(raw, start, m_index++);
    m_pos = walk.pos();
}

void Reader::finish() {
    // Reads what feed has not had yet, which includes a last line without a line end. When feed
    // was never called, this is the whole text.
    feed(m_out.bytes.size());
    const char* p = m_out.bytes.constData();
    const qsizetype index = m_index;
    m_out.lineCount = index;
    // The rows of a table still open at the end of the file get their span here.
    closeTable();
    // Cut off inside a summary when the file ends in one.
    const bool cut = m_section == Section::Runoff || m_section == Section::Ratio;
    // A page break or the normal end has closed its summary already, so a section still open here
    // means that the file stops inside it. The note goes to the last line, or to 0 for an empty
    // file.
    endSection(std::max<qsizetype>(0, index - 1), !cut);
    if (m_english && m_metric) {
        note(-1, QStringLiteral("The output names both English and metric flow units; the units "
                                "are not read."));
        m_out.units = UnitSystem::Unknown;
    } else {
        m_out.units = m_english  ? UnitSystem::English
                      : m_metric ? UnitSystem::Metric
                                 : UnitSystem::Unknown;
    }
    // Copied only now, because the units may be named after the summary.
    if (m_out.summary) m_out.summary->units = m_out.units;
    // Oldest first. After 40 kept lines, k runs from 28 to 39, that is slots 12 to 15 and then 0
    // to 7. Blank lines were not kept, so these lines need not be neighbours in the file.
    for (qsizetype k = std::max<qsizetype>(0, m_kept - kLastLines); k < m_kept; ++k) {
        const Kept& kept = m_last[size_t(k & (kRound - 1))];
        if (m_out.lastLines.isEmpty()) m_out.firstLastLine = kept.index;
        m_out.lastLines << QString::fromLatin1(p + kept.start, kept.size);
    }
}

// The order of the tests matters: table rows first, for speed; then a page break, which acts even
// on a blank line; then listing cards, so that a phrase inside a card is not taken for a heading;
// the headings last.
void Reader::line(View raw, qsizetype start, qsizetype index) {
    View body;
    const Control control = SplitControl(raw, &body);
    // Inside a table nothing else needs reading, and most of a long output is tables: a row
    // goes the short way.
    if (m_table != -1 && control == Control::None && IsTableRow(body)) {
        keep(index, start, raw.size());
        // No row is empty, so equal ends mean that this is the first one.
        if (m_tableTo == m_tableFrom) m_tableFrom = start;
        m_tableTo = start + raw.size();
        // At -2 the table is being skipped: its rows are consumed here but counted nowhere.
        if (m_table >= 0) ++m_out.hydrographs[size_t(m_table)].rows;
        return;
    }
    const qsizetype first = FirstNonBlank(body);
    if (first >= 0) keep(index, start, raw.size());

    // A page break ends the open section but not for good: m_beforePage remembers a summary, so
    // that its heading on the new page can resume it. With no summary open, a second page break
    // forgets it.
    if (control == Control::Page) {
        closeTable();
        if (m_section == Section::Runoff || m_section == Section::Ratio) {
            m_beforePage = m_section;
            endSection(index, true);
        } else {
            m_beforePage = Section::None;
            if (m_section == Section::Listing) endSection(index, true);
        }
    }
    if (first < 0) return;

    if (m_table != -1) {
        // Blank lines, returned above, and lines of stars stand inside a table. Any other line
        // ends it and is then read like a line outside one.
        if (OnlyStarsAndBlanks(body)) return;
        closeTable();
    }

    if (m_section == Section::Listing && control != Control::Continue) {
        const char c = body[first];
        // A "*" begins a comment card when it stands in the ruler's ID column. Before a ruler is
        // seen, "***" is taken for a banner and not a card. The difference in size is the control
        // character cut off, which brings the position back to the raw line's columns.
        if (IsDigit(c) ||
            (c == '*' && (m_cardColumn < 0 ? !body.sliced(first).startsWith("***")
                                           : first + (raw.size() - body.size()) == m_cardColumn))) {
            listingLine(raw, body, index);
            return;
        }
    }

    SplitWords(body, &m_words);
    Normalise(m_words, &m_norm);

    if (Contains(m_norm, "NORMAL END OF HEC-1")) {
        // The first such line is the one recorded.
        if (!m_out.endedNormally) {
            m_out.endedNormally = true;
            m_out.endLine = index;
        }
        endSection(index, true);
        m_beforePage = Section::None;
        return;
    }
    // rfind from position 0 tests whether the text starts with the phrase.
    if (Contains(m_norm, "HEC-1 INPUT") || m_norm.rfind("LINE ID.", 0) == 0) {
        startSection(Section::Listing, index);
        if (m_norm.rfind("LINE ID.", 0) == 0) {
            // Searched in the raw line, since the normalised text has lost its columns.
            const qsizetype at = raw.indexOf("ID.");
            if (at >= 0) m_cardColumn = at;
        }
        return;
    }
    if (Contains(m_norm, "RUNOFF SUMMARY")) {
        startSection(Section::Runoff, index);
        units();
        return;
    }
    if (Contains(m_norm, "RATIOS APPLIED TO") || Contains(m_norm, "PLAN-RATIO")) {
        startSection(Section::Ratio, index);
        if (const size_t at = m_norm.find("APPLIED TO "); at != std::string::npos) {
            // The phrase with its closing blank is 11 characters long; what follows names the
            // quantity. The first text that is not empty is kept.
            QString to = QString::fromLatin1(m_norm.substr(at + 11)).trimmed();
            if (m_out.ratios && m_out.ratios->appliedTo.isEmpty()) m_out.ratios->appliedTo = to;
        }
        units();
        return;
    }
    if (Contains(m_norm, "DA MON HRMN ORD")) {
        // The head of a table also ends a summary, and the next line drops a listing, so that the
        // lines after the table are read as headings.
        if (m_section == Section::Runoff || m_section == Section::Ratio) endSection(index, true);
        m_section = Section::None;
        tableHead(index);
        return;
    }
    if (m_section == Section::Listing) {
        // A line among the cards that is no card: a message, or the listing ended without
        // a page.
        headingLine(index);
        return;
    }
    // Units are looked for on the lines that get this far and on both summary headings, never in
    // the listing, whose cards may hold such words.
    units();
    if (m_section == Section::Runoff)
        runoffLine(control, index);
    else if (m_section == Section::Ratio)
        ratioLine(index);
    else
        headingLine(index);
}

void Reader::units() {
    if (Contains(m_norm, "CUBIC FEET")) m_english = true;
    if (Contains(m_norm, "CUBIC METERS") || Contains(m_norm, "CUBIC METRES")) m_metric = true;
}

void Reader::startSection(Section s, qsizetype index) {
    if (m_section == s) return;  // a second heading line of the same section
    // True when a page break closed this same section and nothing has begun since: the heading
    // then carries on the summary instead of starting another.
    const bool continues = m_beforePage == s && m_section == Section::None;
    endSection(index, true);
    m_beforePage = Section::None;
    m_section = s;
    if (s == Section::Listing) {
        // A station named before the listing must not give its name to a table after it.
        m_heading.reset();
        return;
    }
    if (s == Section::Runoff) {
        if (!m_out.summary) {
            m_out.summary.emplace();
        } else if (!continues) {
            // The first summary alone is kept. With the section left at None, the lines of a
            // further one go to headingLine, and the note is made once however many follow.
            if (!m_secondSummaryNoted)
                note(index, QStringLiteral("A further runoff summary is not read."));
            m_secondSummaryNoted = true;
            m_section = Section::None;
            return;
        }
        // Open again until endSection settles it: true at a proper end, false when the file stops
        // inside.
        m_out.summary->complete = false;
    }
    if (s == Section::Ratio) {
        if (!m_out.ratios) {
            m_out.ratios.emplace();
        } else if (!continues) {
            // The rows of a second summary would mix with the first one's, so its lines are left
            // to headingLine.
            note(index, QStringLiteral("A further multi-ratio summary is not read."));
            m_section = Section::None;
            return;
        }
    }
}

// Finishes the row still open before the section is left, as nothing later would store it. With a
// listing or no section open, only the state is reset.
void Reader::endSection(qsizetype index, bool complete) {
    switch (m_section) {
        case Section::Runoff:
            finishRow();
            if (m_out.summary) {
                m_out.summary->complete = complete;
                if (!complete)
                    note(index, QStringLiteral("The runoff summary is cut off: the file ends "
                                               "here, inside it."));
            }
            break;
        case Section::Ratio:
            finishRatioRow();
            if (!complete)
                note(index, QStringLiteral("The multi-ratio summary is cut off: the file ends "
                                           "here, inside it."));
            break;
        case Section::Listing:
        case Section::None:
            break;
    }
    m_section = Section::None;
}

void Reader::listingLine(View raw, View body, qsizetype index) {
    const qsizetype first = FirstNonBlank(body);
    // Recognised by line() so that it is not read as a heading; it adds nothing to the listing.
    if (body[first] == '*') return;  // a comment or control card: printed without a number
    qsizetype i = first;
    while (i < body.size() && IsDigit(body[i])) ++i;
    const auto number = Integer(body.sliced(first, i - first));
    // The number must stand alone: "12A" is no card, nor is a number of more than nine digits.
    if (!number || (i < body.size() && !IsBlank(body[i]))) return;
    // Gaps are accepted, going back is not: a listing printed a second time from 1 gives notes
    // instead of duplicate cards.
    if (*number <= m_lastNumber) {
        note(index, QStringLiteral("Listing number %1 does not follow %2; the line is not read.")
                        .arg(*number)
                        .arg(m_lastNumber));
        return;
    }
    m_lastNumber = *number;
    // The card stands under the ruler's "ID" where there is one.
    const qsizetype offset = raw.size() - body.size();
    View card;
    // The ruler's column within body, which is one shorter than raw when a control character was
    // cut off.
    const qsizetype col = m_cardColumn - offset;
    bool underRuler = m_cardColumn >= 0 && col >= i;
    // Anything but blanks between the number and the ruler's column means that the card is not
    // aligned with it. Then it is taken from the first character after the number, which loses
    // blanks at its start; a cut at the column keeps them.
    for (qsizetype k = i; underRuler && k < std::min(col, body.size()); ++k)
        if (!IsBlank(body[k])) underRuler = false;
    if (underRuler) {
        // A line that ends before the column is a blank card, and it keeps its number.
        card = col < body.size() ? body.sliced(col) : View();
    } else {
        while (i < body.size() && IsBlank(body[i])) ++i;
        card = body.sliced(i);
    }
    while (!card.isEmpty() && IsBlank(card.back())) card.chop(1);
    // The first IT card with a readable year decides; later ones are not looked at.
    if (!m_out.startYear && card.size() >= 2 && Upper(card[0]) == 'I' && Upper(card[1]) == 'T')
        m_out.startYear = ItYear(card);
    // Cards are appended in file order, so the line indexes rise, as the binary search of
    // ListingNumberAt needs.
    m_out.listing.push_back({*number, index, Text(card)});
}

void Reader::runoffLine(Control control, qsizetype index) {
    if (const auto op = LabelAt(m_words, 0)) {
        // A new label is what ends the row before it.
        finishRow();
        // Three words with the count of hydrographs in front, else two.
        const size_t skip = Integer(m_words[0]) ? 3 : 2;
        m_row = OpenRow{*op, std::vector<View>(m_words.begin() + skip, m_words.end()), index};
        return;
    }
    if (control == Control::Continue) {
        if (m_row) {
            // An overprinted line carries on the open row, so its words go after those already
            // there.
            m_row->words.insert(m_row->words.end(), m_words.begin(), m_words.end());
        } else if (std::any_of(m_words.begin(), m_words.end(),
                               [](View w) { return Number(w).has_value(); })) {
            note(index, QStringLiteral("A summary line without an operation is not read."));
        }
        return;
    }
    finishRow();  // column heads, units
}

void Reader::finishRow() {
    if (!m_row) return;
    // Taken out and reset first, so that no return below leaves the row open to be stored twice.
    const OpenRow r = std::move(*m_row);
    m_row.reset();
    if (r.words.empty()) {
        note(r.line, QStringLiteral("The %1 row has no station and values; it is not read.")
                         .arg(OperationLabel(r.op)));
        return;
    }
    SummaryRow row;
    row.operation = r.op;
    row.line = r.line;
    // The values are the last 6 (8 at a reservoir) words; a name with a blank inside takes more
    // than one word before them.
    size_t nameWords = 1;
    const size_t n = r.words.size();
    // Six or eight words after the first mean a name of one word. Otherwise the numbers at the end
    // are counted: "CP 1" with six values is eight words, too few for eight values and a longer
    // name, so six are tried and the name gets two words. Eight is tried first because eight
    // numbers would pass the test for six as well.
    if (n - 1 != 6 && n - 1 != 8) {
        for (const size_t k : {size_t(8), size_t(6)}) {
            if (n < k + 2) continue;
            if (std::all_of(r.words.end() - qsizetype(k), r.words.end(),
                            [](View w) { return Number(w).has_value(); })) {
                nameWords = n - k;
                break;
            }
        }
    }
    row.station = NameOf(r.words.data(), nameWords);
    // An unreadable word becomes an empty value and keeps its place, so the values after it stay
    // in their columns.
    std::vector<std::optional<double>> v;
    for (size_t i = nameWords; i < r.words.size(); ++i) v.push_back(Number(r.words[i]));
    if (v.size() == 6 || v.size() == 8) {
        row.peakFlow = v[0];
        row.peakTime = v[1];
        row.average6 = v[2];
        row.average24 = v[3];
        row.average72 = v[4];
        row.area = v[5];
        if (v.size() == 8) {
            row.maxStage = v[6];
            row.maxStageTime = v[7];
        }
        if (std::any_of(v.begin(), v.end(), [](const auto& x) { return !x; }))
            note(r.line, QStringLiteral("Station %1: a value that is no number is not read.")
                             .arg(row.station));
    } else {
        note(r.line, QStringLiteral("Station %1: %2 values where 6 (8 at a reservoir) belong; "
                                    "its values are not read.")
                         .arg(row.station)
                         .arg(v.size()));
    }
    // Stored even when its values could not be read, so that the station still appears. The
    // summary exists whenever a row is open, as startSection creates it before the section is
    // entered.
    m_out.summary->rows.push_back(std::move(row));
}

void Reader::ratioLine(qsizetype index) {
    // startSection has created it before any line comes here.
    RatioSummary& rs = *m_out.ratios;
    if (!m_words.empty() && Is(m_words[0], "OPERATION")) {
        int count = 0;
        for (size_t i = 0; i + 1 < m_words.size(); ++i)
            if (Is(m_words[i], "RATIO") && Integer(m_words[i + 1])) ++count;
        // Heads repeated on a continued page change nothing once the ratios are known.
        if (count > 0 && rs.ratios.empty()) {
            m_ratioCount = count;
            m_expectRatioValues = true;
        }
        return;
    }
    if (m_expectRatioValues) {
        std::vector<std::optional<double>> v;
        for (View w : m_words) v.push_back(Number(w));
        // Waits for the first line made of numbers alone; lines with other words are passed on
        // below meanwhile.
        if (!v.empty() && std::all_of(v.begin(), v.end(), [](const auto& x) { return x; })) {
            m_expectRatioValues = false;
            if (int(v.size()) == m_ratioCount)
                rs.ratios = v;
            else
                note(index, QStringLiteral("%1 ratio values under %2 ratio heads; the ratios are "
                                           "not read.")
                                .arg(v.size())
                                .arg(m_ratioCount));
            return;
        }
    }
    size_t from = 0;
    if (const auto op = LabelAt(m_words, 0)) {
        finishRatioRow();
        m_ratioRow = OpenRatioRow{*op, {}, {}, false, false, rs.rows.size(), index};
        from = Integer(m_words[0]) ? 3 : 2;
    }
    // FLOW, TIME or STAGE and the values after it.
    size_t kw = from;
    // Finds the keyword that parts the names on the left from the values on the right.
    while (kw < m_words.size() && !Is(m_words[kw], "FLOW") && !Is(m_words[kw], "TIME") &&
           !Is(m_words[kw], "STAGE"))
        ++kw;
    if (kw == m_words.size()) return;  // heads, units, stage headings
    bool values = false;
    for (size_t i = kw + 1; i < m_words.size() && !values; ++i)
        values = Number(m_words[i]).has_value();
    if (!values) return;  // "TIME TO PEAK IN HOURS"
    if (!m_ratioRow) {
        note(index, QStringLiteral("A multi-ratio line without an operation is not read."));
        return;
    }
    OpenRatioRow& r = *m_ratioRow;
    std::vector<std::optional<double>> v;
    for (size_t i = kw + 1; i < m_words.size(); ++i) v.push_back(Number(m_words[i]));
    // Without heads, the first line of values sets the count that later lines must match.
    if (m_ratioCount == 0) {
        m_ratioCount = int(v.size());
        note(index, QStringLiteral("No ratio heads were found; %1 ratios are taken from the "
                                   "values of this line.")
                        .arg(v.size()));
    }
    const bool fits = int(v.size()) == m_ratioCount;
    // With a wrong count nobody can tell which ratio a value belongs to, so all become empty; the
    // row still gets one place for each ratio.
    if (!fits) v.assign(size_t(m_ratioCount), std::nullopt);
    if (Is(m_words[kw], "FLOW")) {
        // Before FLOW: the station, the area and the plan on a station's first plan, then the
        // plan alone.
        const std::vector<View> before(m_words.begin() + qsizetype(from),
                                       m_words.begin() + qsizetype(kw));
        RatioRow row;
        row.operation = r.op;
        row.line = index;
        // The plan is the last word before FLOW on the first line of an operation and on its later
        // ones.
        std::optional<int> plan = before.empty() ? std::nullopt : Integer(before.back());
        if (!r.stationRead) {
            // "CP 1 2.50 1 FLOW" gives the name "CP 1", the area 2.50 and the plan 1.
            if (before.size() >= 3) {
                // The name may be of several words ("CP 1"); the area and plan come last.
                r.station = NameOf(before.data(), before.size() - 2);
                r.area = Number(before[before.size() - 2]);
            } else if (before.size() == 2) {
                // Two words are the station and the plan; the area stays empty.
                r.station = Text(before[0]);
            } else {
                note(index, QStringLiteral("A multi-ratio row without its station is not read."));
                r.lastWasFlow = false;
                return;
            }
            r.stationRead = true;
        } else if (before.size() != 1) {
            // After the first plan a line has its plan number and nothing else before FLOW. Other
            // words make it unclear, and it is refused below.
            plan.reset();
        }
        if (!plan) {
            note(index, QStringLiteral("Station %1: a multi-ratio line without its plan number is "
                                       "not read.")
                            .arg(r.station));
            // Otherwise the TIME line that follows would be written into the row of the plan
            // before.
            r.lastWasFlow = false;
            return;
        }
        row.station = r.station;
        row.area = r.area;
        row.plan = *plan;
        row.peakFlow = v;
        // Empty until the TIME line comes, and of the same length as the flows from the start.
        row.peakTime.assign(v.size(), std::nullopt);
        if (!fits)
            note(index, QStringLiteral("Station %1 plan %2: the peak flows do not match the "
                                       "ratios; they are not read.")
                            .arg(r.station)
                            .arg(*plan));
        rs.rows.push_back(std::move(row));
        r.lastWasFlow = true;
        return;
    }
    if (Is(m_words[kw], "STAGE")) {
        r.lastWasFlow = false;  // the TIME line that follows belongs to the stages
        return;
    }
    // TIME
    if (!r.lastWasFlow || rs.rows.size() <= r.firstRow) return;
    // Cleared so that a second TIME line cannot overwrite these times. The test above has made
    // sure that the last row belongs to this operation.
    r.lastWasFlow = false;
    RatioRow& last = rs.rows.back();
    if (!fits)
        note(index, QStringLiteral("Station %1 plan %2: the times of peak do not match the "
                                   "ratios; they are not read.")
                        .arg(last.station)
                        .arg(last.plan));
    last.peakTime = v;
    last.peakTime.resize(last.peakFlow.size());
}

void Reader::finishRatioRow() {
    // No row was added since the label, so the operation would vanish without a word.
    if (m_ratioRow && m_out.ratios && m_out.ratios->rows.size() == m_ratioRow->firstRow)
        note(m_ratioRow->line, QStringLiteral("The %1 row of the multi-ratio summary has no "
                                              "flows; it is not read.")
                                   .arg(OperationLabel(m_ratioRow->op)));
    m_ratioRow.reset();
}

void Reader::headingLine(qsizetype) {
    // "HYDROGRAPH AT STATION SUB1", "... PLAN 1, RATIO 2": who the next table belongs to.
    bool column = false;
    for (View w : m_words)
        if (Is(w, "OPERATION")) column = true;
    // The column heads of a summary hold the word STATION too, but name none.
    if (column) return;
    for (size_t i = 0; i + 1 < m_words.size(); ++i) {
        if (Is(m_words[i], "STATION")) {
            // The name's words, up to PLAN or RATIO, a comma or six columns: a name may hold
            // a blank ("CP 1").
            std::vector<View> name;
            for (size_t j = i + 1; j < m_words.size(); ++j) {
                View w = m_words[j];
                if (!name.empty() && (Is(w, "PLAN") || Is(w, "RATIO"))) break;
                // Read before the punctuation is cut off: a comma or point ends the name after
                // this word.
                const bool last = w.back() == ',' || w.back() == '.';
                while (!w.isEmpty() && (w.back() == ',' || w.back() == '.')) w.chop(1);
                // Measured in bytes from the start of the name to the end of this word: "CP 1"
                // spans 4 and is kept, while a "FLOW" after it would reach 9 and is left out.
                if (!name.empty() && w.data() + w.size() - name.front().data() > 6) break;
                if (!w.isEmpty()) name.push_back(w);
                if (last) break;
            }
            if (name.empty()) continue;
            // A new station drops the old plan and ratio.
            m_heading = Heading{NameOf(name.data(), name.size()), {}, {}};
            break;
        }
    }
    // Plan and ratio may come on later lines than the station, so they are looked for as long as a
    // heading is known.
    if (!m_heading) return;
    for (size_t i = 0; i + 1 < m_words.size(); ++i) {
        View key = m_words[i];
        while (!key.isEmpty() && (key.back() == ',' || key.back() == '=')) key.chop(1);
        // Accepts "PLAN 1,", "RATIO = 2", "RATIO= 2" and "RATIO =2". The value must be a number
        // but is kept as printed.
        size_t j = i + 1;
        if (j < m_words.size() && m_words[j] == "=") ++j;
        if (j >= m_words.size()) break;
        View value = m_words[j];
        while (!value.isEmpty() && (value.back() == ',' || value.back() == ')')) value.chop(1);
        if (value.startsWith('=')) value = value.sliced(1);
        if (!Number(value)) continue;
        if (Is(key, "PLAN")) m_heading->plan = Text(value);
        if (Is(key, "RATIO")) m_heading->ratio = Text(value);
    }
}

void Reader::tableHead(qsizetype index) {
    closeTable();
    // Stays at -2 through each return below that refuses the table, so its rows are skipped as
    // rows and not read as headings.
    m_table = -2;
    m_tableFrom = m_tableTo = 0;
    // One group "DA MON HRMN ORD <columns>" per half, the halves parted by "*".
    std::vector<QStringList> groups;
    for (size_t i = 0; i < m_words.size(); ++i) {
        if (i + 3 < m_words.size() && Is(m_words[i], "DA") && Is(m_words[i + 1], "MON") &&
            Is(m_words[i + 2], "HRMN") && Is(m_words[i + 3], "ORD")) {
            groups.emplace_back();
            // The loop's own step passes the fourth word.
            i += 3;
            continue;
        }
        if (groups.empty() || m_words[i] == "*") continue;
        QString w = Text(m_words[i]).toUpper();
        // "COMP Q" was split at its blank; the Q goes back to the word before it, so the column
        // count matches the values in a row.
        if (w == u"Q" && !groups.back().isEmpty())
            groups.back().last() += u" Q";
        else
            groups.back() << w;
    }
    if (groups.empty()) return;  // the words run into others: no head after all
    if (!m_heading) {
        note(index, QStringLiteral("A hydrograph table names no station; it is not read."));
        return;
    }
    // DecodeBytes reads every half with the same columns, so halves that differ cannot be read.
    for (const QStringList& g : groups)
        if (g != groups.front()) {
            note(index, QStringLiteral("Station %1: the halves of the table have different "
                                       "columns; it is not read.")
                            .arg(m_heading->station));
            return;
        }
    HydrographTable t;
    t.station = m_heading->station;
    t.plan = m_heading->plan;
    t.ratio = m_heading->ratio;
    t.columns = groups.front();
    t.halves = int(groups.size());
    t.line = index;
    // The computed flow is preferred, then OUTFLOW, then FLOW. A column that is absent stays at
    // -1.
    t.flowColumn = int(t.columns.indexOf(QStringLiteral("COMP Q")));
    if (t.flowColumn < 0) t.flowColumn = int(t.columns.indexOf(QStringLiteral("OUTFLOW")));
    if (t.flowColumn < 0) t.flowColumn = int(t.columns.indexOf(QStringLiteral("FLOW")));
    t.storageColumn = int(t.columns.indexOf(QStringLiteral("STORAGE")));
    t.stageColumn = int(t.columns.indexOf(QStringLiteral("STAGE")));
    if (t.flowColumn < 0) {
        note(index, QStringLiteral("Station %1: a table without COMP Q, OUTFLOW or FLOW is not "
                                   "read.")
                        .arg(t.station));
        return;
    }
    // A table continued on the next page comes under the same heading again.
    if (!m_out.hydrographs.empty()) {
        const HydrographTable& b = m_out.hydrographs.back();
        if (b.station == t.station && b.plan == t.plan && b.ratio == t.ratio &&
            b.columns == t.columns && b.halves == t.halves) {
            // Opened again: closeTable will add this page's rows as a further span of the same
            // table.
            m_table = int(m_out.hydrographs.size()) - 1;
            return;
        }
    }
    m_out.hydrographs.push_back(std::move(t));
    m_table = int(m_out.hydrographs.size()) - 1;
}

void Reader::closeTable() {
    // Each closing adds one span, from the first row to the end of the last; a table without rows
    // or one being skipped adds none. With no table open the call changes nothing.
    if (m_table >= 0 && m_tableTo > m_tableFrom)
        m_out.hydrographs[size_t(m_table)].spans.emplace_back(m_tableFrom, m_tableTo);
    m_table = -1;
    m_tableFrom = m_tableTo = 0;
}

}  // namespace

RunOutput ReadRunOutput(QByteArray bytes) {
    RunOutput out;
    out.bytes = std::move(bytes);
    // finish alone reads everything here, as it feeds what is left, which is all of it.
    Reader(out).finish();
    return out;
}

// Sets *out only when it returns true. The error pointer may be null.
bool ReadRunOutputFile(const QString& path, RunOutput* out, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // A pipe would block the read for ever.
    if (const QString why = FileKind::NotRegularReason(path); !why.isEmpty()) return fail(why);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return fail(f.errorString());
    // Mapped, the bytes are the page cache's own: none copied, no fresh memory to fill.
    if (auto mapped = MappedFile::map(f)) {
        RunOutput read;
        // fromRawData copies nothing: the bytes lie in the mapping, so the two are kept in one
        // RunOutput and must live equally long.
        read.bytes = QByteArray::fromRawData(mapped->data(), mapped->size());
        read.mapping = std::move(mapped);
        Reader(read).finish();
        // Asked after the reading, as a change during it could have mixed old and new bytes.
        if (!read.mapping->changed()) {
            *out = std::move(read);
            return true;
        }
        // The file changed while it was read: it is read again as it is now.
        f.seek(0);
    }
    // Read a piece at a time into the one buffer, each piece's lines read while the piece is
    // still in the cache: a large output read whole first would be fetched from memory twice.
    const qint64 size = f.size();
    RunOutput read;
    // Given its full size at once, because the Reader holds views into it from one piece to the
    // next and growth would move it. The bytes not yet filled are never read, as feed stops within
    // what has arrived.
    read.bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
    Reader reader(read);
    qint64 got = 0;
    while (got < size) {
        const qint64 n = f.read(read.bytes.data() + got, std::min(kOutputPiece, size - got));
        if (n < 0) return fail(f.errorString());
        // The file has become shorter than its size said; the comparison below deals with it.
        if (n == 0) break;
        const char* p = read.bytes.constData();
        const qsizetype from = qsizetype(got);
        got += n;
        // Goes back to just after the last LF of this piece. With 100 bytes there and the last LF
        // at 89, feed gets 90 and the other 10 wait for the next piece. A piece without an LF is
        // not fed at all.
        qsizetype lf = qsizetype(got);
        while (lf > from && p[lf - 1] != '\n') --lf;
        if (lf > from) reader.feed(lf);
    }
    // Asks for bytes beyond the expected size, which are there if the file has grown.
    const QByteArray more = f.readAll();
    if (f.error() != QFileDevice::NoError) return fail(f.errorString());
    if (got != size || !more.isEmpty()) {
        // The file changed its size while it was read: what was read is read again whole.
        QByteArray bytes = read.bytes.left(qsizetype(got)) + more;
        *out = ReadRunOutput(std::move(bytes));
        return true;
    }
    reader.finish();
    *out = std::move(read);
    return true;
}

// Works on the stored names and texts, not on the bytes. DecodeHydrograph copies its names from
// the table, so one decoded afterwards has them converted.
void RecodeRunOutput(RunOutput& output, const DeckCodec& codec) {
    if (codec.isLatin1()) return;
    for (ListingCard& c : output.listing) c.text = codec.recode(c.text);
    if (output.summary)
        for (SummaryRow& r : output.summary->rows) r.station = codec.recode(r.station);
    if (output.ratios)
        for (RatioRow& r : output.ratios->rows) r.station = codec.recode(r.station);
    for (HydrographTable& t : output.hydrographs) {
        t.station = codec.recode(t.station);
        t.plan = codec.recode(t.plan);
        t.ratio = codec.recode(t.ratio);
    }
    for (QString& l : output.lastLines) l = codec.recode(l);
}

namespace {

// The bytes are a parameter of their own because a copy of the file may take the place of
// output.bytes; the spans of the table hold for both.
Hydrograph DecodeBytes(const RunOutput& output, View bytes, const HydrographTable& table) {
    Hydrograph h;
    h.station = table.station;
    h.plan = table.plan;
    h.ratio = table.ratio;
    const char* p = bytes.data();
    const qsizetype size = bytes.size();
    // Day, month, time and ordinate number come before the table's own columns.
    const int width = 4 + int(table.columns.size());
    // Gathered first and put in order later, as the halves stand side by side and so the ordinates
    // do not come in sequence.
    struct Raw {
        int ordinate, day, month, hrmn;
        double flow;
        std::optional<double> storage, stage;
        qsizetype at;  // byte offset, to name its line
    };
    std::vector<Raw> raws;
    qsizetype bad = 0, badAt = -1;
    std::vector<View> words;
    for (const auto& [from, to] : table.spans) {
        if (from < 0 || to > size || from >= to) continue;
        LineWalker walk(p, from, to);
        View line;
        qsizetype start = 0;
        while (walk.next(&line, &start)) {
            View body;
            SplitControl(line, &body);
            qsizetype half = 0;
            // Each turn takes the text up to the next "*". What is left after the last half is
            // ignored.
            while (!body.isEmpty() && half < table.halves) {
                qsizetype star = body.indexOf('*');
                View part = star < 0 ? body : body.sliced(0, star);
                body = star < 0 ? View() : body.sliced(star + 1);
                ++half;
                SplitWords(part, &words);
                // The second half of the last rows is blank when the ordinates do not fill it,
                // which is no error.
                if (words.empty()) continue;
                // HRMN has four digits, so an ordinate number of four digits that touches it
                // ("14451000") still parts cleanly.
                if (int(words.size()) == width - 1 && words.size() > 2 && words[2].size() > 4 &&
                    Integer(words[2])) {
                    const View both = words[2];
                    words[2] = both.first(4);
                    words.insert(words.begin() + 3, both.sliced(4));
                }
                if (int(words.size()) != width) {
                    // Counts them all but remembers the first place, where the note will point.
                    if (bad++ == 0) badAt = start;
                    continue;
                }
                // The fallbacks lie outside the accepted ranges, so an unreadable word fails the
                // same test as a wrong one.
                const int day = Integer(words[0]).value_or(0);
                const int month = MonthNumber(words[1]);
                const int hrmn = Integer(words[2]).value_or(-1);
                const int ord = Integer(words[3]).value_or(0);
                const auto flow = Number(words[size_t(4 + table.flowColumn)]);
                if (day < 1 || day > 31 || month == 0 || hrmn < 0 || hrmn % 100 > 59 ||
                    hrmn > 2400 || ord < 1 || !flow) {
                    if (bad++ == 0) badAt = start;
                    continue;
                }
                Raw r{ord, day, month, hrmn, *flow, {}, {}, start};
                // Storage and stage may be missing or unreadable without costing the ordinate,
                // which needs its flow alone.
                if (table.storageColumn >= 0)
                    r.storage = Number(words[size_t(4 + table.storageColumn)]);
                if (table.stageColumn >= 0) r.stage = Number(words[size_t(4 + table.stageColumn)]);
                raws.push_back(r);
            }
        }
    }
    const auto lineOf = [&](qsizetype at) {
        // Counted only for notes, which are few.
        qsizetype n = 0;
        // Counts the lines that end at or before the offset, which gives the index from 0: for the
        // start of the third line, 2.
        LineWalker walk(p, 0, size);
        View l;
        qsizetype s = 0;
        while (walk.next(&l, &s) && walk.pos() <= at) ++n;
        return n;
    };
    if (bad > 0)
        h.notes.push_back({lineOf(badAt), QStringLiteral("Station %1: %2 ordinates not read (their "
                                                         "day, time, ordinate or flow).")
                                              .arg(table.station)
                                              .arg(bad)});
    // Stable, so that of two ordinates with one number the first printed stays first and is the
    // one kept below.
    std::stable_sort(raws.begin(), raws.end(),
                     [](const Raw& a, const Raw& b) { return a.ordinate < b.ordinate; });
    // 2000 is a leap year, so without a start year 29 FEB is still accepted.
    int year = output.startYear.value_or(2000);
    int lastMonth = 0;
    qsizetype twice = 0, twiceAt = -1, badDate = 0, badDateAt = -1;
    for (size_t i = 0; i < raws.size(); ++i) {
        const Raw& r = raws[i];
        if (i > 0 && r.ordinate == raws[i - 1].ordinate) {
            if (twice++ == 0) twiceAt = r.at;
            continue;
        }
        // A month lower than the one before means a new year, DEC to JAN for example. This holds
        // only in time order, so it must come after the sort.
        if (lastMonth && r.month < lastMonth) ++year;  // into January
        lastMonth = r.month;
        QDate date(year, r.month, r.day);
        // Refuses days such as 31 APR, and 29 FEB in a common year.
        if (!date.isValid()) {
            if (badDate++ == 0) badDateAt = r.at;
            continue;
        }
        // 1445 is hour 14, minute 45. 2400 on 31 DEC becomes 0:00 on 1 JAN; year itself is left
        // alone, and the next row in JAN raises it.
        int hour = r.hrmn / 100;
        if (hour == 24) {  // the end of a day is printed as 2400
            date = date.addDays(1);
            hour = 0;
        }
        FlowOrdinate o;
        o.ordinate = r.ordinate;
        // In UTC no hour is skipped or repeated by daylight saving time, so the printed spacing is
        // kept.
        o.time = QDateTime(date, QTime(hour, r.hrmn % 100), Qt::UTC);
        o.flow = r.flow;
        o.storage = r.storage;
        o.stage = r.stage;
        h.ordinates.push_back(o);
    }
    if (twice > 0)
        h.notes.push_back({lineOf(twiceAt), QStringLiteral("Station %1: %2 ordinate numbers "
                                                           "printed twice; the later ones are "
                                                           "not read.")
                                                .arg(table.station)
                                                .arg(twice)});
    if (badDate > 0)
        h.notes.push_back({lineOf(badDateAt),
                           QStringLiteral("Station %1: %2 ordinates on a day that does not exist "
                                          "are not read.")
                               .arg(table.station)
                               .arg(badDate)});
    return h;
}

}  // namespace

Hydrograph DecodeHydrograph(const RunOutput& output, const HydrographTable& table) {
    if (!output.mapping) return DecodeBytes(output, output.bytes, table);
    // The mapping while it still holds the file as read (asked again after, as the file may
    // change meanwhile), else the copy taken while the window was being filled.
    if (!output.mapping->changed()) {
        // Used only if the file is still unchanged afterwards; otherwise the result is dropped and
        // the copy is tried.
        Hydrograph h = DecodeBytes(output, output.bytes, table);
        if (!output.mapping->changed()) return h;
    }
    if (const QByteArray* copy = output.mapping->copy()) return DecodeBytes(output, *copy, table);
    // With neither the file as read nor a copy, the result has its names and a note but no
    // ordinates.
    Hydrograph h;
    h.station = table.station;
    h.plan = table.plan;
    h.ratio = table.ratio;
    h.notes.push_back({table.line, QStringLiteral("Station %1: the output file changed on disk "
                                                  "while it was read; the table is not read.")
                                       .arg(table.station)});
    return h;
}

int ListingNumberAt(const RunOutput& output, qsizetype line) {
    const auto it = std::lower_bound(output.listing.begin(), output.listing.end(), line,
                                     [](const ListingCard& c, qsizetype l) { return c.line < l; });
    // The search gives the first card at or after the line, so equality must be tested. 0 means no
    // card, as accepted numbers start at 1.
    return it != output.listing.end() && it->line == line ? it->number : 0;
}

qsizetype DeckLineOfListing(const QStringList& deckLines, int number) {
    if (number < 1) return -1;
    int n = 0;
    for (qsizetype i = 0; i < deckLines.size(); ++i) {
        // The listing prints "*" lines without a number, so they are not counted: in a deck of
        // "ID", "* note", "IT", number 2 is index 2.
        if (deckLines[i].startsWith(u'*')) continue;
        if (++n == number) return i;
    }
    return -1;
}

qsizetype DeckLineOfStation(const QStringList& deckLines, const QString& station) {
    const QString want = station.trimmed();
    if (want.isEmpty()) return -1;
    // An exact match anywhere wins over this one, so the search goes on after it is found.
    qsizetype other = -1;  // the first that differs in case only
    for (qsizetype i = 0; i < deckLines.size(); ++i) {
        const QString& l = deckLines[i];
        if (!l.startsWith(QLatin1StringView("KK"), Qt::CaseInsensitive)) continue;
        // Fixed columns 3-8, or the first value after a comma in free format.
        QString rest = l.mid(2);
        if (rest.startsWith(u','))
            rest = rest.mid(1).section(u',', 0, 0);
        else
            rest = rest.left(6);
        // "KK  SUB1" and "KK,SUB1" both give "SUB1".
        rest = rest.trimmed();
        if (rest == want) return i;
        if (other < 0 && rest.compare(want, Qt::CaseInsensitive) == 0) other = i;
    }
    return other;
}
