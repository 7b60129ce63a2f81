/*
 * Looks up how each button kind is drawn and composes its picture off-screen. FindKind is the one
 * source for glyphs, position and enable flag; the small accessors each hand out one part of its
 * row. DrawFace lays the glyph on a raised or pressed face, and DrawFocusFrame can then invert a
 * dotted frame on the finished image. Positions are in logical pixels throughout, and only the
 * frame converts them to device pixels by itself.
 */
#include "buttons/button_face.h"

#include "buttons/button_state.h"
#include "res/pictures.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace {

using namespace PictureId;

// The flag is a pointer to a member, so the constant table can name a field without being tied to
// one TPlayerState object.
struct KindRow {
    int kind;
    GlyphPair glyphs;
    QPoint up; // glyph position on the raised face
    uint8_t TPlayerState::*flag;
};

// The number buttons (kinds 16 … 34) follow a rule of their own, in FindKind.
constexpr std::array<KindRow, 12> kKinds = {{
    {ButtonKind::Stop, {StopGlyph, StopGlyphGrey}, {15, 6}, &TPlayerState::StopEnabled},
    {ButtonKind::Play, {PlayGlyph, PlayGlyphGrey}, {17, 5}, &TPlayerState::PlayEnabled},
    {ButtonKind::Pause, {PauseGlyph, PauseGlyphGrey}, {16, 6}, &TPlayerState::PauseEnabled},
    {ButtonKind::Eject, {EjectGlyph, EjectGlyphGrey}, {15, 5}, &TPlayerState::EjectEnabled},
    {ButtonKind::SkipAhead,
     {SkipAheadGlyph, SkipAheadGlyphGrey},
     {15, 6},
     &TPlayerState::SkipBackEnabled},
    {ButtonKind::SeekAhead,
     {SeekAheadGlyph, SeekAheadGlyphGrey},
     {14, 6},
     &TPlayerState::SeekBackEnabled},
    {ButtonKind::SeekBack,
     {SeekBackGlyph, SeekBackGlyphGrey},
     {14, 6},
     &TPlayerState::SeekAheadEnabled},
    {ButtonKind::SkipBack,
     {SkipBackGlyph, SkipBackGlyphGrey},
     {15, 6},
     &TPlayerState::SkipAheadEnabled},
    {ButtonKind::Menu, {MenuWord, MenuWord}, {7, 6}, nullptr},
    {ButtonKind::Minimize, {MinimizeGlyph, MinimizeGlyphGrey}, {10, 6}, nullptr},
    {ButtonKind::Power, {Lamp, Lamp}, {15, 6}, nullptr},
    {ButtonKind::Edit, {EditFace, EditFaceGrey}, {0, 0}, &TPlayerState::EditEnabled},
}};

constexpr QPoint kOtherKindUp{15, 6};
constexpr int kPressLift = 2;

// Number buttons have even kinds, two apart, so half the distance from TrackOne picks the figure:
// kind 20 gives FigureOne + 2, the "3", and kind 34 gives FigureOne + 9. The ten figure pictures
// must therefore be numbered in a row, with the zero last. A kind found nowhere gets a row without
// glyphs or flag. The row is returned by value because a number button's row exists only here.
KindRow FindKind(int kind) {
    if (kind >= ButtonKind::TrackOne && kind <= ButtonKind::TrackZero && kind % 2 == 0) {
        const int figure = FigureOne + (kind - ButtonKind::TrackOne) / 2;
        return {kind, {figure, FigureBlank}, {16, 5}, &TPlayerState::TracksEnabled};
    }
    for (const KindRow& row : kKinds) {
        if (row.kind == kind)
            return row;
    }
    return {kind, {}, kOtherKindUp, nullptr};
}

} // namespace

uint8_t TPlayerState::*KindFlag(int kind) {
    return FindKind(kind).flag;
}

QPoint GlyphOffset(int kind, bool pressed) {
    const QPoint up = FindKind(kind).up;
    // A pressed Play glyph goes from (17, 5) to (17, 3). The Edit picture goes from (0, 0) to (0,
    // -2), so its top two rows fall outside the face.
    return pressed ? up - QPoint(0, kPressLift) : up;
}

GlyphPair GlyphTable(int kind) {
    return FindKind(kind).glyphs;
}

QImage DrawFace(int kind, bool usable, bool pressed, qreal ratio) {
    // A deep copy, so the painting below changes this face alone.
    QImage face = Picture(pressed ? ButtonPressed : ButtonUp, ratio).copy();
    const GlyphPair glyphs = GlyphTable(kind);
    const QImage& glyph = Picture(usable ? glyphs.usable : glyphs.notUsable, ratio);
    QPainter painter(&face);
    // The glyph's pixels replace those of the face, alpha included, instead of being blended with
    // them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (!glyph.isNull())
        painter.drawImage(GlyphOffset(kind, pressed), glyph);
    if (kind == ButtonKind::Edit && pressed) {
        // The lifted picture brings its light top bevel along; a dark edge reads as pushed in.
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(QPointF(0, 1), QPointF(face.deviceIndependentSize().width(), 0));
    }
    return face;
}

void DrawFocusFrame(QImage& face, bool wide) {
    const qreal ratio = face.devicePixelRatio();
    // The image's size is in device pixels. Rounding brings back the logical size at a fractional
    // ratio too: 59 device pixels at 1.5 give 39.
    const int width = static_cast<int>(std::lround(face.width() / ratio));
    const int height = static_cast<int>(std::lround(face.height() / ratio));
    // Edges are exclusive on the right and bottom, as the frame of a 39 × 21 face is given.
    const QRect inset = wide ? QRect(QPoint(4, 2), QPoint(width - 4, height - 2))
                             : QRect(QPoint(7, 3), QPoint(width - 7, height - 4));
    // On a 39 × 21 face the narrow frame covers columns 7 to 31 and rows 3 to 16, the wide one
    // columns 4 to 34 and rows 2 to 18.
    const int left = inset.left();
    const int top = inset.top();
    const int right = inset.right() - 1;
    const int bottom = inset.bottom() - 1;
    const auto invert = [&face, ratio](int x, int y) {
        // Every other pixel, so the frame reads as dotted on any ground.
        if ((x + y) % 2 != 0)
            return;
        // Each cell ends just before the rounded start of the next, so neighbours neither overlap
        // nor leave a gap. At a ratio of 1.5, x = 8 covers device columns 12 and 13, and x = 9
        // starts at 14.
        const QRect cell(QPoint(static_cast<int>(std::lround(x * ratio)),
                                static_cast<int>(std::lround(y * ratio))),
                         QPoint(static_cast<int>(std::lround((x + 1) * ratio)) - 1,
                                static_cast<int>(std::lround((y + 1) * ratio)) - 1));
        for (int dy = cell.top(); dy <= cell.bottom(); ++dy) {
            for (int dx = cell.left(); dx <= cell.right(); ++dx) {
                // The mask flips the colour bits and leaves alpha alone. The bounds check drops
                // dots that a very small face has no room for.
                if (face.valid(dx, dy))
                    face.setPixel(dx, dy, face.pixel(dx, dy) ^ 0x00ffffffu);
            }
        }
    };
    // The rows include the corners and the columns below leave them out, because a dot inverted
    // twice would vanish. The comparisons of opposite edges guard a frame one pixel high or wide
    // in the same way.
    for (int x = left; x <= right; ++x) {
        invert(x, top);
        if (bottom != top)
            invert(x, bottom);
    }
    for (int y = top + 1; y < bottom; ++y) {
        invert(left, y);
        if (right != left)
            invert(right, y);
    }
}
