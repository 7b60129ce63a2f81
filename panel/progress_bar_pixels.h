#pragma once

#include "panel/direct_pixels.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <optional>
#include <vector>

// The progress bar's four rows at ratio 1, written straight into the back buffer: the fill from
// the bar's left end up to, not including, column m − 2, the marker over m − 2 … m + 1 (the
// 4-pixel pens of the bar), the ground after it. While the buffer holds the bar last written
// (nothing else was drawn over it since), a marker that moved writes only the columns it crossed,
// and a bar that did not change costs a few comparisons. GUI thread only.
class ProgressBarPixels {
public:
    // Columns [from, to) of the bar.
    struct Columns {
        int from = 0;
        int to = 0;
        bool empty() const { return from >= to; }
    };
    // One look of the bar: where it lies, where its marker and ground begin, its colours.
    struct Bar {
        QPoint at;
        int markerFrom = 0;
        int groundFrom = 0;
        QRgb fill = 0;
        QRgb marker = 0;
        bool operator==(const Bar&) const = default;
    };

    // Takes the first `span` columns of the ground's four rows, kept until the ground or the
    // span changes. False where they cannot be copied pixel for pixel (not opaque RGB at ratio 1,
    // or too small): the bar is painted then.
    // Inline, as are the two below: every refresh asks, mostly to learn that nothing changed.
    bool UseGround(const QImage& ground, int span) {
        if (ground.cacheKey() == GroundKey_ && span == Span_)
            return GroundCopied_;
        return TakeGround(ground, span);
    }
    // The bar at `at` with fill column `m`, over the ground in use.
    Bar Shape(QPoint at, int m, QRgb fill, QRgb marker) const {
        return {at, std::clamp(m - 2, 0, Span_), std::clamp(m + 2, 0, Span_), fill, marker};
    }
    // The columns of `bar` that the buffer does not hold: none where it holds this bar, those
    // the marker crossed where it holds the same bar elsewhere along, all otherwise.
    Columns Due(const Bar& bar) const {
        if (!Shown_ || Shown_->at != bar.at || Shown_->fill != bar.fill ||
            Shown_->marker != bar.marker)
            return {0, Span_};
        // Left of both markers the fill stays, right of both the ground, inside both the
        // marker: only the columns between the old and new edges change.
        const Bar& shown = *Shown_;
        if (shown.markerFrom == bar.markerFrom && shown.groundFrom == bar.groundFrom)
            return {};
        return {std::min(shown.markerFrom, bar.markerFrom),
                std::max(shown.groundFrom, bar.groundFrom)};
    }
    // Writes `columns` of `bar` into `buffer`, which must hold the whole bar's place; given the
    // columns Due named, the buffer then holds `bar`.
    void Write(const DirectPixels& buffer, const Bar& bar, Columns columns);
    // Something else was drawn into the buffer over `area`, or the buffer was made anew.
    void DrawnOver(const QRect& area);
    void Forget() { Shown_.reset(); }

private:
    bool TakeGround(const QImage& ground, int span);

    std::vector<QRgb> Ground_; // 4 rows of Span_ pixels
    int Span_ = 0;
    qint64 GroundKey_ = 0; // the ground's cache key; 0: none taken
    bool GroundCopied_ = false;
    std::optional<Bar> Shown_; // what the buffer holds
};
