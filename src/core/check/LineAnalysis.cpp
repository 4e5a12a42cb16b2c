#include "core/check/LineAnalysis.h"

#include <QString>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/check/CardRules.h"
#include "core/util/CardGeometry.h"

namespace Check {

namespace {

constexpr int kColumns = CardGeometry::kLineWidth;  // HEC-1 reads 80 columns
constexpr int kFields = CardGeometry::kFieldCount;

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// How many blanks p[0..n) begins with. Values are mostly right-aligned in their fields, so
// eight bytes are looked at together where there are eight.
int LeadingBlanks(const char* p, int n) {
    int a = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kLow = 0x7f7f7f7f7f7f7f7full, kHigh = 0x8080808080808080ull;
        // The high bit of each byte of x that is not 0, with no carry between bytes.
        const auto nonzero = [](std::uint64_t x) { return (((x & kLow) + kLow) | x) & kHigh; };
        for (; a + 8 <= n; a += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + a, 8);
            const std::uint64_t other =
                nonzero(w ^ 0x2020202020202020ull) & nonzero(w ^ 0x0909090909090909ull);
            if (other) return a + std::countr_zero(other) / 8;
        }
    }
    while (a < n && IsBlank(p[a])) ++a;
    return a;
}

// Columns of field f (1-10) in the line, 0-based, end exclusive.
constexpr int FieldStart(int f) {
    return CardGeometry::kIdWidth + CardGeometry::FieldOffset(f);
}
constexpr int FieldEnd(int f) {
    return FieldStart(f) + CardGeometry::FieldWidth(f);
}
static_assert(FieldStart(1) == 2 && FieldEnd(1) == 8 && FieldStart(2) == 8 && FieldEnd(10) == 80);

