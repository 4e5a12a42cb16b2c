#pragma once

// The columns of a fixed-format card line: the card ID in columns 1-2, field 1 in columns 3-8,
// fields 2-10 in eight columns each up to column 80.

namespace CardGeometry {

inline constexpr int kIdWidth = 2;
inline constexpr int kFirstFieldWidth = 6;
inline constexpr int kFieldWidth = 8;
inline constexpr int kFieldCount = 10;
inline constexpr int kLineWidth = kIdWidth + kFirstFieldWidth + kFieldWidth * (kFieldCount - 1);

// Field f (1 to 10): its width, and where it starts in the text after the card ID (from 0).
constexpr int FieldWidth(int f) {
    return f == 1 ? kFirstFieldWidth : kFieldWidth;
}
constexpr int FieldOffset(int f) {
    return f == 1 ? 0 : kFirstFieldWidth + kFieldWidth * (f - 2);
}

static_assert(kLineWidth == 80);
static_assert(FieldOffset(10) + FieldWidth(10) + kIdWidth == kLineWidth);

}  // namespace CardGeometry
