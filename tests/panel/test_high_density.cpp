// The panel on a screen of device pixel ratio 2, as Qt's own scaling makes one.

#include "display_rig.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Before the test program's QApplication exists: every screen of this process has ratio 2.
const bool kScaled = setenv("QT_SCALE_FACTOR", "2", 1) == 0;

constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kGrey = 0xff808080;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kGround = 0xffc0c0c0;
constexpr QRgb kGreen = 0xff00ff00;
constexpr QRgb kBlue = 0xff0000ff;

// Whether the buffer holds the picture drawn at the buffer's ratio at logical point `at`.
bool DensePictureAt(const QImage& buffer, int pictureId, QPoint at) {
    const qreal ratio = buffer.devicePixelRatio();
    const QImage& picture = Picture(pictureId, ratio);
    const QPoint device(int(at.x() * ratio), int(at.y() * ratio));
    return buffer.copy(QRect(device, picture.size())).convertToFormat(QImage::Format_RGB32) ==
           picture.convertToFormat(QImage::Format_RGB32);
}

std::string DenseReading(const QImage& buffer) {
    std::string text;
    for (int slot = 0; slot < 10; ++slot) {
        int found = -1;
        for (int d = 0; d < 10 && found < 0; ++d) {
            if (DensePictureAt(buffer, PictureId::Digit0 + d, QPoint(kSlotX[slot], kDigitY)))
                found = d;
        }
        text += found < 0 ? '?' : char('0' + found);
        if (slot == 1 || slot == 5)
            text += ' ';
        else if (slot == 3 || slot == 7)
            text += ':';
    }
    return text;
}

struct Pixel {
    int x, y;
    QRgb colour;
};

// The bevel round the display and the progress bar of track 5, 3:27 in, in logical pixels.
const Pixel kLandmarks[] = {
    {50, 20, kBlack},        {456, 121, kBlack},      {49, 60, kGrey},    {48, 60, kGrey},
    {200, 19, kGrey},        {200, 18, kGrey},        {200, 122, kWhite}, {200, 123, kWhite},
    {457, 60, kWhite},       {458, 60, kWhite},       {47, 60, kGround},  {200, 17, kGround},
    {200, 124, kGround},     {459, 60, kGround},      {100, 104, kGreen}, {100 + 226, 107, kGreen},
    {100 + 227, 104, kBlue}, {100 + 231, 105, kGrey}, {377, 105, kBlack}, {200, 103, kBlack},
};

// Every device pixel of each landmark's logical pixel has its colour.
void ExpectLandmarks(const QImage& buffer) {
    const int ratio = int(buffer.devicePixelRatio());
    for (const Pixel& p : kLandmarks) {
        for (int dy = 0; dy < ratio; ++dy) {
            for (int dx = 0; dx < ratio; ++dx)
                EXPECT_EQ(buffer.pixel(p.x * ratio + dx, p.y * ratio + dy), p.colour)
                    << p.x << "," << p.y << " at ratio " << ratio;
        }
    }
}

struct DenseRig : DisplayRig {
    DenseRig() {
        TPlayerState& state = player.state();
        state.TrackTime = 1;
        state.ContPlay = 1;
        state.IntroPlay = 0;
        state.RandPlay = 1;
        playFrom(5, 3, 27);
        paint();
    }
};

TEST(HighDensity, ThePanelIsDrawnAtRatioTwoInItsLogicalGeometry) {
    ASSERT_TRUE(kScaled);
    DenseRig rig;
    ASSERT_EQ(rig.panel.devicePixelRatioF(), 2.0);
    EXPECT_EQ(rig.panel.size(), QSize(507, 189));
    EXPECT_EQ(rig.panel.Layout().DisplayRect(), QRect(QPoint(50, 20), QPoint(456, 121)));
    EXPECT_EQ(rig.buffer().size(), QSize(1014, 378));
    EXPECT_EQ(rig.buffer().devicePixelRatio(), 2.0);
    EXPECT_EQ(rig.panel.grab().size(), QSize(1014, 378));

    EXPECT_EQ(DenseReading(rig.buffer()), "05 21:04 00:43");
    EXPECT_TRUE(DensePictureAt(rig.buffer(), PictureId::Colon, {185, 50}));
    EXPECT_TRUE(DensePictureAt(rig.buffer(), PictureId::LabelSec, {346, 27}));
    EXPECT_TRUE(DensePictureAt(rig.buffer(), PictureId::ContinuousOn, {405, 20}));
    EXPECT_TRUE(DensePictureAt(rig.buffer(), PictureId::IntroOff, {405, 48}));
    ExpectLandmarks(rig.buffer());

    // The buttons too: each shows its face drawn at ratio 2.
    TDrawButton* play = rig.panel.Buttons().PlayButton;
    const QImage shown = play->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.size(), QSize(78, 42));
    EXPECT_EQ(
        shown,
        DrawFace(play->kind(), play->isUsable(), false, 2.0).convertToFormat(QImage::Format_RGB32));
}

TEST(HighDensity, AMoveToAnotherDensityDrawsTheWholePanelAgainAtIt) {
    DenseRig rig;
    const QImage atTwo = rig.buffer().copy();

    rig.panel.FollowDensity(1.0);
    rig.panel.grab();
    EXPECT_EQ(rig.buffer().size(), QSize(507, 189));
    EXPECT_EQ(Reading(rig.buffer()), "05 21:04 00:43");
    EXPECT_TRUE(PictureAt(rig.buffer(), PictureId::RandomOn, {405, 76}));
    ExpectLandmarks(rig.buffer());

    rig.panel.FollowDensity(1.5);
    rig.panel.grab();
    EXPECT_EQ(rig.buffer().size(), QSize(761, 284));
    EXPECT_EQ(rig.buffer().pixel(int(200 * 1.5), int(60 * 1.5)), kBlack);

    // Back on the ratio 2 screen, as the window system tells it.
    QEvent screenChange(QEvent::ScreenChangeInternal);
    QCoreApplication::sendEvent(&rig.panel, &screenChange);
    rig.panel.grab();
    EXPECT_EQ(rig.buffer(), atTwo);
}

} // namespace
