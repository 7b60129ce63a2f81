#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

// The pictures are data: each is a list of strokes on a ground colour, and one small renderer
// draws them pixel by pixel, so every picture comes out the same on every machine and at
// every screen density.

enum class StrokeKind : uint8_t {
    Bar,      // filled rectangle `box`
    Triangle, // filled triangle in `box`, its point towards `arg` (a Direction)
    Word,     // capitals of the 5 × 7 letter set from box.topLeft(), 1 pixel apart
    Figure,   // numeral `arg` of the 6 × 9 figure set at box.topLeft()
    Segments, // seven-segment digit `arg` filling `box`, lit and unlit segments
    Disc,     // filled ellipse inscribed in `box`
    Line,     // 1-pixel line from box.topLeft() to box.bottomRight(), both ends included
    Bevel,    // two-pixel button bevel around the picture's edge, raised when `arg` is 1
};

enum Direction : int { PointLeft, PointRight, PointUp, PointDown };

struct Stroke {
    StrokeKind kind = StrokeKind::Bar;
    QRect box;
    int arg = 0;
    QRgb colour = 0; // 0: the picture's ink
    const char* word = nullptr;
};

constexpr Stroke Bar(int x, int y, int w, int h, QRgb colour = 0) {
    return {StrokeKind::Bar, QRect(x, y, w, h), 0, colour, nullptr};
}
constexpr Stroke Triangle(Direction towards, int x, int y, int w, int h) {
    return {StrokeKind::Triangle, QRect(x, y, w, h), towards, 0, nullptr};
}
constexpr Stroke Word(int x, int y, const char* capitals) {
    return {StrokeKind::Word, QRect(x, y, 1, 1), 0, 0, capitals};
}
constexpr Stroke Figure(int x, int y, int numeral) {
    return {StrokeKind::Figure, QRect(x, y, 1, 1), numeral, 0, nullptr};
}
constexpr Stroke Segments(int digit, QRect box) {
    return {StrokeKind::Segments, box, digit, 0, nullptr};
}
constexpr Stroke Disc(int x, int y, int w, int h, QRgb colour = 0) {
    return {StrokeKind::Disc, QRect(x, y, w, h), 0, colour, nullptr};
}
constexpr Stroke Line(int x0, int y0, int x1, int y1) {
    return {StrokeKind::Line, QRect(QPoint(x0, y0), QPoint(x1, y1)), 0, 0, nullptr};
}
constexpr Stroke Bevel(bool raised) {
    return {StrokeKind::Bevel, QRect(), raised ? 1 : 0, 0, nullptr};
}

struct PictureRecipe {
    int id = 0;
    QSize size;
    QRgb ground = 0;
    QRgb ink = 0;
    std::vector<Stroke> strokes;
};

// Draws the recipe into a new opaque image of its size at `ratio` device pixels to a picture
// pixel (the image's device pixel ratio): every stroke is drawn at the finer grid, not
// enlarged, except the bitmap lettering, whose pixels grow square.
QImage PaintRecipe(const PictureRecipe& recipe, qreal ratio = 1.0);
