#include "panel/display_paint.h"

#include "panel/player_panel.h"
#include "res/pictures.h"

#include <QFontMetrics>

#include <cmath>

DisplayGeometry DisplayGeometryOf(const TWakoraDlgClient& panel) {
    return panel.Layout().Geometry(panel.Title().TitleWidth());
}

const QImage& DisplayPicture(const TWakoraDlgClient& panel, int pictureId) {
    return Picture(pictureId, panel.BackBuffer().devicePixelRatio());
}

void TWakoraDlgClient::CopyPicture(QPainter& painter, const QImage& picture, QPoint at) {
    // At a fractional ratio the device size was rounded up; the logical size is exact.
    const qreal ratio = picture.devicePixelRatio();
    const QSizeF size(std::round(picture.width() / ratio), std::round(picture.height() / ratio));
    painter.drawImage(QRectF(at, size), picture);
    ++DisplayVars_.PictureCopies;
}

void TWakoraDlgClient::ShowArea(const QRect& area) {
    if (area.isEmpty())
        return;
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
