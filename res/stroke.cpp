#include "res/stroke.h"

#include "res/pictures.h"
#include "res/pixel_font.h"
#include "res/seven_segment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kLight = 0xffdfdfdf;
constexpr QRgb kShadow = 0xff808080;
constexpr QRgb kBlack = 0xff000000;

void Plot(QImage& image, int x, int y, QRgb colour) {
    if (image.valid(x, y))
        image.setPixel(x, y, colour);
}

void FillBar(QImage& image, QRect box, QRgb colour) {
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            Plot(image, x, y, colour);
    }
}

// Length of the triangle's row (or column) `i` of `count`, `depth` long at the middle and
// one pixel at the two ends.
int TriangleSpan(int i, int count, int depth) {
    const double half = count / 2.0;
    const double fromMiddle = std::abs(i + 0.5 - half) / half;
    const int span = static_cast<int>(std::ceil(depth * (1.0 - fromMiddle) - 1e-9));
    return std::max(1, span);
}

void FillTriangle(QImage& image, QRect box, int towards, QRgb colour) {
    const bool across = towards == PointLeft || towards == PointRight;
    const int count = across ? box.height() : box.width();
    const int depth = across ? box.width() : box.height();
    for (int i = 0; i < count; ++i) {
        const int span = TriangleSpan(i, count, depth);
        for (int j = 0; j < span; ++j) {
            switch (towards) {
            case PointRight:
                Plot(image, box.left() + j, box.top() + i, colour);
                break;
            case PointLeft:
                Plot(image, box.right() - j, box.top() + i, colour);
                break;
            case PointDown:
                Plot(image, box.left() + i, box.top() + j, colour);
                break;
            default:
                Plot(image, box.left() + i, box.bottom() - j, colour);
                break;
            }
        }
    }
}

template <typename Rows> void StampRows(QImage& image, QPoint at, const Rows& rows, QRgb colour) {
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; rows[y][x] != '\0'; ++x) {
            if (rows[y][x] == 'X')
                Plot(image, at.x() + x, at.y() + y, colour);
        }
    }
}

void SetWord(QImage& image, QPoint at, const char* capitals, QRgb colour) {
    for (const char* c = capitals; *c != '\0'; ++c) {
        if (const PixelFont::LetterRows* rows = PixelFont::Letter(*c))
            StampRows(image, at, *rows, colour);
        at.rx() += PixelFont::kLetterWidth + 1;
    }
}

void FillDisc(QImage& image, QRect box, QRgb colour) {
    const double rx = box.width() / 2.0;
    const double ry = box.height() / 2.0;
    const double cx = box.left() + rx;
    const double cy = box.top() + ry;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const double dx = (x + 0.5 - cx) / rx;
            const double dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0)
                Plot(image, x, y, colour);
        }
    }
}

void DrawLine(QImage& image, QPoint from, QPoint to, QRgb colour) {
    const int dx = std::abs(to.x() - from.x());
    const int dy = -std::abs(to.y() - from.y());
    const int sx = from.x() < to.x() ? 1 : -1;
    const int sy = from.y() < to.y() ? 1 : -1;
    int error = dx + dy;
    QPoint p = from;
    for (;;) {
        Plot(image, p.x(), p.y(), colour);
        if (p == to)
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

// Two rings of light and shadow; a raised face is lit from the top left, a pressed one from
// the bottom right.
void DrawBevel(QImage& image, bool raised) {
    const int w = image.width();
    const int h = image.height();
    const QRgb litSide[2] = {raised ? kWhite : kBlack, raised ? kLight : kShadow};
    const QRgb darkSide[2] = {raised ? kBlack : kWhite, raised ? kShadow : kLight};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int ring = std::min({x, y, w - 1 - x, h - 1 - y});
            if (ring > 1)
                continue;
            const bool topLeft = (x == ring && y < h - 1 - ring) || (y == ring && x < w - 1 - ring);
            image.setPixel(x, y, topLeft ? litSide[ring] : darkSide[ring]);
        }
    }
}

void PaintStroke(QImage& image, const Stroke& stroke, QRgb ink) {
    const QRgb colour = stroke.colour != 0 ? stroke.colour : ink;
    switch (stroke.kind) {
    case StrokeKind::Bar:
        FillBar(image, stroke.box, colour);
        break;
    case StrokeKind::Triangle:
        FillTriangle(image, stroke.box, stroke.arg, colour);
        break;
    case StrokeKind::Word:
        SetWord(image, stroke.box.topLeft(), stroke.word, colour);
        break;
    case StrokeKind::Figure:
        StampRows(image, stroke.box.topLeft(), PixelFont::Numeral(stroke.arg), colour);
        break;
    case StrokeKind::Segments:
        SevenSegment::Draw(image, stroke.box, stroke.arg, colour, PictureColor::Unlit);
        break;
    case StrokeKind::Disc:
        FillDisc(image, stroke.box, colour);
        break;
    case StrokeKind::Line:
        DrawLine(image, stroke.box.topLeft(), stroke.box.bottomRight(), colour);
        break;
    case StrokeKind::Bevel:
        DrawBevel(image, stroke.arg == 1);
        break;
    }
}

} // namespace

QImage PaintRecipe(const PictureRecipe& recipe) {
    QImage image(recipe.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(recipe.ground);
    for (const Stroke& stroke : recipe.strokes)
        PaintStroke(image, stroke, recipe.ink);
    return image;
}
