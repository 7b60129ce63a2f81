#include "res/pictures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace PictureId;
using namespace PictureColor;

struct SizeCase {
    int first;
    int last;
    int width;
    int height;
};

// The standard set: every picture the panel and its buttons draw.
const SizeCase kSizes[] = {
    {1, 10, 17, 35},  // digits
    {13, 14, 39, 21}, // button faces
    {16, 25, 8, 11},  // figures
    {26, 26, 8, 35},  // colon
    {27, 28, 35, 11}, // TRK, MIN
    {29, 29, 30, 11}, // SEC
    {57, 57, 350, 4}, // progress ground
    {59, 60, 39, 21}, // edit faces
    {63, 63, 8, 11},  // blank figure
    {64, 64, 18, 10}, // minimise
    {65, 65, 27, 8},  // MENU
    {66, 66, 10, 10}, // lamp
    {67, 67, 18, 10}, // minimise, not usable
    {87, 92, 52, 28}, // indicators
    {103, 104, 10, 10}, {105, 106, 7, 12},  {107, 108, 8, 10},  {109, 110, 9, 10},
    {111, 112, 10, 10}, {113, 116, 12, 10}, {117, 118, 10, 10},
};

TEST(Pictures, EveryPictureHasItsStandardSizeAndNoOtherNumberNamesOne) {
    std::set<int> listed;
    for (const SizeCase& c : kSizes) {
        for (int id = c.first; id <= c.last; ++id) {
            SCOPED_TRACE(id);
            listed.insert(id);
            // The size is known before the picture is drawn, and it is the drawing's size.
            EXPECT_EQ(PictureSize(id), QSize(c.width, c.height));
            EXPECT_EQ(Picture(id).size(), QSize(c.width, c.height));
        }
    }
    for (int id = -1; id <= 1100; ++id) {
        if (!listed.count(id)) {
            EXPECT_TRUE(Picture(id).isNull()) << id;
            EXPECT_TRUE(PictureSize(id).isEmpty()) << id;
        }
    }
}

// Each picture is drawn by whichever thread asks first; every thread gets that one drawing.
TEST(Pictures, ThreadsAskingAtOnceShareOneDrawingOfEachPicture) {
    constexpr qreal kRatio = 1.5; // none of its pictures is drawn yet in this process
    std::vector<const QImage*> seen[4];
    std::vector<std::thread> threads;
    for (auto& pictures : seen)
        threads.emplace_back([&pictures] {
            for (int id = 0; id <= 120; ++id)
                pictures.push_back(&Picture(id, kRatio));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 1; t < 4; ++t) {
        EXPECT_EQ(seen[t], seen[0]);
    }
    for (int id = 0; id <= 120; ++id) {
        const QImage& picture = *seen[0][static_cast<std::size_t>(id)];
        if (picture.isNull()) {
            EXPECT_TRUE(PictureSize(id).isEmpty()) << id;
        } else {
            EXPECT_EQ(picture.size(), DeviceSize(PictureSize(id), kRatio)) << id;
            EXPECT_EQ(picture.devicePixelRatio(), kRatio) << id;
        }
    }
}

TEST(Pictures, PicturesAreOpaque) {
    for (const SizeCase& c : kSizes) {
        for (int id = c.first; id <= c.last; ++id) {
            const QImage& image = Picture(id);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    ASSERT_EQ(qAlpha(image.pixel(x, y)), 255) << id << " at " << x << "," << y;
            }
        }
    }
}

// A point on each segment of a 17 × 35 digit: a top, b upper right, c lower right, d bottom,
// e lower left, f upper left, g middle.
const QPoint kSegmentPoints[7] = {{8, 3}, {13, 10}, {13, 24}, {8, 31}, {3, 24}, {3, 10}, {8, 17}};
const char* const kLitSegments[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                      "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};

TEST(Pictures, DigitsLightTheirSegmentsGreenAndDimTheOthers) {
    for (int digit = 0; digit <= 9; ++digit) {
        SCOPED_TRACE(digit);
        const QImage& image = Picture(Digit0 + digit);
        const std::string lit = kLitSegments[digit];
        for (int segment = 0; segment < 7; ++segment) {
            const bool on = lit.find(static_cast<char>('a' + segment)) != std::string::npos;
            EXPECT_EQ(image.pixel(kSegmentPoints[segment]), on ? Lit : Unlit)
                << "segment " << static_cast<char>('a' + segment);
        }
        // Between the segments and round the edge the display stays black.
        for (const QPoint p : {QPoint(0, 0), QPoint(16, 34), QPoint(8, 10), QPoint(8, 24),
                               QPoint(3, 3), QPoint(13, 17)})
            EXPECT_EQ(image.pixel(p), Background) << p.x() << "," << p.y();
    }
}

std::set<QRgb> Colours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return colours;
}

// Ink, and nothing but ink and the face's grey (a glyph may fill its picture).
void ExpectInkOnFace(const QImage& image, QRgb ink) {
    const std::set<QRgb> colours = Colours(image);
    EXPECT_TRUE(colours.count(ink));
    EXPECT_TRUE(colours == std::set<QRgb>{ink} || colours == (std::set<QRgb>{Face, ink}));
}

// The same shape in both pictures: ink in the first exactly where grey ink is in the second.
void ExpectSameShape(const QImage& first, QRgb firstInk, const QImage& second, QRgb secondInk) {
    ASSERT_EQ(first.size(), second.size());
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x)
            ASSERT_EQ(first.pixel(x, y) == firstInk, second.pixel(x, y) == secondInk)
                << x << "," << y;
    }
}

