#include "panel/progress_bar_pixels.h"

#include <algorithm>
#include <cstring>

ProgressBarPixels::Columns ProgressBarPixels::Compose(const QImage& ground, int span, int m,
                                                      QRgb fill, QRgb marker) {
    const int markerFrom = std::clamp(m - 2, 0, span);
    const int groundFrom = std::clamp(m + 2, 0, span);
    if (Ground_ == ground.cacheKey() && Span_ == span && Fill_ == fill && Marker_ == marker) {
        if (markerFrom == MarkerFrom_ && groundFrom == GroundFrom_)
            return {};
        // Only the columns between the marker's old and new edges change what they show: left
        // of both markers the fill stays, right of both the ground, inside both the marker.
        const Columns changes[] = {
            {std::min(markerFrom, MarkerFrom_), std::max(markerFrom, MarkerFrom_)},
            {std::min(groundFrom, GroundFrom_), std::max(groundFrom, GroundFrom_)}};
        MarkerFrom_ = markerFrom;
        GroundFrom_ = groundFrom;
        for (const Columns& columns : changes)
            ComposeColumns(ground, columns);
        return {changes[0].from, changes[1].to};
    }
    Pixels_.resize(4 * std::size_t(span));
    Span_ = span;
    Fill_ = fill;
    Marker_ = marker;
    Ground_ = ground.cacheKey();
    MarkerFrom_ = markerFrom;
    GroundFrom_ = groundFrom;
    ComposeColumns(ground, All());
    return All();
}

void ProgressBarPixels::ComposeColumns(const QImage& ground, Columns columns) {
    // Mostly a few columns: a pixel at a time costs less there than three fills per row.
    const qsizetype groundStride = ground.bytesPerLine();
    const uchar* groundBits = ground.constBits();
    for (int y = 0; y < 4; ++y) {
        QRgb* row = Row(y);
        const auto* groundRow = reinterpret_cast<const QRgb*>(groundBits + y * groundStride);
        for (int x = columns.from; x < columns.to; ++x)
            row[x] = x < MarkerFrom_ ? Fill_ : x < GroundFrom_ ? Marker_ : groundRow[x];
    }
}

ProgressBarPixels::Columns ProgressBarPixels::ToWrite(QPoint at, Columns changed) const {
    return Shown_ && At_ == at ? changed : All();
}

void ProgressBarPixels::CopyTo(const DirectPixels& buffer, QPoint at, Columns columns) {
    const qsizetype stride = buffer.stride;
    uchar* origin = buffer.At(at);
    constexpr int kBlock = 4;
    for (int y = 0; y < 4; ++y) {
        auto* target = reinterpret_cast<QRgb*>(origin + y * stride);
        const QRgb* source = Row(y);
        if (Span_ < kBlock) {
            std::copy(source + columns.from, source + columns.to, target + columns.from);
            continue;
        }
        // Blocks of four pixels, the last moved back inside the bar: the few columns a marker
        // crosses cost a move or two instead of a call each row.
        for (int x = columns.from; x < columns.to; x += kBlock) {
            const int start = std::min(x, Span_ - kBlock);
            std::memcpy(target + start, source + start, kBlock * sizeof(QRgb));
        }
    }
    Shown_ = (Shown_ && At_ == at) || (columns.from <= 0 && columns.to >= Span_);
    At_ = at;
}

void ProgressBarPixels::DrawnOver(const QRect& area) {
    // Spelt out: every drawing of the display passes here.
    if (Shown_ && area.left() < At_.x() + Span_ && At_.x() <= area.right() &&
        area.top() < At_.y() + 4 && At_.y() <= area.bottom())
        Shown_ = false;
}
