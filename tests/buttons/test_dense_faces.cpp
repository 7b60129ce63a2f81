/*
 * Compares faces drawn at device pixel ratio 2 with the ratio 2 pictures and with the faces of
 * ratio 1. One test looks for the glyph picture, unscaled, at twice its logical offset. The other
 * isolates the dots of the focus frame as a mask and expects the dense mask to be the ordinary one
 * enlarged.
 */
#include "buttons/button_face.h"
#include "buttons/button_state.h"
#include "res/pictures.h"

#include <gtest/gtest.h>

namespace {

// Compares in device pixels. Both sides are converted to one format first, because images of
// different formats do not compare equal even when they look the same.
bool Holds(const QImage& face, const QImage& picture, QPoint at) {
    return face.copy(QRect(at, picture.size())).convertToFormat(QImage::Format_RGB32) ==
           picture.convertToFormat(QImage::Format_RGB32);
}

TEST(DenseFaces, AtRatioTwoTheGlyphIsTheRatioTwoPictureAtTheDoubledOffset) {
    for (int kind = ButtonKind::Stop; kind <= ButtonKind::Edit; kind += 2) {
        for (const bool usable : {true, false}) {
            for (const bool pressed : {false, true}) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << (usable ? " usable" : "")
                                                << (pressed ? " pressed" : ""));
                const QImage face = DrawFace(kind, usable, pressed, 2.0);
                // The logical face is 39 by 21. The test stops here on a wrong size, since the
                // pixel checks below would then mean nothing.
                ASSERT_EQ(face.size(), QSize(78, 42));
                EXPECT_EQ(face.devicePixelRatio(), 2.0);
                const GlyphPair glyphs = GlyphTable(kind);
                const int glyph = usable ? glyphs.usable : glyphs.notUsable;
                // The pressed Edit face has its dark edge drawn over the lifted picture.
                if (kind == ButtonKind::Edit && pressed)
                    continue;
                // Kind 2 sits at (17, 5) when raised and (17, 3) when pressed, so its picture is
                // expected at (34, 10) and (34, 6).
                EXPECT_TRUE(Holds(face, Picture(glyph, 2.0), GlyphOffset(kind, pressed) * 2));
                EXPECT_EQ(face.pixel(0, 0),
                          Picture(pressed ? PictureId::ButtonPressed : PictureId::ButtonUp, 2.0)
                              .pixel(0, 0));
            }
        }
    }
}

// Where drawing the frame changed the face.
QImage FrameMask(const QImage& face, bool wide) {
    // QImage shares its pixels until one copy is modified, so drawing the frame here leaves face
    // without one for the comparison.
    QImage framed = face;
    DrawFocusFrame(framed, wide);
    QImage mask(face.size(), QImage::Format_Mono);
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x)
            mask.setPixel(x, y, framed.pixel(x, y) != face.pixel(x, y) ? 1 : 0);
    }
    return mask;
}

TEST(DenseFaces, TheFocusFrameKeepsItsDotsInLogicalPixels) {
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        const int kind = wide ? ButtonKind::Menu : ButtonKind::Play;
        const QImage dots = FrameMask(DrawFace(kind, true, false), wide);
        const QImage denseDots = FrameMask(DrawFace(kind, true, false, 2.0), wide);
        // The fast transformation takes the nearest pixel, so each dot becomes a block of 2 by 2.
        // A smooth one would blend dots and gaps and could not match.
        EXPECT_EQ(denseDots.convertToFormat(QImage::Format_RGB32),
                  dots.scaled(78, 42, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                      .convertToFormat(QImage::Format_RGB32));
        // Inversion: a second drawing takes it away.
        QImage twice = DrawFace(kind, true, false, 2.0);
        DrawFocusFrame(twice, wide);
        DrawFocusFrame(twice, wide);
        EXPECT_EQ(twice, DrawFace(kind, true, false, 2.0));
    }
}

} // namespace
