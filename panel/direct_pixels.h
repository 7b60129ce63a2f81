#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// An image's pixels written without a painter, where the image is RGB32 at ratio 1: a pixel of
// an opaque picture at ratio 1 is then a pixel of the image. Taken once for a run of writes
// (taking it makes the image the only owner of its pixels); valid while the image is neither
// replaced nor shared (a painter drawing into it meanwhile is fine). GUI thread only.
struct DirectPixels {
    uchar* bits = nullptr;
    qsizetype stride = 0;
    QSize size;

    // Whether an opaque `picture`'s pixels are the buffer's pixels when copied there.
    static bool CopiedPixelForPixel(const QImage& picture) {
        return picture.devicePixelRatio() == 1.0 &&
               (picture.format() == QImage::Format_RGB32 ||
                picture.format() == QImage::Format_ARGB32_Premultiplied);
    }
    static std::optional<DirectPixels> Of(QImage& image) {
        if (image.format() != QImage::Format_RGB32 || image.devicePixelRatio() != 1.0)
            return std::nullopt;
        return DirectPixels{image.bits(), image.bytesPerLine(), image.size()};
    }
    bool Holds(const QRect& area) const {
        return area.left() >= 0 && area.top() >= 0 && area.right() < size.width() &&
               area.bottom() < size.height();
    }
    uchar* At(QPoint p) const { return bits + p.y() * stride + p.x() * qsizetype(sizeof(QRgb)); }
};