// A value as a Fortran read takes it: sign, digits with at most one point, and an exponent
// written with E or D, or with its sign alone ("1.5+3").
bool IsNumber(const char* p, int n) {
    int i = 0;
    if (i < n && (p[i] == '+' || p[i] == '-')) ++i;
    int digits = 0;
    while (i < n && IsDigit(p[i])) ++i, ++digits;
    if (i < n && p[i] == '.') {
        ++i;
        while (i < n && IsDigit(p[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i == n) return true;
    if (p[i] == 'E' || p[i] == 'e' || p[i] == 'D' || p[i] == 'd') {
        ++i;
        if (i < n && (p[i] == '+' || p[i] == '-')) ++i;
    } else if (p[i] == '+' || p[i] == '-') {
        ++i;
    } else {
        return false;
    }
    int expDigits = 0;
    while (i < n && IsDigit(p[i])) ++i, ++expDigits;
    return expDigits > 0 && i == n;
}

enum class Verdict : std::uint8_t { Ok, WordCase, Inner, Bad };

// Left unset where made, as a line's ten are made for every card and most cards fill few.
struct Value {
    int start;  // in the line
    int size;   // 0: blank
    Verdict verdict;
    bool reported;
};

std::string WithoutBlanks(const char* p, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        if (!IsBlank(p[i])) s += p[i];
    return s;
}

// The rest of Judge, for a value that is not a plain decimal with blanks around it: rare, so
// kept out of the loop over the fields.
Value JudgeOther(const CardInfo& c, int f, const char* p, int n, int a, Value v, FieldKind kind) {
    int b = n;
    while (b > a && IsBlank(p[b - 1])) --b;
    v.size = b - a;
    if (kind == FieldKind::Text) return v;
    const char* q = p + a;
    const int len = b - a;
    if (IsNumber(q, len)) return v;
    if (std::find_if(q, q + len, IsBlank) != q + len) {
        const std::string joined = WithoutBlanks(q, len);
        v.verdict = IsNumber(joined.data(), int(joined.size())) ? Verdict::Inner : Verdict::Bad;
        return v;
    }
    if (kind == FieldKind::Words) {
        const QLatin1StringView text(q, len);
        for (const QString& w : c.words[std::size_t(f)]) {
            // Case folding keeps a Latin-1 text's length: a word of another length never matches.
            if (w.size() != len) continue;
            if (w == text) return v;
            if (w.compare(text, Qt::CaseInsensitive) == 0) v.verdict = Verdict::WordCase;
        }
        if (v.verdict == Verdict::WordCase) return v;
    }
    v.verdict = Verdict::Bad;
    return v;
}

// Judges the text p[0..n) of field f (0-based) as HEC-1 reads it; blanks at its ends do not count.
// number, when given, gets the value of a plain decimal (and is left invalid for anything else).
inline Value Judge(const CardInfo& c, int f, const char* p, int n, int offset,
                   PlainDecimal* number = nullptr) {
    if (number) *number = {};
    const int a = LeadingBlanks(p, n);
    const Value v{offset + a, 0, Verdict::Ok, false};
    if (a == n) return v;
    const FieldKind kind = f < kFields ? c.kinds[std::size_t(f)] : FieldKind::Text;
    if (kind != FieldKind::Text) {
        // Most values are plain decimals with nothing but blanks after them: read in one go,
        // for the series checks too.
        PlainDecimal d;
        const int len = ReadPlainDecimalPrefix(p + a, n - a, d);
        if (len > 0) {
            int e = a + len;
            while (e < n && IsBlank(p[e])) ++e;
            if (e == n) {
                if (number) *number = d;
                return {v.start, len, Verdict::Ok, false};
            }
        }
    }
    return JudgeOther(c, f, p, n, a, v, kind);
}

QString Piece(const char* p, int start, int size) {
    return Shown(QByteArrayView(p + start, size));
}

QString FieldLabel(const CardInfo& c, int f) {
    const QString& name = c.fieldNames[std::size_t(f)];
    return name.isEmpty() ? QStringLiteral("field %1").arg(f + 1)
                          : QStringLiteral("field %1 (%2)").arg(QString::number(f + 1), name);
}

QString WordList(const QStringList& words) {
    return words.join(QStringLiteral(", "));
}

class Reporter {
  public:
    explicit Reporter(std::vector<Finding>& out) : m_out(out) {}
    void add(int column, Severity s, const char* rule, QString message) {
        m_out.push_back({0, column, s, QLatin1String(rule), std::move(message)});
    }

  private:
    std::vector<Finding>& m_out;
};

// The finding for a value that is not what its field holds.
void ReportValue(Reporter& r, const CardInfo& c, int f, const char* p, const Value& v,
                 bool fixedColumns) {
    if (v.verdict == Verdict::Ok) return;
    const QString text = Piece(p, v.start, v.size);
    const QString label = FieldLabel(c, f);
    const int column = v.start + 1;
    switch (v.verdict) {
        case Verdict::Ok:
            return;
        case Verdict::WordCase:
            r.add(column, Severity::Warning, "not-a-number",
                  QStringLiteral("'%1' in %2 is in lower case; HEC-1 may not take it for one of %3")
                      .arg(text, label, WordList(c.words[std::size_t(f)])));
            return;
        case Verdict::Inner: {
            const std::string joined = WithoutBlanks(p + v.start, v.size);
            r.add(column, Severity::Warning, "not-a-number",
                  QStringLiteral("'%1' in %2 has a blank inside; HEC-1 may read it as %3 or as "
                                 "two values")
                      .arg(text, label,
                           QString::fromLatin1(joined.data(), qsizetype(joined.size()))));
            return;
        }
        case Verdict::Bad:
            break;
    }
    QString hint;
    const QByteArrayView raw(p + v.start, v.size);
    if (fixedColumns && raw.contains(',')) {
        hint = QStringLiteral(
            " (in fixed columns a comma is not part of a number: write a decimal "
            "point, or put a comma right after the card ID to separate values by "
            "commas)");
    } else if (raw.contains('O') || raw.contains('o')) {
        std::string zeroed(raw.data(), std::size_t(raw.size()));
        std::replace(zeroed.begin(), zeroed.end(), 'O', '0');
        std::replace(zeroed.begin(), zeroed.end(), 'o', '0');
        if (IsNumber(zeroed.data(), int(zeroed.size())))
            hint = QStringLiteral(" (a letter O in place of a zero?)");
    }
    const QStringList& words = c.words[std::size_t(f)];
    if (f < kFields && c.kinds[std::size_t(f)] == FieldKind::Words)
        r.add(column, Severity::Error, "not-a-number",
              QStringLiteral("'%1' in %2 is neither a number nor one of %3; HEC-1 cannot read it")
                  .arg(text, label, WordList(words)));
    else
        r.add(column, Severity::Error, "not-a-number",
              QStringLiteral("'%1' in %2 is not a number; HEC-1 cannot read it%3")
                  .arg(text, label, hint));
}

// Whether the line has a tab.
bool CheckTab(Reporter& r, const char* p, int n, bool fixedColumns) {
    const void* tab = std::memchr(p, '\t', std::size_t(n));
    if (!tab) return false;
    const int column = int(static_cast<const char*>(tab) - p) + 1;
    if (fixedColumns)
        r.add(column, Severity::Warning, "tab",
              QStringLiteral("a tab in column %1: HEC-1 counts it as one column though the card "
                             "list shows it wider, so the values after it are read from other "
                             "columns than they appear in")
                  .arg(column));
    else
        r.add(column, Severity::Warning, "tab",
              QStringLiteral("a tab in column %1: HEC-1 may not take a tab for a blank between "
                             "values")
                  .arg(column));
    return true;
}

// Text from column 81 on. severity: how much it matters on this card.
void CheckBeyond80(Reporter& r, const char* p, int n, Severity severity, bool text) {
    int i = kColumns;
    while (i < n && IsBlank(p[i])) ++i;
    if (i >= n) return;
    const QString rest = Piece(p, i, n - i);
    QString message;
    if (text)
        message = QStringLiteral(
                      "HEC-1 reads 80 columns; the text from column 81 on ('%1') is "
                      "not read")
                      .arg(rest);
    else if (severity == Severity::Error)
        message = QStringLiteral(
                      "HEC-1 reads 80 columns; '%1' from column 81 on is not read and "
                      "its values are lost")
                      .arg(rest);
    else
        message = QStringLiteral(
                      "the line runs past column 80; HEC-1 may not read '%1' from "
                      "column 81 on")
                      .arg(rest);
    r.add(i + 1, severity, "beyond-80", message);
}

std::uint64_t PackName(const char* p, int n) {
    n = std::min(n, 6);
    std::uint64_t v = std::uint64_t(n) << 48;
    for (int i = 0; i < n; ++i) v |= std::uint64_t(uchar(p[i])) << (8 * i);
    return v;
}

void AnalyseStation(Reporter& r, const char* p, int n, bool freeFormat, LineFacts& facts) {
    int start = 0, size = 0, read = 0;  // the name as written, and how much of it HEC-1 reads
    if (freeFormat) {
        int i = 2;
        while (i < n && IsBlank(p[i])) ++i;
        if (i < n && p[i] == ',') ++i;
        while (i < n && IsBlank(p[i])) ++i;
        start = i;
        while (i < n && !IsBlank(p[i]) && p[i] != ',') ++i;
        size = i - start;
        read = std::min(size, 6);
    } else {
        int a = 2, b = std::min(n, FieldEnd(1));
        while (a < b && IsBlank(p[a])) ++a;
        while (b > a && IsBlank(p[b - 1])) --b;
        start = a;
        size = read = b - a;
        // A name that goes on past column 8 is cut there.
        if (size > 0 && b == FieldEnd(1)) {
            int e = b;
            while (e < n && !IsBlank(p[e])) ++e;
            size = e - start;
        }
    }
    if (size == 0) {
        r.add(3, Severity::Warning, "station-missing",
              freeFormat ? QStringLiteral("KK without a station name: HEC-1 gives this station a "
                                          "blank name")
                         : QStringLiteral("KK without a station name in columns 3-8: HEC-1 gives "
                                          "this station a blank name"));
        return;
    }
    facts.name = PackName(p + start, read);
    if (std::find_if(p + start, p + start + read, IsBlank) != p + start + read)
        r.add(
            start + 1, Severity::Warning, "station-blank",
            QStringLiteral("station name '%1' has a blank inside: HEC-1 keeps it, but in the "
                           "output it looks like two words, and programs that read the output "
                           "may take only '%2'")
                .arg(Piece(p, start, read),
                     Piece(p, start,
                           int(std::find_if(p + start, p + start + read, IsBlank) - (p + start)))));
    if (read == size) return;
    const QString written = Piece(p, start, size), kept = Piece(p, start, read);
    if (size > 6)
        r.add(start + 1, Severity::Warning, "station-too-long",
              QStringLiteral("station name '%1' is longer than six characters: HEC-1 reads only "
                             "'%2'")
                  .arg(written, kept));
    else
        r.add(start + 1, Severity::Warning, "station-too-long",
              QStringLiteral("station name '%1' runs past column 8: HEC-1 reads only '%2' "
                             "(columns 3-8)")
                  .arg(written, kept));
}

// Values of a free-format line, at most ten. commasOnly: the field editor's form, where a comma
// right after the card ID starts values separated by commas alone.
int SplitFree(const char* p, int n, bool commasOnly, Value* values) {
    int count = 0;
    if (commasOnly) {
        int s = 3;
        for (;;) {
            int e = s;
            while (e < n && p[e] != ',') ++e;
            if (count < kFields) values[count++] = {s, e - s, Verdict::Ok, false};
            if (e >= n || count >= kFields) break;
            s = e + 1;
        }
        return count;
    }
    int i = 2;
    while (i < n && IsBlank(p[i])) ++i;
    if (i < n && p[i] == ',') ++i;
    while (count < kFields) {
        while (i < n && IsBlank(p[i])) ++i;
        if (i >= n) break;
        if (p[i] == ',') {
            values[count++] = {i, 0, Verdict::Ok, false};
            ++i;
            continue;
        }
        const int s = i;
        while (i < n && !IsBlank(p[i]) && p[i] != ',') ++i;
        values[count++] = {s, i - s, Verdict::Ok, false};
        while (i < n && IsBlank(p[i])) ++i;
        if (i < n && p[i] == ',') ++i;
    }
    return count;
}

void AnalyseFields(Reporter& r, const CardInfo& c, const char* p, int n, bool freeFormat,
                   Value* values, LineFields* fields) {
    const bool commaLed = !freeFormat && n > 2 && p[2] == ',';
    if (freeFormat || commaLed) {
        CheckTab(r, p, n, false);
        const int count = SplitFree(p, n, commaLed, values);
        for (int f = 0; f < count; ++f) {
            values[f] = Judge(c, f, p + values[f].start, values[f].size, values[f].start);
            if (values[f].verdict != Verdict::Ok) ReportValue(r, c, f, p, values[f], false);
        }
        CheckBeyond80(r, p, n, Severity::Warning, false);
        return;
    }

    const bool tab = CheckTab(r, p, n, true);
    const int lim = std::min(n, kColumns);
    // A tab is a blank here but not to the series checks: they read such a line themselves.
    LineFields::Field* out = fields && !tab ? fields->fields : nullptr;
    int read = 0;
    for (int f = 1; f <= kFields; ++f) {
        const int s = FieldStart(f);
        if (s >= lim) break;
        const int e = std::min(FieldEnd(f), lim);
        Value& v = values[f - 1];
        v = Judge(c, f - 1, p + s, e - s, s, out ? &out[f - 1].number : nullptr);
        if (out) {
            out[f - 1].start = v.start;
            out[f - 1].size = v.size;
        }
        read = f;
    }
    if (out) fields->count = read;

    // The card ID always takes columns 1-2; a value begun in column 3 matters only when what
    // is left of it in field 1 cannot be read.
    if (lim > 2 && !IsBlank(p[2]) && values[0].verdict == Verdict::Bad) {
        int e = 3;
        while (e < std::min(lim, FieldEnd(1)) && !IsBlank(p[e])) ++e;
        r.add(1, Severity::Error, "field-boundary",
              QStringLiteral("'%1' runs from the card ID into field 1: HEC-1 reads card %2 and "
                             "'%3' in %4, which it cannot read")
                  .arg(Piece(p, 0, e), Piece(p, 0, 2), Piece(p, values[0].start, values[0].size),
                       FieldLabel(c, 0)));
        values[0].reported = true;
    }
    for (int f = 1; f < kFields; ++f) {
        const int b = FieldStart(f + 1);
        if (b >= lim) break;
        if (IsBlank(p[b - 1]) || IsBlank(p[b])) continue;
        Value& left = values[f - 1];
        Value& right = values[f];
        if (left.reported) {  // the same long value, already reported at the boundary before
            right.reported = true;
            continue;
        }
        const Verdict worst = std::max(left.verdict, right.verdict);
        const int fe = std::min(FieldEnd(f + 1), lim);
        // Where both halves read as numbers (a blank inside one is read as nothing or as a
        // zero), HEC-1 takes two values, both wrong: as sure an error as one it cannot read.
        Severity severity = Severity::Error;
        if (worst == Verdict::WordCase) {
            severity = Severity::Warning;
        } else if (worst == Verdict::Ok) {
            // Two values that touch: a full field, or a word, which HEC-1 reads from the left.
            const bool rightFull = fe == FieldEnd(f + 1) && right.size == fe - b;
            if (rightFull || c.kinds[std::size_t(f)] != FieldKind::Number) continue;
        }
        int ls = b - 1;
        while (ls > FieldStart(f) && !IsBlank(p[ls - 1])) --ls;
        int re = b + 1;
        while (re < fe && !IsBlank(p[re])) ++re;
        QString message =
            QStringLiteral(
                "'%1' runs across columns %2 and %3: HEC-1 reads '%4' in "
                "%5 and '%6' in %7")
                .arg(Piece(p, ls, re - ls), QString::number(b), QString::number(b + 1),
                     Piece(p, left.start, left.size), FieldLabel(c, f - 1),
                     Piece(p, right.start, right.size), FieldLabel(c, f));
        if (left.verdict == Verdict::Bad || right.verdict == Verdict::Bad)
            message += QStringLiteral(", and cannot read '%1'")
                           .arg(left.verdict == Verdict::Bad ? Piece(p, left.start, left.size)
                                                             : Piece(p, right.start, right.size));
        r.add(ls + 1, severity, "field-boundary", message);
        left.reported = right.reported = true;
    }
    for (int f = 0; f < read; ++f)
        // Most values are fine: the call is for the few that are not.
        if (!values[f].reported && values[f].verdict != Verdict::Ok)
            ReportValue(r, c, f, p, values[f], true);
    CheckBeyond80(r, p, n, Severity::Error, false);
}

// HC's field 1: the number of hydrographs to combine.
void CheckCombineCount(Reporter& r, const char* p, int n, bool freeFormat, const Value& v,
                       LineFacts& facts) {
    if (v.verdict != Verdict::Ok) return;  // reported as a value that cannot be read
    const int column = v.size ? v.start + 1 : 3;
    if (v.size == 0) {
        r.add(column, Severity::Error, "hc-count",
              freeFormat || (n > 2 && p[2] == ',')
                  ? QStringLiteral("HC without the number of hydrographs to combine: HEC-1 reads "
                                   "a blank as zero")
                  : QStringLiteral("HC without the number of hydrographs to combine in columns "
                                   "3-8: HEC-1 reads a blank as zero"));
        return;
    }
    double value = 0;
    if (const PlainDecimal d = ReadPlainDecimal(p + v.start, v.size); d.valid()) {
        value = d.value();
    } else {
        std::string text(p + v.start, std::size_t(v.size));
        std::replace(text.begin(), text.end(), 'D', 'E');
        std::replace(text.begin(), text.end(), 'd', 'E');
        char* end = nullptr;
        value = std::strtod(text.c_str(), &end);
        if (end != text.c_str() + text.size()) return;  // a form strtod does not know ("2.+0")
    }
    if (!std::isfinite(value) || value < 0 || value != std::floor(value)) {
        r.add(column, Severity::Error, "hc-count",
              QStringLiteral("HC combines '%1' hydrographs, which is not a whole number: HEC-1 "
                             "combines whole hydrographs")
                  .arg(Piece(p, v.start, v.size)));
        return;
    }
    if (value == 0) {
        r.add(column, Severity::Error, "hc-count",
              QStringLiteral("HC combines 0 hydrographs: HEC-1 has nothing to combine"));
        return;
    }
    if (value == 1) {
        r.add(column, Severity::Warning, "hc-count",
              QStringLiteral("HC combines a single hydrograph: HEC-1 adds nothing to it"));
    }
    facts.hcCount = int(std::min(value, 1.0e6));
}

Special SpecialOf(const CardInfo& c) {
    const auto is = [&](const char* id) { return c.id[0] == id[0] && c.id[1] == id[1]; };
    if (is("ID")) return Special::ID;
    if (is("IT")) return Special::IT;
    if (is("KK")) return Special::KK;
    if (is("ZZ")) return Special::ZZ;
    if (is("HC")) return Special::HC;
    return Special::None;
}

bool StartsWithWord(const char* p, int n, const char* word) {
    const int w = int(std::strlen(word));
    return n >= w && std::memcmp(p, word, std::size_t(w)) == 0 && (n == w || IsBlank(p[w]));
}

inline unsigned char Upper(unsigned char ch) {
    return ch >= 'a' && ch <= 'z' ? uchar(ch - 32) : ch;
}

}  // namespace

QString Shown(QByteArrayView bytes) {
    constexpr qsizetype kLongest = 30;
    const bool cut = bytes.size() > kLongest;
    QString s = QString::fromLatin1(bytes.first(cut ? kLongest : bytes.size()));
    // Bytes from 0x80 stay one character each: whoever shows the message reads them in the
    // deck's code page (DeckCodec::recode), where they may be halves of one character.
    for (QChar& ch : s)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f) ch = u'?';
    if (cut) s += QStringLiteral("...");
    return s;
}

QString StationName(std::uint64_t name) {
    const int n = int(name >> 48);
    QByteArray bytes;
    for (int i = 0; i < n; ++i) bytes += char((name >> (8 * i)) & 0xff);
    return Shown(bytes);
}

QString ByteOrderMarkAtStart() {
    return QStringLiteral(
        "the file begins with a UTF-8 byte-order mark, which HEC-1 reads as part of the first "
        "card");
}

void AnalyseLine(const CardRules& rules, QByteArrayView line, bool freeFormat, LineFacts& facts,
                 std::vector<Finding>& findings, LineFields* fields) {
    facts = LineFacts();
    if (fields) fields->count = -1;
    if (line.size() == 1 && line[0] == '\x1a') {
        facts.kind = LineKind::DosEnd;
        return;
    }
    // Byte by byte: a general comparison costs more than the rest of most lines.
    if (line.size() >= 3 && line[0] == '\xef' && line[1] == '\xbb' && line[2] == '\xbf') {
        // Saved by an editor that marks UTF-8. The rest is what the line was meant to be, so
        // the order of the cards is judged from it; its fields are not, being three columns off.
        std::vector<Finding> ignored;
        AnalyseLine(rules, line.sliced(3), freeFormat, facts, ignored);
        if (facts.kind == LineKind::DosEnd) facts.kind = LineKind::Card;
        findings.push_back({0, 1, Severity::Error, QLatin1String(kByteOrderMarkRule),
                            QStringLiteral("the line begins with a UTF-8 byte-order mark, which "
                                           "HEC-1 reads as part of the card")});
        return;
    }
    const char* p = line.data();
    const int n = int(std::min<qsizetype>(line.size(), 1 << 30));
    int i = 0;
    while (i < n && IsBlank(p[i])) ++i;
    if (i == n) return;  // blank
    if (p[0] == '*') {
        // Most are comments: only a line with an F next can be a switch.
        facts.kind = n < 4 || p[1] != 'F'            ? LineKind::Comment
                     : StartsWithWord(p, n, "*FREE") ? LineKind::FreeSwitch
                     : StartsWithWord(p, n, "*FIX")  ? LineKind::FixSwitch
                                                     : LineKind::Comment;
        return;
    }
    facts.kind = LineKind::Card;
    Reporter r(findings);
    const unsigned char a = uchar(p[0]), b = n > 1 ? uchar(p[1]) : uchar(' ');
    int index = rules.find(a, b);
    if (index < 0) {
        index = rules.find(Upper(a), Upper(b));
        if (index >= 0) {
            const CardInfo& known = rules.card(index);
            r.add(1, Severity::Warning, "lowercase-card",
                  QStringLiteral("card ID '%1' is in lower case: HEC-1 knows this card only as "
                                 "'%2'")
                      .arg(Piece(p, 0, 2), QString::fromLatin1(known.id, 2)));
        }
    }
    if (index < 0) {
        QString hint;
        if (a == ' ' && n > 2 && rules.find(uchar(p[1]), uchar(p[2])) >= 0)
            hint = QStringLiteral(" (a card ID starts in column 1)");
        r.add(1, Severity::Error, "unknown-card",
              QStringLiteral("'%1' is not a HEC-1 card: HEC-1 cannot read this line%2")
                  .arg(Piece(p, 0, std::min(n, 2)), hint));
        return;
    }
    facts.card = std::int16_t(index);
    const CardInfo& c = rules.card(index);
    facts.special = SpecialOf(c);
    if (facts.special == Special::KK) {
        const bool freeStation = freeFormat || (n > 2 && p[2] == ',');
        CheckTab(r, p, std::min(n, freeStation ? n : FieldEnd(1)), !freeStation);
        AnalyseStation(r, p, n, freeStation, facts);
        CheckBeyond80(r, p, n, Severity::Warning, true);
        return;
    }
    if (c.wholeLine || !c.listed) {
        if (facts.special != Special::ZZ) CheckBeyond80(r, p, n, Severity::Warning, true);
        return;
    }
    Value values[kFields];
    values[0] = {};  // what HC's count is judged from when the line ends before field 1
    AnalyseFields(r, c, p, n, freeFormat, values, fields);
    if (facts.special == Special::HC) CheckCombineCount(r, p, n, freeFormat, values[0], facts);
}

}  // namespace Check
