#include "res/seven_segment.h"

#include <algorithm>

namespace SevenSegment {
namespace {

// A segment is every pixel within L1 distance 1 of a horizontal or vertical centre line, so
// its ends come to a point and neighbouring segments stay a pixel apart at the corners.
struct CentreLine {
    QPoint from;
    QPoint to; // same row or same column as `from`
};

CentreLine Geometry(QRect box, int segment) {
    const int left = box.left() + 3;
    const int right = box.right() - 3;
    const int top = box.top() + 3;
    const int middle = box.top() + box.height() / 2;
    const int bottom = box.bottom() - 3;
    switch (segment) {
    case 0:
        return {{left + 2, top}, {right - 2, top}};
    case 1:
        return {{right, top + 2}, {right, middle - 2}};
    case 2:
        return {{right, middle + 2}, {right, bottom - 2}};
    case 3:
        return {{left + 2, bottom}, {right - 2, bottom}};
    case 4:
        return {{left, middle + 2}, {left, bottom - 2}};
    case 5:
        return {{left, top + 2}, {left, middle - 2}};
    default:
        return {{left + 2, middle}, {right - 2, middle}};
    }
}

int Distance(const CentreLine& line, QPoint p) {
    const int beforeX = std::max({0, line.from.x() - p.x(), p.x() - line.to.x()});
    const int beforeY = std::max({0, line.from.y() - p.y(), p.y() - line.to.y()});
    return beforeX + beforeY;
}

} // namespace

void Draw(QImage& image, QRect box, int digit, QRgb lit, QRgb unlit) {
    const uint8_t mask = kLit.at(static_cast<size_t>(digit));
    for (int segment = 0; segment < 7; ++segment) {
        const CentreLine line = Geometry(box, segment);
        const QRgb colour = (mask >> segment) & 1 ? lit : unlit;
        for (int y = line.from.y() - 1; y <= line.to.y() + 1; ++y) {
            for (int x = line.from.x() - 1; x <= line.to.x() + 1; ++x) {
                if (Distance(line, {x, y}) <= 1 && box.contains(x, y) && image.valid(x, y))
                    image.setPixel(x, y, colour);
            }
        }
    }
}

} // namespace SevenSegment
