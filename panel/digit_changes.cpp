#include "panel/digit_changes.h"

#include <algorithm>
#include <cstring>

namespace {

bool CopiedPixelForPixel(const QImage& picture) {
    return picture.devicePixelRatio() == 1.0 &&
           (picture.format() == QImage::Format_RGB32 ||
            picture.format() == QImage::Format_ARGB32_Premultiplied);
}

} // namespace

std::optional<QRect> DigitChanges::Write(const DirectPixels& buffer, QPoint at, int from,
                                         const QImage& shown, int to, const QImage& wanted) {
    if (from < 0 || from > 9 || to < 0 || to > 9)
        return std::nullopt;
    PairChanges& changes = Find(from, shown, to, wanted);
    if (!changes.copyable || !buffer.Holds(QRect(at, changes.size)))
        return std::nullopt;
    if (changes.blocks.empty())
        return QRect();
    const qsizetype stride = buffer.stride;
    if (changes.stride != stride) {
        changes.stride = stride;
        changes.narrow.clear();
        changes.wide.clear();
        const qsizetype pictureStride = wanted.bytesPerLine();
        for (const Block& block : changes.blocks) {
            const qsizetype x = block.x * qsizetype(sizeof(QRgb));
            (block.width == kWide ? changes.wide : changes.narrow)
                .push_back({int32_t(block.y * stride + x), int32_t(block.y * pictureStride + x)});
        }
    }
    // A fixed-size block is a move or two; a call to copy each exact span would cost more
    // than its pixels.
    uchar* origin = buffer.At(at);
    const uchar* picture = wanted.constBits();
    for (const BlockOffsets& block : changes.narrow)
        std::memcpy(origin + block.target, picture + block.source, kNarrow * sizeof(QRgb));
    for (const BlockOffsets& block : changes.wide)
        std::memcpy(origin + block.target, picture + block.source, kWide * sizeof(QRgb));
    return changes.area.translated(at);
}

DigitChanges::PairChanges& DigitChanges::Find(int from, const QImage& shown, int to,
                                              const QImage& wanted) {
    PairChanges& changes = Pairs_[std::size_t(from * 10 + to)];
    if (changes.shownKey == shown.cacheKey() && changes.wantedKey == wanted.cacheKey())
        return changes;
    changes.shownKey = shown.cacheKey();
    changes.wantedKey = wanted.cacheKey();
    changes.blocks.clear();
    changes.area = QRect();
    changes.stride = 0;
    changes.size = wanted.size();
    changes.copyable = shown.size() == wanted.size() && wanted.width() >= kWide &&
                       CopiedPixelForPixel(shown) && CopiedPixelForPixel(wanted);
    if (!changes.copyable)
        return changes;
    for (int y = 0; y < wanted.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(wanted.constScanLine(y));
        int first = 0;
        while (first < wanted.width() && a[first] == b[first])
            ++first;
        if (first == wanted.width())
            continue;
        int last = wanted.width();
        while (a[last - 1] == b[last - 1])
            --last;
        // The last block is moved back to end inside the row: writing more of the wanted
        // picture than changed is harmless.
        const int block = last - first <= kNarrow ? kNarrow : kWide;
        for (int x = first; x < last; x += block)
            changes.blocks.push_back(
                {int16_t(std::min(x, wanted.width() - block)), int16_t(y), int16_t(block)});
        changes.area |= QRect(first, y, last - first, 1);
    }
    return changes;
}
