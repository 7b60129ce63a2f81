/*
 * Compares pictures requested at screen ratios above 1 with the same pictures at ratio 1, which
 * serve as the reference for size, palette and which numbers exist. Digits at ratio 2 are also set
 * against a pixel-doubled copy, to show that the finer grid is really used. The hand cursor has no
 * such reference and is probed through its alpha channel round the scaled hot spot.
 */
#include "res/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

using namespace PictureId;
using namespace PictureColor;

// The set drops repeats and positions, so two images match when they use exactly the same colours;
// one blended edge pixel is enough to make them differ.
std::set<QRgb> Colours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return colours;
}

TEST(DensePictures, EveryPictureComesAtEachRatioInItsOwnColours) {
    for (const qreal ratio : {1.25, 1.5, 2.0, 3.0}) {
        for (int id = 0; id <= 1100; ++id) {
            // Numbers without a picture give a null image and are skipped, so the range may have
            // gaps.
            const QImage& standard = Picture(id);
            if (standard.isNull())
                continue;
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", picture " << id);
            const QImage& dense = Picture(id, ratio);
            EXPECT_EQ(dense.size(), DeviceSize(standard.size(), ratio));
            // Exact comparison works because 1.25, 1.5, 2 and 3 have exact binary representations.
            EXPECT_EQ(dense.devicePixelRatio(), ratio);
            // Drawn, not smoothed: no colour the standard picture lacks, none it loses.
            EXPECT_EQ(Colours(dense), Colours(standard));
        }
    }
    // Halves go up: 507 × 1.5 = 760.5 gives 761, and 189 × 1.5 = 283.5 gives 284.
    EXPECT_EQ(DeviceSize(QSize(507, 189), 1.5), QSize(761, 284));
    EXPECT_EQ(DeviceSize(QSize(17, 35), 2.0), QSize(34, 70));
}

// The ends of the seven segments of a 17 × 35 digit: where a finer grid shows.
bool NearASegmentEnd(QPointF p) {
    const QPoint ends[] = {{5, 3},   {11, 3}, {13, 5}, {13, 15}, {13, 19}, {13, 29}, {5, 31},
                           {11, 31}, {3, 19}, {3, 29}, {3, 5},   {3, 15},  {5, 17},  {11, 17}};
    // Near means within 2 standard pixels on both axes, limits included.
    return std::any_of(std::begin(ends), std::end(ends), [p](QPoint end) {
        return std::abs(p.x() - end.x()) <= 2 && std::abs(p.y() - end.y()) <= 2;
    });
}

TEST(DensePictures, ADigitAtRatioTwoIsDrawnAtTwoNotDoubled) {
    for (int digit = 0; digit <= 9; ++digit) {
        SCOPED_TRACE(digit);
        const QImage& dense = Picture(Digit0 + digit, 2.0);
        ASSERT_EQ(dense.size(), QSize(34, 70));
        EXPECT_EQ(dense.deviceIndependentSize(), QSizeF(17, 35));
        // The fast transformation repeats pixels without blending, so each one becomes a 2 × 2
        // block.
        const QImage doubled = Picture(Digit0 + digit)
                                   .scaled(34, 70, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                   .convertToFormat(dense.format());
        int differing = 0;
        for (int y = 0; y < 70; ++y) {
            for (int x = 0; x < 34; ++x) {
                if (dense.pixel(x, y) == doubled.pixel(x, y))
                    continue;
                ++differing;
                // Halving returns to the 17 × 35 grid: dense pixel (9, 5) becomes (4.5, 2.5),
                // close to the end at (5, 3).
                EXPECT_TRUE(NearASegmentEnd(QPointF(x / 2.0, y / 2.0))) << x << ", " << y;
            }
        }
        // A merely doubled digit would pass the loop above without a single difference.
        EXPECT_GT(differing, 0);
    }
    // The top segment's left end: a half-pixel step the doubled picture cannot have.
    EXPECT_EQ(Picture(Digit0 + 8, 2.0).pixel(9, 5), Lit);
    // Doubling would spread this background pixel over x 8 to 9 and y 4 to 5, so (9, 5) could not
    // be lit.
    EXPECT_EQ(Picture(Digit0 + 8).pixel(4, 2), Background);
}

TEST(DensePictures, TheHandKeepsItsTipAndLogicalSizeAtEachRatio) {
    for (const qreal ratio : {1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = HandCursorImage(ratio);
        EXPECT_EQ(image.size(), DeviceSize(QSize(32, 32), ratio));
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(32, 32));
        // Truncated to a whole pixel: the hot spot (10, 3) at ratio 1.5 becomes (15, 4).
        const QPoint tip(int(HandCursorHotSpot.x() * ratio), int(HandCursorHotSpot.y() * ratio));
        EXPECT_EQ(qAlpha(image.pixel(tip)), 255);
        // Two logical pixels further up is already outside the hand; at ratio 1.5 that is 3 device
        // pixels.
        EXPECT_EQ(qAlpha(image.pixel(tip - QPoint(0, int(2 * ratio)))), 0);
    }
}

} // namespace
