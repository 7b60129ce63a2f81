#include "panel/display_geometry.h"

#include "res/pictures.h"

#include <algorithm>

namespace {

int Trunc(double value) {
    return static_cast<int>(value);
}

QRect Edges(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

DisplayGeometry ComputeDisplayGeometry(const DisplayMetrics& m) {
    const int L = m.display.left();
    const int T = m.display.top();
    const int R = m.display.x() + m.display.width();
    const int B = m.display.y() + m.display.height();
    const int ux = m.unitX;
    const int uy = m.unitY;
    const int w = m.digit.width();
    const int IW = m.indicator.width();

    DisplayGeometry g;
    const int x0 = 4 * ux;
    const int y0 = Trunc(uy * 2.8);
    const int slotX[10] = {
        x0,
        x0 + w,
        x0 + 3 * w,
        x0 + 4 * w,
        x0 + 5 * w + w / 2,
        Trunc(x0 + 6.5 * w),
        x0 + 12 * w,
        x0 + 13 * w,
        x0 + 14 * w + w / 2,
        x0 + 15 * w + w / 2,
    };
    for (int i = 0; i < 10; ++i)
        g.digitSlots[i] = QPoint(slotX[i], y0);
    g.colons = {{{PictureId::Colon, {x0 + 5 * w, y0}}, {PictureId::Colon, {x0 + 14 * w, y0}}}};

    const int y1 = Trunc(uy * 1.5);
    g.labels = {{
        {PictureId::LabelTrk, {x0, y1}},
        {PictureId::LabelMin, {x0 + 3 * w, y1}},
        {PictureId::LabelSec, {x0 + 5 * w + w / 2, y1}},
        {PictureId::LabelMin, {x0 + 12 * w, y1}},
        {PictureId::LabelSec, {x0 + 14 * w + w / 2, y1}},
    }};

    g.progressBar = QRect(4 * ux, 6 * uy - 4, 11 * ux + 2, 4);
    g.progressPress = Edges(4 * ux, 6 * uy - 5, 15 * ux, 6 * uy + 3);

    const int xt = Trunc(ux * 3.8);
    g.titleArea = Edges(xt, 2 * uy, Trunc(ux * 3.8 + m.titleWidth), Trunc(uy * 5.5));
    g.titleOrigin = QPoint(xt, Trunc(uy * 2.6));
    g.titleErase = Edges(Trunc(L + 1.5 * ux), T, R - IW, B - 20);
    g.trackTextOrigin = QPoint(2 * ux + 1, uy + 3);

    g.volumeX = (R - L) / 30 + 2 * ux;
    g.volumeBottom = Trunc((B - T) * 0.9 + uy);
    return g;
}

int VolumeBarTop(int unitY, int smallTextLine) {
    return smallTextLine + unitY + 6;
}
