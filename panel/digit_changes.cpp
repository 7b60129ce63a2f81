#include "panel/digit_changes.h"

#include <algorithm>
#include <cstring>

namespace {

// Each row of a run is a move or two of a fixed size (and as many for its twin); a call to
// copy each exact span would cost more than its pixels. The run is read before its rows are
// written: the writes may alias anything, and would make every row read it again.
template <int Width, bool Twin, typename Runs>
void CopyRuns(const Runs& runs, uchar* target, qsizetype stride, const uchar* source,
              qsizetype sourceStride) {
    constexpr std::size_t kBytes = Width * sizeof(QRgb);
    for (const auto& run : runs) {
        uchar* to = target + run.target;
        const uchar* from = source + run.source;
        const int32_t twin = run.twin;
        for (int32_t rows = run.rows; rows > 0; --rows) {
            std::memcpy(to, from, kBytes);
            if constexpr (Twin)
                std::memcpy(to + twin, from + twin, kBytes);
            to += stride;
            from += sourceStride;
        }
    }
}

} // namespace

std::optional<QRect> DigitChanges::Write(const DirectPixels& buffer, QPoint at, int from,
                                         const QImage& shown, int to, const QImage& wanted) {
    if (from < 0 || from > 9 || to < 0 || to > 9)
        return std::nullopt;
    PairChanges& changes = Pairs_[std::size_t(from * 10 + to)];
    if (changes.shownKey != shown.cacheKey() || changes.wantedKey != wanted.cacheKey())
        Learn(changes, shown, wanted);
    if (!changes.copyable || !buffer.Holds(QRect(at, changes.size)))
        return std::nullopt;
    if (changes.runs.empty())
        return QRect();
    const qsizetype stride = buffer.stride;
    if (changes.stride != stride) {
        changes.stride = stride;
        for (std::vector<RunOffsets>* list :
             {&changes.narrow, &changes.wide, &changes.narrowTwins, &changes.wideTwins})
            list->clear();
        for (const Run& run : changes.runs) {
            const qsizetype x = run.x * qsizetype(sizeof(QRgb));
            const bool twin = run.twinX >= 0;
            std::vector<RunOffsets>& list = run.width == kWide
                                                ? (twin ? changes.wideTwins : changes.wide)
                                                : (twin ? changes.narrowTwins : changes.narrow);
            list.push_back({int32_t(run.y * stride + x), int32_t(run.y * changes.pictureStride + x),
                            run.rows, twin ? int32_t((run.twinX - run.x) * sizeof(QRgb)) : 0});
        }
    }
    uchar* origin = buffer.At(at);
    const uchar* picture = changes.picture;
    const qsizetype pictureStride = changes.pictureStride;
    CopyRuns<kNarrow, false>(changes.narrow, origin, stride, picture, pictureStride);
    CopyRuns<kWide, false>(changes.wide, origin, stride, picture, pictureStride);
    CopyRuns<kNarrow, true>(changes.narrowTwins, origin, stride, picture, pictureStride);
    CopyRuns<kWide, true>(changes.wideTwins, origin, stride, picture, pictureStride);
    return changes.area.translated(at);
}

void DigitChanges::Learn(PairChanges& changes, const QImage& shown, const QImage& wanted) {
    changes.shownKey = shown.cacheKey();
    changes.wantedKey = wanted.cacheKey();
    changes.runs.clear();
    changes.area = QRect();
    changes.stride = 0;
    changes.size = wanted.size();
    changes.copyable = shown.size() == wanted.size() && wanted.width() >= kWide &&
                       DirectPixels::CopiedPixelForPixel(shown) &&
                       DirectPixels::CopiedPixelForPixel(wanted);
    if (!changes.copyable)
        return;
    changes.picture = wanted.constBits();
    changes.pictureStride = wanted.bytesPerLine();
    const int width = wanted.width();
    // About the instructions one row of blocks `span` pixels wide costs: a move per narrow
    // block, two per wide one, and the loop's own four for each.
    const auto rowCost = [](int span) {
        const int rest = span % kWide;
        return span / kWide * 8 + (rest == 0 ? 0 : rest <= kNarrow ? 6 : 8);
    };
    // Runs as they grow, by what their rows must write; each is placed once it is whole.
    struct Growing {
        int y;
        int rows;
        int blockWidth;
        int needFrom;
        int needTo;
    };
    std::vector<Growing> growing;
    // A block continues a run that ended in the row above where one column of blocks still
    // covers what both must write (the tapered ends of a segment), else it begins one.
    const auto addBlock = [&growing](int y, int blockWidth, int needFrom, int needTo) {
        for (Growing& run : growing) {
            const int from = std::min(run.needFrom, needFrom);
            const int to = std::max(run.needTo, needTo);
            if (run.blockWidth == blockWidth && run.y + run.rows == y && to - from <= blockWidth) {
                ++run.rows;
                run.needFrom = from;
                run.needTo = to;
                return;
            }
        }
        growing.push_back({y, 1, blockWidth, needFrom, needTo});
    };
    const auto addSpan = [&addBlock](int y, int first, int last) {
        for (int x = first; x < last;) {
            const int block = last - x <= kNarrow ? kNarrow : kWide;
            addBlock(y, block, x, std::min(x + block, last));
            x += block;
        }
    };
    for (int y = 0; y < wanted.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(wanted.constScanLine(y));
        // The row's changed pixels in spans, two joined where writing the alike pixels between
        // costs less than a block more: a segment on each side stays two narrow blocks.
        int spanFirst = -1;
        int spanLast = -1;
        for (int x = 0; x < width;) {
            if (a[x] == b[x]) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < width && a[end] != b[end])
                ++end;
            if (spanFirst < 0) {
                spanFirst = x;
            } else if (rowCost(end - spanFirst) >
                       rowCost(spanLast - spanFirst) + rowCost(end - x)) {
                addSpan(y, spanFirst, spanLast);
                spanFirst = x;
            }
            spanLast = end;
            changes.area |= QRect(x, y, end - x, 1);
            x = end;
        }
        if (spanFirst >= 0)
            addSpan(y, spanFirst, spanLast);
    }
    // A run is moved back to end inside the row where it would reach past it: writing more of
    // the wanted picture than changed is harmless. One with the rows and width of a run before
    // it that has no twin yet becomes that one's twin.
    for (const Growing& run : growing) {
        const auto x = int16_t(std::min(run.needFrom, width - run.blockWidth));
        const auto twin = std::find_if(changes.runs.begin(), changes.runs.end(), [&](const Run& r) {
            return r.twinX < 0 && r.y == run.y && r.rows == run.rows && r.width == run.blockWidth;
        });
        if (twin != changes.runs.end())
            twin->twinX = x;
        else
            changes.runs.push_back(
                {x, int16_t(run.y), int16_t(run.rows), int16_t(run.blockWidth), -1});
    }
}
