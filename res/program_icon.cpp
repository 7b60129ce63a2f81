#include "res/pictures.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

// A disc that is also the face of an alarm clock: two bells on top, hands from the hub.
QImage ProgramIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    const QPointF centre(32, 35);

    // Bells and their legs, behind the disc.
    p.setPen(QPen(QColor(90, 20, 20), 2.0));
    p.setBrush(QColor(210, 40, 40));
    for (const double x : {13.0, 51.0}) {
        QPainterPath bell;
        bell.moveTo(x - 9, 18);
        bell.arcTo(QRectF(x - 9, 6, 18, 20), 180, -180);
        bell.closeSubpath();
        p.drawPath(bell);
    }
    p.setPen(QPen(QColor(60, 60, 60), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 55), QPointF(12, 62));
    p.drawLine(QPointF(46, 55), QPointF(52, 62));

    // The disc.
    QConicalGradient sheen(centre, 30);
    sheen.setColorAt(0.00, QColor(236, 236, 240));
    sheen.setColorAt(0.15, QColor(170, 200, 235));
    sheen.setColorAt(0.30, QColor(235, 225, 180));
    sheen.setColorAt(0.50, QColor(200, 200, 205));
    sheen.setColorAt(0.65, QColor(225, 190, 225));
    sheen.setColorAt(0.80, QColor(180, 230, 200));
    sheen.setColorAt(1.00, QColor(236, 236, 240));
    p.setPen(QPen(QColor(80, 80, 90), 1.5));
    p.setBrush(sheen);
    p.drawEllipse(centre, 26, 26);

    // The hands, then the hub ring and its hole.
    p.setPen(QPen(QColor(30, 30, 40), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, centre + QPointF(0, -19));
    p.drawLine(centre, centre + QPointF(13, 6));
    p.setPen(QPen(QColor(120, 120, 130), 1.0));
    p.setBrush(QColor(245, 245, 248));
    p.drawEllipse(centre, 7, 7);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(centre, 3, 3);
    return image;
}

QIcon MakeProgramIcon() {
    QIcon icon;
    // Up to 512 so that a 256-pixel icon on a screen of ratio 2 is drawn, not enlarged.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        icon.addPixmap(QPixmap::fromImage(ProgramIconImage(size)));
    return icon;
}
