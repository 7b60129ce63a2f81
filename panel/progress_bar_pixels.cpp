#include "panel/progress_bar_pixels.h"

#include <algorithm>
#include <cstring>

void ProgressBarPixels::Compose(const QImage& ground, int span, int m, QRgb fill, QRgb marker) {
    const int markerFrom = std::clamp(m - 2, 0, span);
    const int groundFrom = std::clamp(m + 2, 0, span);
    int from = 0;
    int to = span;
    if (Ground_ == ground.cacheKey() && Span_ == span && Fill_ == fill && Marker_ == marker) {
        // Left of both markers the fill stays, right of both the ground.
        from = std::min(markerFrom, MarkerFrom_);
        to = std::max(groundFrom, GroundFrom_);
    } else {
        Pixels_.resize(4 * std::size_t(span));
        Span_ = span;
        Fill_ = fill;
        Marker_ = marker;
        Ground_ = ground.cacheKey();
    }
    MarkerFrom_ = markerFrom;
    GroundFrom_ = groundFrom;
    for (int y = 0; y < 4; ++y) {
        QRgb* row = Row(y);
        const auto* groundRow = reinterpret_cast<const QRgb*>(ground.constScanLine(y));
        const int fillTo = std::clamp(markerFrom, from, to);
        const int markerTo = std::clamp(groundFrom, from, to);
        std::fill(row + from, row + fillTo, fill);
        std::fill(row + fillTo, row + markerTo, marker);
        std::copy(groundRow + markerTo, groundRow + to, row + markerTo);
    }
}

bool ProgressBarPixels::Matches(const QImage& buffer, QPoint at) const {
    const std::size_t bytes = std::size_t(Span_) * sizeof(QRgb);
    for (int y = 0; y < 4; ++y) {
        const uchar* shown = buffer.constScanLine(at.y() + y) + at.x() * qsizetype(sizeof(QRgb));
        if (std::memcmp(shown, Row(y), bytes) != 0)
            return false;
    }
    return true;
}

void ProgressBarPixels::CopyTo(QImage& buffer, QPoint at) const {
    const std::size_t bytes = std::size_t(Span_) * sizeof(QRgb);
    for (int y = 0; y < 4; ++y)
        std::memcpy(buffer.scanLine(at.y() + y) + at.x() * qsizetype(sizeof(QRgb)), Row(y), bytes);
}
