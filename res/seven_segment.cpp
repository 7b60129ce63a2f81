#include "res/seven_segment.h"

#include <algorithm>
#include <cmath>

namespace SevenSegment {
namespace {

// A segment is every point within L1 distance 1.5 of a horizontal or vertical centre line:
// on the pixel grid that is every pixel within distance 1, so its ends come to a point and
// neighbouring segments stay a pixel apart at the corners; on a finer grid the slanted ends
// follow the same diamond in finer steps.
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

double Distance(const CentreLine& line, QPointF p) {
    const double beyondX = std::max({0.0, line.from.x() - p.x(), p.x() - line.to.x()});
    const double beyondY = std::max({0.0, line.from.y() - p.y(), p.y() - line.to.y()});
    return beyondX + beyondY;
}

constexpr double kHalfWidth = 1.5;

} // namespace

int SegmentAt(QRect box, QPointF p) {
    // The box's pixels reach half a pixel beyond their centres.
    const QRectF area = QRectF(box).translated(-0.5, -0.5);
    if (!area.contains(p) || p.x() >= area.right() || p.y() >= area.bottom())
        return -1;
    for (int segment = 0; segment < 7; ++segment) {
        if (Distance(Geometry(box, segment), p) <= kHalfWidth)
            return segment;
    }
    return -1;
}

} // namespace SevenSegment
