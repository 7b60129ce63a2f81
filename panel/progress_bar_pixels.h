#pragma once

#include "panel/direct_pixels.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <vector>

// The progress bar's four rows at ratio 1, composed beside the back buffer: the fill from the
// bar's left end up to, not including, column m − 2, the marker over m − 2 … m + 1 (the 4-pixel
// pens of the bar), the ground after it. While the buffer holds the last composition (nothing
// else was drawn over it since), a marker that moved recomposes, and brings to the buffer,
// only the columns it crossed, and a bar that did not change costs one comparison of its
// place. GUI thread only.
class ProgressBarPixels {
public:
    // Columns [from, to) of the bar.
    struct Columns {
        int from = 0;
        int to = 0;
        bool empty() const { return from >= to; }
    };
    // The rows for fill column `m` over the first `span` columns of `ground` (opaque, at ratio
    // 1, at least span × 4 pixels). Returns the columns that may differ from the composition
    // before (all of them when there was none, or the ground, span or colours changed).
    Columns Compose(const QImage& ground, int span, int m, QRgb fill, QRgb marker);
    // The columns to bring into the buffer for the bar at `at`, given those that changed: those
    // where the buffer holds the last composition there, else all.
    Columns ToWrite(QPoint at, Columns changed) const;
    // Copies `columns` of the rows into `buffer` at `at` (the bar must fit there); the buffer then
    // holds the composition there when it did before, or `columns` are all of them.
    void CopyTo(const DirectPixels& buffer, QPoint at, Columns columns);
    // Something else was drawn into the buffer over `area`, or the buffer was made anew.
    void DrawnOver(const QRect& area);
    void Forget() { Shown_ = false; }

private:
    Columns All() const { return {0, Span_}; }
    // Composes `columns` anew from the marker's place and colours as they are now.
    void ComposeColumns(const QImage& ground, Columns columns);
    QRgb* Row(int y) { return Pixels_.data() + std::size_t(y) * std::size_t(Span_); }
    const QRgb* Row(int y) const { return Pixels_.data() + std::size_t(y) * std::size_t(Span_); }

    std::vector<QRgb> Pixels_;
    int Span_ = 0;
    int MarkerFrom_ = 0;
    int GroundFrom_ = 0;
    QRgb Fill_ = 0;
    QRgb Marker_ = 0;
    qint64 Ground_ = 0;  // the ground's cache key; 0: nothing composed
    bool Shown_ = false; // the buffer holds the composition at At_
    QPoint At_;
};
