#include "res/stroke.h"

#include "res/pictures.h"
#include "res/pixel_font.h"
#include "res/seven_segment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kLight = 0xffdfdfdf;
constexpr QRgb kShadow = 0xff808080;
constexpr QRgb kBlack = 0xff000000;

// The image being drawn and its grid: `ratio` device pixels to a picture pixel. Strokes are
// given in picture pixels; each device pixel takes the colour of the stroke that covers its
// centre, read in picture pixels with pixel (x, y) centred on (x, y). At ratio 1 the centres
// are the picture's own pixels, so a picture comes out as it always has.
struct Canvas {
    QImage& image;
    qreal ratio;
    QSize size; // in picture pixels

    // A device pixel that the picture's edge cuts (at a fractional ratio) shows the edge.
    QPointF Sample(int deviceX, int deviceY) const {
        const auto at = [this](int device, int extent) {
            return std::min((device + 0.5) / ratio - 0.5, extent - 0.5 - 1e-6);
        };
        return {at(deviceX, size.width()), at(deviceY, size.height())};
    }

    // Every device pixel whose centre lies in `area` (picture pixels, right and bottom edges
    // outside) and satisfies `covers` takes `colour`.
    template <typename Covers> void Fill(const QRectF& area, QRgb colour, Covers covers) {
        Shade(area,
              [&](QPointF p) { return covers(p) ? std::optional<QRgb>(colour) : std::nullopt; });
    }

    // Every device pixel whose centre lies in `area` takes the colour `colourAt` gives for that
    // centre, if it gives one.
    template <typename ColourAt> void Shade(const QRectF& area, ColourAt colourAt) {
        const int x0 = std::max(0, static_cast<int>(std::floor((area.left() + 0.5) * ratio - 0.5)));
        const int y0 = std::max(0, static_cast<int>(std::floor((area.top() + 0.5) * ratio - 0.5)));
        const int x1 =
            std::min(image.width() - 1, static_cast<int>(std::ceil((area.right() + 0.5) * ratio)));
        const int y1 = std::min(image.height() - 1,
                                static_cast<int>(std::ceil((area.bottom() + 0.5) * ratio)));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const QPointF p = Sample(x, y);
                if (p.x() < area.left() || p.x() >= area.right() || p.y() < area.top() ||
                    p.y() >= area.bottom())
                    continue;
                if (const std::optional<QRgb> colour = colourAt(p))
                    image.setPixel(x, y, *colour);
            }
        }
    }
};

// The pixels of `box` reach half a pixel beyond their centres.
QRectF Area(QRect box) {
    return QRectF(box).translated(-0.5, -0.5);
}

void FillBar(Canvas& canvas, QRect box, QRgb colour) {
    canvas.Fill(Area(box), colour, [](QPointF) { return true; });
}

// Length of the triangle at row (or column) `i` of `count`, `depth` long at the middle and
// one pixel at the two ends; `i` may lie between rows.
double TriangleSpan(double i, int count, int depth) {
    const double half = count / 2.0;
    const double fromMiddle = std::abs(i + 0.5 - half) / half;
    return depth * (1.0 - fromMiddle) - 1e-9;
}

void FillTriangle(Canvas& canvas, QRect box, int towards, QRgb colour) {
    const bool across = towards == PointLeft || towards == PointRight;
    const int count = across ? box.height() : box.width();
    const int depth = across ? box.width() : box.height();
    canvas.Fill(Area(box), colour, [&](QPointF p) {
        // i runs along the base, j from the base towards the point.
        double i = 0;
        double j = 0;
        switch (towards) {
        case PointRight:
            i = p.y() - box.top(), j = p.x() - box.left();
            break;
        case PointLeft:
            i = p.y() - box.top(), j = box.right() - p.x();
            break;
        case PointDown:
            i = p.x() - box.left(), j = p.y() - box.top();
            break;
        default:
            i = p.x() - box.left(), j = box.bottom() - p.y();
            break;
        }
        // Every row keeps at least its base pixel.
        return j < 0.5 || j < TriangleSpan(i, count, depth);
    });
}

// Bitmap rows keep their pixels square: each device pixel shows the row pixel it lies in.
template <typename Rows>
void StampRows(Canvas& canvas, QPoint at, const Rows& rows, int width, QRgb colour) {
    const QRect box(at, QSize(width, static_cast<int>(rows.size())));
    canvas.Fill(Area(box), colour, [&](QPointF p) {
        const int x = static_cast<int>(std::floor(p.x() + 0.5)) - at.x();
        const int y = static_cast<int>(std::floor(p.y() + 0.5)) - at.y();
        const char* row = rows[static_cast<size_t>(y)];
        for (int k = 0; k <= x; ++k) {
            if (row[k] == '\0')
                return false;
        }
        return row[x] == 'X';
    });
}

void SetWord(Canvas& canvas, QPoint at, const char* capitals, QRgb colour) {
    for (const char* c = capitals; *c != '\0'; ++c) {
        if (const PixelFont::LetterRows* rows = PixelFont::Letter(*c))
            StampRows(canvas, at, *rows, PixelFont::kLetterWidth, colour);
        at.rx() += PixelFont::kLetterWidth + 1;
    }
}

