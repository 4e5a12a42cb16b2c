#pragma once

// The form most card values take: a sign, digits with at most one point, fifteen digits at
// most. Read exactly as strtod reads it (an integer below 2^53 divided by an exact power of ten
// rounds once), so that the line analysis and the series checks can share one reading.

#include <cstdint>

namespace Check {

struct PlainDecimal {
    std::int64_t mantissa = 0;
    std::int8_t scale = -1;  // digits after the point; -1: not a plain decimal
    bool minus = false;

    bool valid() const { return scale >= 0; }
    double value() const {
        static constexpr double kTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double v = double(mantissa) / kTen[scale];
        return minus ? -v : v;
    }
};

// The plain decimal p begins with: how many bytes it takes, 0 when it begins with none.
inline int ReadPlainDecimalPrefix(const char* p, int n, PlainDecimal& d) {
    d = {};
    int j = 0;
    const bool minus = n > 0 && p[0] == '-';
    if (n > 0 && (minus || p[0] == '+')) ++j;
    std::uint64_t mantissa = 0;  // wraps harmlessly past fifteen digits, which are refused
    int digits = 0, point = -1;
    for (; j < n; ++j) {
        const unsigned digit = unsigned(static_cast<unsigned char>(p[j])) - '0';
        if (digit < 10) {
            mantissa = mantissa * 10 + digit;
            ++digits;
        } else if (p[j] == '.' && point < 0) {
            point = digits;
        } else {
            break;
        }
    }
    if (digits == 0 || digits > 15) return 0;
    d.mantissa = std::int64_t(mantissa);
    d.scale = std::int8_t(point < 0 ? 0 : digits - point);
    d.minus = minus;
    return j;
}

// p[0..n) as a plain decimal; invalid when it is another form (or empty).
inline PlainDecimal ReadPlainDecimal(const char* p, int n) {
    PlainDecimal d;
    if (ReadPlainDecimalPrefix(p, n, d) != n) d = {};
    return d;
}

}  // namespace Check