TEST(Pictures, UsableGlyphsAreBlackOnTheFaceGreyAndNotUsableOnesGrey) {
    const std::pair<int, int> pairs[] = {{103, 104}, {105, 106}, {107, 108}, {109, 110}, {111, 112},
                                         {113, 114}, {115, 116}, {117, 118}, {64, 67}};
    for (const auto& [usable, notUsable] : pairs) {
        SCOPED_TRACE(usable);
        ExpectInkOnFace(Picture(usable), Ink);
        ExpectInkOnFace(Picture(notUsable), GreyInk);
        ExpectSameShape(Picture(usable), Ink, Picture(notUsable), GreyInk);
    }
    for (int figure = FigureOne; figure <= FigureZero; ++figure)
        ExpectInkOnFace(Picture(figure), Ink);
    EXPECT_EQ(Colours(Picture(FigureBlank)), std::set<QRgb>{Face});
    ExpectInkOnFace(Picture(MenuWord), Ink);
}

TEST(Pictures, TheTenFiguresAndTheTenDigitsDifferFromEachOther) {
    for (const int base : {Digit0, FigureOne}) {
        for (int a = 0; a < 10; ++a) {
            for (int b = a + 1; b < 10; ++b)
                EXPECT_NE(Picture(base + a), Picture(base + b)) << base + a << " " << base + b;
        }
    }
}

TEST(Pictures, PressedFaceInvertsTheBevel) {
    const QImage& up = Picture(ButtonUp);
    const QImage& pressed = Picture(ButtonPressed);
    const QPoint topLeft(0, 0), bottomRight(38, 20), body(19, 10);
    EXPECT_EQ(up.pixel(body), Face);
    EXPECT_EQ(pressed.pixel(body), Face);
    EXPECT_EQ(up.pixel(topLeft), 0xffffffffu);
    EXPECT_EQ(up.pixel(bottomRight), 0xff000000u);
    EXPECT_EQ(pressed.pixel(topLeft), 0xff000000u);
    EXPECT_EQ(pressed.pixel(bottomRight), 0xffffffffu);
}

TEST(Pictures, EditFacesShowTheBookInInkOrGreyOnTheRaisedFace) {
    const QImage& usable = Picture(EditFace);
    const QImage& notUsable = Picture(EditFaceGrey);
    int differing = 0;
    for (int y = 0; y < usable.height(); ++y) {
        for (int x = 0; x < usable.width(); ++x) {
            const bool bevel = x < 2 || y < 2 || x > 36 || y > 18;
            if (bevel) {
                EXPECT_EQ(usable.pixel(x, y), Picture(ButtonUp).pixel(x, y)) << x << "," << y;
            } else if (usable.pixel(x, y) != notUsable.pixel(x, y)) {
                ++differing;
                EXPECT_EQ(usable.pixel(x, y), Ink);
                EXPECT_EQ(notUsable.pixel(x, y), GreyInk);
            }
        }
    }
    EXPECT_GT(differing, 40);
}

TEST(Pictures, IndicatorsAreLitWhenOnAndGreyWhenOff) {
    for (const int on : {ContinuousOn, IntroOn, RandomOn}) {
        SCOPED_TRACE(on);
        EXPECT_EQ(Colours(Picture(on)), (std::set<QRgb>{Background, Lit}));
        EXPECT_EQ(Colours(Picture(on + 1)), (std::set<QRgb>{Background, Off}));
        ExpectSameShape(Picture(on), Lit, Picture(on + 1), Off);
    }
    EXPECT_NE(Picture(ContinuousOn), Picture(IntroOn));
    EXPECT_NE(Picture(IntroOn), Picture(RandomOn));
}

TEST(Pictures, LabelsAndColonAreLitOnBlackAndProgressGroundIsGrey) {
    for (const int id : {Colon, LabelTrk, LabelMin, LabelSec})
        EXPECT_EQ(Colours(Picture(id)), (std::set<QRgb>{Background, Lit})) << id;
    EXPECT_NE(Picture(LabelTrk), Picture(LabelMin));
    EXPECT_EQ(Colours(Picture(ProgressGround)), std::set<QRgb>{Off});
}

TEST(HandCursor, HotSpotIsOnTheFingerTip) {
    const QImage image = HandCursorImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(HandCursorHotSpot, QPoint(10, 3));
    EXPECT_EQ(qAlpha(image.pixel(HandCursorHotSpot)), 255);
    // Nothing of the hand lies above or to the left of the tip's row and outline.
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(qAlpha(image.pixel(x, 1)), 0) << x;
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(31, 31)), 0);
}

TEST(ProgramIcon, DrawsAtAnySizeWithTransparentCornersAndHole) {
    for (const int size : {16, 48, 256}) {
        SCOPED_TRACE(size);
        const QImage image = ProgramIconImage(size);
        ASSERT_EQ(image.size(), QSize(size, size));
        const double unit = size / 64.0;
        EXPECT_EQ(qAlpha(image.pixel(0, size - 1)), 0);
        // The disc round its hub is solid, the hole in the hub is not.
        EXPECT_EQ(qAlpha(image.pixel(int(32 * unit), int(47 * unit))), 255);
        if (size >= 48) {
            EXPECT_EQ(qAlpha(image.pixel(int(32 * unit), int(35 * unit))), 0);
        }
    }
}

} // namespace
