// A digit slot brought from one value to another by writing only where the two pictures differ.

#include "panel/digit_changes.h"
#include "panel/direct_pixels.h"
#include "res/pictures.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QImage& DigitPicture(int d, qreal ratio = 1.0) {
    return Picture(PictureId::Digit0 + d, ratio);
}

// A buffer with the picture of `d` at `at` and a colour around it that no digit has.
QImage BufferShowing(int d, QPoint at) {
    QImage buffer(64, 64, QImage::Format_RGB32);
    buffer.fill(0xff123456);
    QPainter(&buffer).drawImage(at, DigitPicture(d));
    return buffer;
}

TEST(DigitChanges, EveryPairOfValuesEndsWithTheWantedPictureAndTouchesNothingElse) {
    const QPoint at(5, 7);
    DigitChanges changes;
    for (int from = 0; from < 10; ++from) {
        for (int to = 0; to < 10; ++to) {
            SCOPED_TRACE(testing::Message() << from << " → " << to);
            QImage buffer = BufferShowing(from, at);
            const std::optional<QRect> written = changes.Write(
                *DirectPixels::Of(buffer), at, from, DigitPicture(from), to, DigitPicture(to));
            ASSERT_TRUE(written);
            EXPECT_EQ(buffer, BufferShowing(to, at));
            // The area told covers every pixel that changed.
            QImage told = BufferShowing(from, at);
            if (!written->isEmpty())
                QPainter(&told).drawImage(*written, BufferShowing(to, at), *written);
            EXPECT_EQ(told, buffer);
            EXPECT_EQ(written->isEmpty(), from == to);
        }
    }
}

// 1 → 7 lights the top segment only, 8 → 9 puts out the lower left one only: the rows and
// columns written stay near those segments.
TEST(DigitChanges, OnlyTheChangedSegmentsAreWritten) {
    const QPoint at(0, 0);
    const QSize digit = DigitPicture(0).size();
    DigitChanges changes;
    QImage one = BufferShowing(1, at);
    const std::optional<QRect> top =
        changes.Write(*DirectPixels::Of(one), at, 1, DigitPicture(1), 7, DigitPicture(7));
    ASSERT_TRUE(top);
    EXPECT_LT(top->bottom(), digit.height() / 4);
    QImage eight = BufferShowing(8, at);
    const std::optional<QRect> lowerLeft =
        changes.Write(*DirectPixels::Of(eight), at, 8, DigitPicture(8), 9, DigitPicture(9));
    ASSERT_TRUE(lowerLeft);
    EXPECT_GT(lowerLeft->top(), digit.height() / 3);
    EXPECT_LT(lowerLeft->right(), digit.width() / 2);
}

// Where a picture cannot be copied pixel for pixel, or it would not fit, the caller is told to
// copy the whole picture, and nothing is written; a buffer that is not RGB32 at ratio 1 gives
// no direct pixels at all.
TEST(DigitChanges, DeclinesWhatItCannotWriteExactly) {
    DigitChanges changes;
    QImage buffer = BufferShowing(3, QPoint(0, 0));
    const QImage before = buffer;
    const DirectPixels pixels = *DirectPixels::Of(buffer);
    struct Case {
        const char* what;
        QPoint at;
        int from;
        qreal ratio;
    };
    const Case cases[] = {
        {"past the buffer's edge", QPoint(60, 0), 3, 1.0},
        {"above the buffer", QPoint(0, -1), 3, 1.0},
        {"pictures at ratio 2", QPoint(0, 0), 3, 2.0},
        {"a value that has no picture", QPoint(0, 0), 10, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(changes.Write(pixels, c.at, c.from, DigitPicture(3, c.ratio), 8,
                                   DigitPicture(8, c.ratio)));
    }
    EXPECT_EQ(buffer, before);

    QImage scaled(128, 128, QImage::Format_RGB32);
    scaled.setDevicePixelRatio(2.0);
    QImage otherFormat = buffer.convertToFormat(QImage::Format_RGB888);
    EXPECT_FALSE(DirectPixels::Of(scaled));
    EXPECT_FALSE(DirectPixels::Of(otherFormat));
}

} // namespace
