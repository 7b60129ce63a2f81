#pragma once

#include <QPointF>
#include <QRect>

#include <array>
#include <cstdint>

// Seven-segment digits drawn from a segment table. Segments are named a … g in the usual
// order: a top, b upper right, c lower right, d bottom, e lower left, f upper left, g middle.
namespace SevenSegment {

// Bit s (0 = a … 6 = g) is set when digit d lights segment s.
inline constexpr std::array<uint8_t, 10> kLit = {
    0b0111111, // 0: a b c d e f
    0b0000110, // 1: b c
    0b1011011, // 2: a b d e g
    0b1001111, // 3: a b c d g
    0b1100110, // 4: b c f g
    0b1101101, // 5: a c d f g
    0b1111101, // 6: a c d e f g
    0b0000111, // 7: a b c
    0b1111111, // 8: all
    0b1101111, // 9: a b c d f g
};

// The segment (0 = a … 6 = g) of a digit filling `box` that covers point `p`, or -1. Points
// are in picture pixels, pixel (x, y) centred on (x, y); any point between the centres may be
// asked, so a digit can be drawn on a finer grid than its pixels.
int SegmentAt(QRect box, QPointF p);

// Whether digit 0 … 9 lights segment s.
constexpr bool Lights(int digit, int segment) {
    return (kLit.at(static_cast<size_t>(digit)) >> segment) & 1;
}

} // namespace SevenSegment
