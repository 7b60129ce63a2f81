#include "panel/display_paint.h"

#include "panel/player_panel.h"
#include "res/pictures.h"

#include <QFontMetrics>

#include <cmath>
#include <cstring>

const DisplayGeometry& DisplayGeometryOf(const TWakoraDlgClient& panel) {
    return panel.Layout().Geometry(panel.Title().TitleWidth());
}

const QImage& DisplayPicture(const TWakoraDlgClient& panel, int pictureId) {
    return Picture(pictureId, panel.BackBuffer().devicePixelRatio());
}

bool CopyOpaquePixels(QImage& target, const QImage& picture, QPoint at) {
    const QRect area(at, picture.size());
    const bool direct = target.format() == QImage::Format_RGB32 &&
                        target.devicePixelRatio() == 1.0 && picture.devicePixelRatio() == 1.0 &&
                        target.rect().contains(area) &&
                        (picture.format() == QImage::Format_RGB32 ||
                         picture.format() == QImage::Format_ARGB32_Premultiplied);
    if (!direct || area.isEmpty())
        return false;
    const auto rowBytes = static_cast<std::size_t>(area.width()) * sizeof(QRgb);
    // One detach check for the whole copy; a painter begun on the target has made it
    // the buffer's only owner already.
    const qsizetype targetStride = target.bytesPerLine();
    const qsizetype pictureStride = picture.bytesPerLine();
    uchar* to = target.bits() + at.y() * targetStride + at.x() * qsizetype(sizeof(QRgb));
    const uchar* from = picture.constBits();
    for (int y = 0; y < area.height(); ++y) {
        std::memcpy(to, from, rowBytes);
        to += targetStride;
        from += pictureStride;
    }
    return true;
}

void TWakoraDlgClient::CopyPicture(std::optional<QPainter>& painter, const QImage& picture,
                                   QPoint at) {
    ++DisplayVars_.PictureCopies;
    if (CopyOpaquePixels(BackBuffer_, picture, at))
        return;
    // A painter is begun only where one is needed: making one costs more than a copy.
    if (!painter)
        painter.emplace(&BackBuffer_);
    // At a fractional ratio the device size was rounded up; the logical size is exact.
    const qreal ratio = picture.devicePixelRatio();
    const QSizeF size(std::round(picture.width() / ratio), std::round(picture.height() / ratio));
    painter->drawImage(QRectF(at, size), picture);
}

void TWakoraDlgClient::ShowArea(const QRect& area) {
    if (area.isEmpty())
        return;
    // Every drawing into the buffer is shown through here, so whatever covers the progress bar
    // is known not to be the bar.
    ProgressPixels_.DrawnOver(area);
    BringToScreen(area);
}

void TWakoraDlgClient::BringToScreen(const QRect& area) {
    update(area);
    if (DisplayVars_.RecordUpdates)
        DisplayVars_.Updates.push_back(area);
}

QRect DrawOpaqueText(QPainter& painter, const QFont& font, QColor colour, const QString& text,
                     QPoint at, const QRect& clip) {
    const QFontMetrics metrics(font);
    const QRect cell(at, QSize(metrics.horizontalAdvance(text), metrics.height()));
    // Nothing reaches beyond the cell, so erasing the cell erases the text.
    const QRect drawn = clip.isNull() ? cell : cell & clip;
    if (drawn.isEmpty())
        return drawn;
    painter.save();
    painter.setClipRect(drawn);
    painter.fillRect(drawn, QColor::fromRgb(kDisplayBlack));
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(at.x(), at.y() + metrics.ascent(), text);
    painter.restore();
    return drawn;
}