void FillDisc(Canvas& canvas, QRect box, QRgb colour) {
    const double rx = box.width() / 2.0;
    const double ry = box.height() / 2.0;
    const double cx = box.left() + rx;
    const double cy = box.top() + ry;
    canvas.Fill(Area(box), colour, [&](QPointF p) {
        const double dx = (p.x() + 0.5 - cx) / rx;
        const double dy = (p.y() + 0.5 - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    });
}

// A line one picture pixel wide: the Bresenham line between the ends' device positions,
// drawn with a square pen of a picture pixel.
void DrawLine(Canvas& canvas, QPoint from, QPoint to, QRgb colour) {
    const qreal r = canvas.ratio;
    const int pen = std::max(1, static_cast<int>(std::lround(r)));
    const auto device = [&](QPoint p) {
        const double shift = (pen - 1) / 2.0;
        return QPoint(static_cast<int>(std::lround((p.x() + 0.5) * r - 0.5 - shift)),
                      static_cast<int>(std::lround((p.y() + 0.5) * r - 0.5 - shift)));
    };
    const QPoint a = device(from);
    const QPoint b = device(to);
    const int dx = std::abs(b.x() - a.x());
    const int dy = -std::abs(b.y() - a.y());
    const int sx = a.x() < b.x() ? 1 : -1;
    const int sy = a.y() < b.y() ? 1 : -1;
    int error = dx + dy;
    QPoint p = a;
    for (;;) {
        for (int y = p.y(); y < p.y() + pen; ++y) {
            for (int x = p.x(); x < p.x() + pen; ++x) {
                if (canvas.image.valid(x, y))
                    canvas.image.setPixel(x, y, colour);
            }
        }
        if (p == b)
            break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.rx() += sx;
        }
        if (twice <= dx) {
            error += dx;
            p.ry() += sy;
        }
    }
}

// Two rings of light and shadow, a pixel each; a raised face is lit from the top left, a
// pressed one from the bottom right.
void DrawBevel(Canvas& canvas, bool raised) {
    const int w = canvas.size.width();
    const int h = canvas.size.height();
    const QRgb litSide[2] = {raised ? kWhite : kBlack, raised ? kLight : kShadow};
    const QRgb darkSide[2] = {raised ? kBlack : kWhite, raised ? kShadow : kLight};
    QImage& image = canvas.image;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPointF p = canvas.Sample(x, y);
            const double left = p.x();
            const double top = p.y();
            const double right = w - 1 - p.x();
            const double bottom = h - 1 - p.y();
            const double ring = std::min({left, top, right, bottom});
            if (ring > 1.5)
                continue;
            // The lit side takes the corners it shares with no dark edge.
            const bool lit = (left == ring && bottom > ring) || (top == ring && right > ring);
            const int index = ring < 0.5 ? 0 : 1;
            image.setPixel(x, y, lit ? litSide[index] : darkSide[index]);
        }
    }
}

void PaintStroke(Canvas& canvas, const Stroke& stroke, QRgb ink) {
    const QRgb colour = stroke.colour != 0 ? stroke.colour : ink;
    switch (stroke.kind) {
    case StrokeKind::Bar:
        FillBar(canvas, stroke.box, colour);
        break;
    case StrokeKind::Triangle:
        FillTriangle(canvas, stroke.box, stroke.arg, colour);
        break;
    case StrokeKind::Word:
        SetWord(canvas, stroke.box.topLeft(), stroke.word, colour);
        break;
    case StrokeKind::Figure:
        StampRows(canvas, stroke.box.topLeft(), PixelFont::Numeral(stroke.arg),
                  PixelFont::kFigureWidth, colour);
        break;
    case StrokeKind::Segments: {
        const QRect box = stroke.box;
        const int digit = stroke.arg;
        // Segments do not overlap, so one look at each pixel finds its segment and colour.
        canvas.Shade(Area(box), [&](QPointF p) -> std::optional<QRgb> {
            const int segment = SevenSegment::SegmentAt(box, p);
            if (segment < 0)
                return std::nullopt;
            return SevenSegment::Lights(digit, segment) ? colour : PictureColor::Unlit;
        });
        break;
    }
    case StrokeKind::Disc:
        FillDisc(canvas, stroke.box, colour);
        break;
    case StrokeKind::Line:
        DrawLine(canvas, stroke.box.topLeft(), stroke.box.bottomRight(), colour);
        break;
    case StrokeKind::Bevel:
        DrawBevel(canvas, stroke.arg == 1);
        break;
    }
}

} // namespace

QImage PaintRecipe(const PictureRecipe& recipe, qreal ratio) {
    QImage image(DeviceSize(recipe.size, ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(recipe.ground);
    Canvas canvas{image, ratio, recipe.size};
    for (const Stroke& stroke : recipe.strokes)
        PaintStroke(canvas, stroke, recipe.ink);
    image.setDevicePixelRatio(ratio);
    return image;
}
