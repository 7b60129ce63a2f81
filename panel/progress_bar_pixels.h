#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

#include <vector>

// The progress bar's four rows at ratio 1, composed beside the back buffer: the fill from the
// bar's left end up to, not including, column m − 2, the marker over m − 2 … m + 1 (the 4-pixel
// pens of the bar), the ground after it. A bar already in the buffer is then found by one
// comparison of its rows, and a marker that moved recomposes only the columns it crossed.
// GUI thread only.
class ProgressBarPixels {
public:
    // The rows for fill column `m` over the first `span` columns of `ground` (opaque, at ratio
    // 1, at least span × 4 pixels).
    void Compose(const QImage& ground, int span, int m, QRgb fill, QRgb marker);
    // Whether `buffer` (RGB32) holds these rows with their left end at `at`.
    bool Matches(const QImage& buffer, QPoint at) const;
    void CopyTo(QImage& buffer, QPoint at) const;

private:
    QRgb* Row(int y) { return Pixels_.data() + std::size_t(y) * std::size_t(Span_); }
    const QRgb* Row(int y) const { return Pixels_.data() + std::size_t(y) * std::size_t(Span_); }

    std::vector<QRgb> Pixels_;
    int Span_ = 0;
    int MarkerFrom_ = 0;
    int GroundFrom_ = 0;
    QRgb Fill_ = 0;
    QRgb Marker_ = 0;
    qint64 Ground_ = 0; // the ground's cache key; 0: nothing composed
};
