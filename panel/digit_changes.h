#pragma once

#include "panel/direct_pixels.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Where the pictures of two digit values differ, row by row, so that a slot whose value
// changed is brought up to date by writing only the rows and columns that changed: a
// seven-segment digit turns a few segments on or off at a time. Works where a picture is copied
// pixel for pixel (opaque pictures and an RGB32 buffer, both at ratio 1) and keeps what it
// found for each pair of values until their pictures change. GUI thread only.
class DigitChanges {
public:
    // Writes `wanted`, the picture of value `to`, into `buffer` at `at`, where the buffer holds
    // `shown`, the picture of value `from` (values 0 … 9, pictures of one size). Returns the
    // area written (empty when the two are alike), or none when the pictures are not copied
    // pixel for pixel or do not fit there: the caller copies the whole picture then.
    std::optional<QRect> Write(const DirectPixels& buffer, QPoint at, int from, const QImage& shown,
                               int to, const QImage& wanted);

private:
    // Blocks of `width` pixels (kNarrow or kWide) at x, one in each of `rows` rows from y on;
    // together they cover every pixel where the pictures differ, and some alike ones beside
    // them. A segment changes alike in each of its rows, so its blocks line up in one run.
    // The segments on the left and right often change in the same rows: such a run has a
    // twin block at `twinX` in each row, one loop for both.
    struct Run {
        int16_t x;
        int16_t y;
        int16_t rows;
        int16_t width;
        int16_t twinX = -1; // none
    };
    // A run's byte offsets in the buffer and in the wanted picture, and from its block to the
    // twin's in both.
    struct RunOffsets {
        int32_t target;
        int32_t source;
        int32_t rows;
        int32_t twin;
    };
    struct PairChanges {
        qint64 shownKey = 0; // the pictures' cache keys; 0: not worked out
        qint64 wantedKey = 0;
        // Both are opaque, of one size and at ratio 1, rows at least a wide block wide.
        bool copyable = false;
        QSize size;
        // The wanted picture's pixels: its cache key changes with any write to them, or with
        // their being moved.
        const uchar* picture = nullptr;
        qsizetype pictureStride = 0;
        std::vector<Run> runs;
        QRect area;
        // The runs' offsets in a buffer with rows `stride` bytes apart, by block width and
        // twin, worked out for the buffer last written.
        qsizetype stride = 0;
        std::vector<RunOffsets> narrow;
        std::vector<RunOffsets> wide;
        std::vector<RunOffsets> narrowTwins;
        std::vector<RunOffsets> wideTwins;
    };
    // Changed pixels are written in blocks of these many: the narrow one fits a vertical
    // segment's row, the wide one most of a horizontal segment's.
    static constexpr int kNarrow = 4;
    static constexpr int kWide = 8;

    // Works out where `shown` and `wanted` differ.
    void Learn(PairChanges& changes, const QImage& shown, const QImage& wanted);

    std::array<PairChanges, 100> Pairs_;
};
