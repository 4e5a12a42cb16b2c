#include "core/reformat/FixCRLF.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint64_t kLanes = 0x0001000100010001ull;

// True when one of the four UTF-16 units packed in w is below n (n <= 0x8000). Exact for
// "any", whatever the byte order.
constexpr bool AnyBelow(std::uint64_t w, std::uint16_t n) {
    return ((w - kLanes * n) & ~w & (kLanes * 0x8000)) != 0;
}

constexpr char16_t kFourZeros[12] = {u' ', u'0', u' ', u' ', u'0', u' ',
                                     u' ', u'0', u' ', u' ', u'0', u' '};

}  // namespace

void ReformatEngine::FixCRLF(QString& Txt) {
    const qsizetype n = Txt.size();
    if (n < 2) return;
    // One pass into a buffer sized for the worst case (every comma followed by another):
    // growing the text in place would make a paste of commas quadratic.
    QString out(3 * n, Qt::Uninitialized);
    const char16_t* in = reinterpret_cast<const char16_t*>(Txt.constData());
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* o = begin;
    qsizetype i = 0;
    while (i + 1 < n) {  // the last character is never examined
        // Four characters at a time where all four are examined: plain text is copied as it
        // stands, and a run of commas each followed by a comma becomes " 0 " four times.
        if (i + 4 < n) {
            std::uint64_t w;
            std::memcpy(&w, in + i, sizeof w);
            if (!AnyBelow(w, u',' + 1)) {
                std::memcpy(o, in + i, sizeof w);
                o += 4;
                i += 4;
                continue;
            }
            if (w == kLanes * u',' && in[i + 4] == u',') {
                std::memcpy(o, kFourZeros, sizeof kFourZeros);
                o += 12;
                i += 4;
                continue;
            }
        }
        const char16_t c = in[i];
        if (c == u',') {
            if (in[i + 1] == u',') {
                o[0] = u' ';
                o[1] = u'0';
                o[2] = u' ';
                o += 3;
            } else {
                *o++ = u' ';
            }
        } else if (c == u'\t' || c == u'\n' || c == u'\r') {
            *o++ = u' ';
        } else {
            *o++ = c;
        }
        ++i;
    }
    *o++ = in[n - 1];
    out.truncate(o - begin);
    Txt = std::move(out);
}
