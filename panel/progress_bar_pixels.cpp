#include "panel/progress_bar_pixels.h"

#include <algorithm>

bool ProgressBarPixels::TakeGround(const QImage& ground, int span) {
    // The buffer shows the ground it was written over: write the whole bar again.
    Shown_.reset();
    GroundKey_ = ground.cacheKey();
    Span_ = span;
    GroundCopied_ = span > 0 && ground.width() >= span && ground.height() >= 4 &&
                    DirectPixels::CopiedPixelForPixel(ground);
    Ground_.clear();
    if (!GroundCopied_)
        return false;
    Ground_.resize(4 * std::size_t(span));
    for (int y = 0; y < 4; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(ground.constScanLine(y));
        std::copy(row, row + span, Ground_.begin() + std::ptrdiff_t(y) * span);
    }
    return true;
}

void ProgressBarPixels::Write(const DirectPixels& buffer, const Bar& bar, Columns columns) {
    // Mostly a few columns: a column of four pixels at a time costs less there than a call per
    // part and row. What the loops read is read first, as the writes may alias anything.
    const int from = columns.from;
    const int to = columns.to;
    const int fillTo = std::clamp(bar.markerFrom, from, to);
    const int markerTo = std::clamp(bar.groundFrom, from, to);
    const QRgb fill = bar.fill;
    const QRgb marker = bar.marker;
    const qsizetype stride = buffer.stride;
    uchar* const top = buffer.At(bar.at);
    auto* const row0 = reinterpret_cast<QRgb*>(top);
    auto* const row1 = reinterpret_cast<QRgb*>(top + stride);
    auto* const row2 = reinterpret_cast<QRgb*>(top + 2 * stride);
    auto* const row3 = reinterpret_cast<QRgb*>(top + 3 * stride);
    const QRgb* const ground0 = Ground_.data();
    const QRgb* const ground1 = ground0 + Span_;
    const QRgb* const ground2 = ground1 + Span_;
    const QRgb* const ground3 = ground2 + Span_;
    int x = from;
    for (; x < markerTo; ++x) {
        const QRgb pen = x < fillTo ? fill : marker;
        row0[x] = pen;
        row1[x] = pen;
        row2[x] = pen;
        row3[x] = pen;
    }
    for (; x < to; ++x) {
        row0[x] = ground0[x];
        row1[x] = ground1[x];
        row2[x] = ground2[x];
        row3[x] = ground3[x];
    }
    Shown_ = bar;
}

void ProgressBarPixels::DrawnOver(const QRect& area) {
    // Spelt out: every drawing of the display passes here.
    if (Shown_ && area.left() < Shown_->at.x() + Span_ && Shown_->at.x() <= area.right() &&
        area.top() < Shown_->at.y() + 4 && Shown_->at.y() <= area.bottom())
        Shown_.reset();
}
