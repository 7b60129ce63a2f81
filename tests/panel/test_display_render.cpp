#include "display_rig.h"

#include "buttons/button_state.h"

#include "core/command_ids.h"
#include "core/player_state.h"
#include "panel/display_geometry.h"
#include "panel/track_text_font.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kGrey = 0xff808080;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kGround = 0xffc0c0c0;
constexpr QRgb kGreen = 0xff00ff00;
constexpr QRgb kBlue = 0xff0000ff;

QRect Edges(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect SlotRect(int slot) {
    return QRect(kSlotX[slot], kDigitY, 17, 35);
}

TEST(DisplayGeometry, WorkedExampleOfTheStandardPanel) {
    DisplayMetrics metrics;
    metrics.display = Edges(50, 20, 457, 122);
    metrics.unitX = 25;
    metrics.unitY = 18;
    metrics.digit = QSize(17, 35);
    metrics.indicator = QSize(52, 28);
    metrics.titleWidth = 287;
    const DisplayGeometry g = ComputeDisplayGeometry(metrics);

    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ(g.digitSlots[slot], QPoint(kSlotX[slot], 50)) << "slot " << slot;
    EXPECT_EQ(g.colons[0].at, QPoint(185, 50));
    EXPECT_EQ(g.colons[1].at, QPoint(338, 50));
    const int labelX[5] = {100, 151, 193, 304, 346};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(g.labels[i].at, QPoint(labelX[i], 27)) << "label " << i;
    EXPECT_EQ(g.progressBar, Edges(100, 104, 377, 108));
    EXPECT_EQ(g.progressPress, Edges(100, 103, 375, 111));
    EXPECT_EQ(g.titleArea, Edges(95, 36, 382, 99));
    EXPECT_EQ(g.titleOrigin, QPoint(95, 46));
    EXPECT_EQ(g.titleErase, Edges(87, 20, 405, 102));
    EXPECT_EQ(g.trackTextOrigin, QPoint(51, 21));
    EXPECT_EQ(g.volumeX, 63);
    EXPECT_EQ(g.volumeBottom, 109);
    EXPECT_EQ(VolumeBarTop(metrics.unitY, 16), 40);
}

TEST(DisplayDigits, BeyondTheirRangeTheSlotsStopAt99) {
    EXPECT_EQ(TwoDigits(7), (std::array<int, 2>{0, 7}));
    EXPECT_EQ(TwoDigits(100), (std::array<int, 2>{9, 9}));
    EXPECT_EQ(TwoDigits(-3), (std::array<int, 2>{0, 0}));
    EXPECT_EQ(TimeDigits(207), (std::array<int, 4>{0, 3, 2, 7}));
    EXPECT_EQ(TimeDigits(100 * 60 + 5), (std::array<int, 4>{9, 9, 0, 5}));
    EXPECT_EQ(TimeDigits(-43), (std::array<int, 4>{0, 0, 0, 0}));
}

// The whole paint of a player on track 5, 3:27 in, at the worked example's size.
TEST(DisplayPaint, ElementsLieAtTheWorkedExamplePositions) {
    DisplayRig rig;
    TPlayerState& state = rig.player.state();
    state.TrackTime = 1;
    state.ContPlay = 1;
    state.IntroPlay = 0;
    state.RandPlay = 1;
    rig.playFrom(5, 3, 27);
    rig.paint();

    // Black display inside a two-pixel sunken bevel, light grey around it.
    struct Pixel {
        int x, y;
        QRgb colour;
    };
    const Pixel frame[] = {
        {50, 20, kBlack},   {456, 121, kBlack},  {49, 60, kGrey},    {48, 60, kGrey},
        {200, 19, kGrey},   {200, 18, kGrey},    {200, 122, kWhite}, {200, 123, kWhite},
        {457, 60, kWhite},  {458, 60, kWhite},   {457, 19, kWhite},  {47, 60, kGround},
        {200, 17, kGround}, {200, 124, kGround}, {459, 60, kGround},
    };
    for (const Pixel& p : frame)
        EXPECT_EQ(rig.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;

    EXPECT_EQ(Reading(rig.buffer()), "05 21:04 00:43");
    EXPECT_TRUE(PictureAt(rig.buffer(), PictureId::Colon, {185, 50}));
    EXPECT_TRUE(PictureAt(rig.buffer(), PictureId::Colon, {338, 50}));
    const PicturePlace labels[] = {
        {PictureId::LabelTrk, {100, 27}}, {PictureId::LabelMin, {151, 27}},
        {PictureId::LabelSec, {193, 27}}, {PictureId::LabelMin, {304, 27}},
        {PictureId::LabelSec, {346, 27}},
    };
    for (const PicturePlace& label : labels)
        EXPECT_TRUE(PictureAt(rig.buffer(), label.picture, label.at)) << label.at.x();
    EXPECT_TRUE(PictureAt(rig.buffer(), PictureId::ContinuousOn, {405, 20}));
    EXPECT_TRUE(PictureAt(rig.buffer(), PictureId::IntroOff, {405, 48}));
    EXPECT_TRUE(PictureAt(rig.buffer(), PictureId::RandomOn, {405, 76}));

    // 207 of 250 seconds: the fill reaches column trunc(0.828 × 277) = 229 of the bar.
    EXPECT_EQ(rig.pixel(100, 104), kGreen);
    EXPECT_EQ(rig.pixel(100 + 226, 107), kGreen);
    EXPECT_EQ(rig.pixel(100 + 227, 104), kBlue);
    EXPECT_EQ(rig.pixel(100 + 230, 107), kBlue);
    EXPECT_EQ(rig.pixel(100 + 231, 105), kGrey);
    EXPECT_EQ(rig.pixel(376, 105), kGrey);
    EXPECT_EQ(rig.pixel(377, 105), kBlack);
    EXPECT_EQ(rig.pixel(200, 103), kBlack);
    EXPECT_EQ(rig.pixel(200, 108), kBlack);
}

TEST(DisplayPaint, RedrawsEveryDigitColonAndLabelEachTime) {
    DisplayRig rig;
    rig.playFrom(5, 3, 27);
    rig.paint();
    // Ten digits, two colons, five labels, three indicators and the progress bar, again
    // although nothing changed.
    const uint64_t before = rig.copies();
    rig.paint();
    EXPECT_EQ(rig.copies() - before, 21u);
    EXPECT_EQ(rig.panel.Model().FullRedraw(), 0);
}

TEST(DisplayRefresh, WorkedReadings) {
    struct Case {
        uint8_t trackTime;
        int track, minutes, seconds;
        uint8_t shownTrack; // the track the device object believes in
        const char* reading;
    };
    const Case cases[] = {
        {0, 5, 3, 27, 5, "05 21:04 03:27"},
        {1, 5, 3, 27, 5, "05 21:04 00:43"},
        {1, 1, 0, 0, 1, "01 00:02 04:00"},
        {0, 6, 3, 59, 6, "06 25:46 03:59"},
        {1, 6, 3, 59, 6, "06 25:46 00:01"},
        // The position lies past the start of the track after the one shown: 00:00.
        {1, 5, 3, 27, 4, "04 21:04 00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        DisplayRig rig;
        rig.player.state().TrackTime = c.trackTime;
        rig.playFrom(c.track, c.minutes, c.seconds);
        rig.cd.CurrentTrack = c.shownTrack;
        rig.panel.RefreshDisplay(false);
        EXPECT_EQ(Reading(rig.buffer()), c.reading);
    }
}

TEST(DisplayRefresh, OnlyTheSecondsThatChangedAreCopied) {
    DisplayRig rig;
    rig.player.state().TrackTime = 1;
    rig.playFrom(5, 3, 27);
    rig.paint();
    ASSERT_EQ(Reading(rig.buffer()), "05 21:04 00:43");

    PanelProbe::DisplayRecord(rig.panel).RecordUpdates = true;
    PanelProbe::DisplayRecord(rig.panel).Updates.clear();
    const uint64_t before = rig.copies();
    rig.playFrom(5, 3, 28);
    rig.panel.RefreshDisplay(false);

    EXPECT_EQ(Reading(rig.buffer()), "05 21:05 00:42");
    // Slot 5 (4 → 5) and slot 9 (3 → 2), and the progress bar's marker: each only where its
    // pixels changed.
    EXPECT_EQ(rig.copies() - before, 3u);
    const std::vector<QRect> within = {SlotRect(5), SlotRect(9), Edges(100, 104, 377, 108)};
    const std::vector<QRect>& updates = rig.panel.DisplayRecord().Updates;
    ASSERT_EQ(updates.size(), within.size());
    for (std::size_t i = 0; i < within.size(); ++i) {
        EXPECT_FALSE(updates[i].isEmpty()) << i;
        EXPECT_TRUE(within[i].contains(updates[i])) << i;
    }
    EXPECT_LT(updates[2].width(), 12); // the marker moved by a pixel or two
    // What was written is what a whole paint draws.
    const QImage written = rig.buffer().copy();
    rig.paint();
    EXPECT_EQ(written, rig.buffer());
}

// A refresh on which nothing moved draws nothing and brings nothing to the screen; the bar
// comes back wherever its pixels were drawn over, and follows the blink's colour.
TEST(DisplayRefresh, TheProgressBarIsDrawnOnlyWhenItsPixelsWouldChange) {
    DisplayRig rig;
    rig.playFrom(5, 3, 27);
    rig.paint();
    const QRect bar = Edges(100, 104, 377, 108);
    const QImage drawn = rig.buffer().copy(bar);

    PanelProbe::DisplayRecord(rig.panel).RecordUpdates = true;
    PanelProbe::DisplayRecord(rig.panel).Updates.clear();
    uint64_t before = rig.copies();
    rig.panel.RefreshDisplay(false);
    EXPECT_EQ(rig.copies() - before, 0u);
    EXPECT_TRUE(rig.panel.DisplayRecord().Updates.empty());

    QPainter(&PanelProbe::BackBuffer(rig.panel)).fillRect(bar, Qt::black);
    PanelProbe::ShowArea(rig.panel, bar);
    before = rig.copies();
    rig.panel.RefreshDisplay(false);
    EXPECT_EQ(rig.copies() - before, 1u);
    EXPECT_EQ(rig.buffer().copy(bar), drawn);

    PanelProbe::Entry(rig.panel).AwaitSecondDigit();
    ASSERT_EQ(rig.panel.Entry().BlinkPhase(), 0); // the next drawing is blue, then green again
    for (const bool blue : {true, false}) {
        PanelProbe::DisplayRecord(rig.panel).Updates.clear();
        rig.panel.DrawProgressBar(2.0f);
        EXPECT_EQ(rig.panel.DisplayRecord().Updates, std::vector<QRect>{bar}) << blue;
        EXPECT_EQ(rig.buffer().copy(bar) == drawn, !blue) << blue;
    }
}

// The drive moves on into the next track before the poll takes it in: the bar tells the
// drive's track, read with the position it shows.
TEST(DisplayRefresh, TheProgressBarFollowsTheTrackOfTheDrivesOwnReading) {
    const QRect bar = Edges(100, 104, 377, 108);
    DisplayRig expected;
    expected.playFrom(5, 0, 2);
    expected.paint();

    DisplayRig rig;
    rig.playFrom(4, 4, 3);
    rig.paint();
    // Where the drive has got to by itself, past the end of track 4 (4:05).
    ASSERT_EQ(rig.player.drive->play(PlayRequest{TrackPosition{5, 0, 2}, std::nullopt}),
              DriveError::None);
    ASSERT_EQ(rig.cd.CurrentTrack, 4);
    rig.panel.RefreshDisplay(false);
    EXPECT_EQ(rig.buffer().copy(bar), expected.buffer().copy(bar));
}

TEST(DisplayRefresh, GivenDigitsAreShownAsTheyCome) {
    DisplayRig rig;
    rig.playFrom(5, 3, 27);
    const std::array<int, 10> digits = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    rig.panel.RefreshDisplay(true, &digits);
    EXPECT_EQ(Reading(rig.buffer()), "12 34:56 78:90");
}

// A disc that stands shows one reading: the start of the track that Play would play, with the
// track time and the progress bar to match, wherever the drive's head was left.
TEST(DisplayRefresh, AStandingDiscShowsTheStartOfItsTrack) {
    struct Case {
        const char* name;
        uint8_t trackTime;
        bool orderEnds; // the order 5 runs out instead of a Stop
        const char* reading;
    };
    const Case cases[] = {
        {"stopped, time left", 1, false, "05 17:37 04:10"},
        {"stopped, time played", 0, false, "05 17:37 00:00"},
        {"the order ran out", 1, true, "05 17:37 04:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayRig rig;
        rig.panel.EnterCycleState(CycleState::Polling);
        SetButtonState(rig.player.state(), ButtonState::Stopped);
        rig.player.state().TrackTime = c.trackTime;
        rig.player.state().ContPlay = 0;
        rig.cd.SetOrder({5});
        rig.cd.Play();
        rig.panel.ShowNewPlay();
        rig.player.time.advance(std::chrono::seconds(207));
        rig.panel.RefreshDisplay(false);
        ASSERT_NE(Reading(rig.buffer()), c.reading);
        if (c.orderEnds) {
            // Its notice, whatever the head was doing: the poll has not taken the end in yet.
            rig.cd.EvMciNotify(PlayNotice::Successful, rig.player.state().DeviceId);
            ASSERT_EQ(rig.player.state().PlayEnded, 1);
            ASSERT_EQ(rig.cd.Playing, 1) << "the device still counts the play";
        } else {
            rig.panel.Command(ControlId::Stop);
        }
        // A time query of someone else (the media controls, say) changes nothing.
        rig.cd.GetTimeInfo(CDControl::StatusLength, CDControl::StatusItem, 0);
        rig.panel.RefreshDisplay(false);
        EXPECT_EQ(Reading(rig.buffer()), c.reading);
        for (const int column : {2, 100, 230})
            EXPECT_EQ(rig.pixel(100 + column, 105), kGrey) << "column " << column;
    }
}

TEST(DisplayRefresh, EveryDigitIsZeroWithTheDeviceClosedOrNoTrackTable) {
    {
        DisplayRig rig;
        rig.playFrom(5, 3, 27);
        PanelProbe::Model(rig.panel).ClearTrackTable();
        rig.panel.RefreshDisplay(false);
        EXPECT_EQ(Reading(rig.buffer()), "00 00:00 00:00");
    }
    DisplayRig rig;
    rig.playFrom(5, 3, 27);
    rig.cd.CloseCD();
    rig.panel.RefreshDisplay(false);
    EXPECT_EQ(Reading(rig.buffer()), "00 00:00 00:00");
}

TEST(DisplayRefresh, HundredMinutesOrMoreShowAs99) {
    DiscToc disc;
    disc.tracks.push_back(DiscTrack{0, true});
    disc.leadOutLba = (105 * 60 + 30) * kFramesPerSecond;
    DisplayRig rig(DisplayRig::WithDisc(disc));
    rig.player.state().TrackTime = 0;
    rig.playFrom(1, 100, 30);
    rig.panel.RefreshDisplay(false);
    EXPECT_EQ(Reading(rig.buffer()), "01 99:32 99:30");
    rig.player.state().TrackTime = 1;
    rig.panel.RefreshDisplay(false);
    EXPECT_EQ(Reading(rig.buffer()), "01 99:32 05:00");
}

TEST(TrackTable, HoldsEveryTrackStartThenTheDiscLength) {
    DisplayRig rig;
    const std::vector<int8_t> expected = {0, 2, 4, 2, 8, 32, 13, 32, 17, 37, 21, 47, 25, 45};
    EXPECT_EQ(rig.panel.Model().TrackTable(), expected);
}

TEST(ProgressBar, FillAndMarkerAlongTheBar) {
    struct Case {
        float f;
        int lastGreen; // bar column, -1: none
        int firstBlue;
        int lastBlue;
    };
    const Case cases[] = {
        {0.5f, 135, 136, 139}, // fill 138.5
        {0.0f, -1, 0, 1},      {1.0f, 274, 275, 276},
        {-0.5f, -1, -1, -1},   // cut off at the left end
        {2.0f, 226, 227, 230}, // the device's own position: 207 of 250 seconds
    };
    DisplayRig rig;
    rig.playFrom(5, 3, 27);
    rig.paint();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        rig.panel.DrawProgressBar(c.f);
        for (int column = 0; column < 277; ++column) {
            QRgb expected = kGrey;
            if (column <= c.lastGreen)
                expected = kGreen;
            if (c.firstBlue >= 0 && column >= c.firstBlue && column <= c.lastBlue)
                expected = kBlue;
            ASSERT_EQ(rig.pixel(100 + column, 104), expected) << "column " << column;
            ASSERT_EQ(rig.pixel(100 + column, 107), expected) << "column " << column;
        }
        EXPECT_EQ(rig.pixel(377, 105), kBlack);
    }
}

TEST(ProgressBar, BlinksGreenAndBlueWhileADigitIsAwaitedWithTheMarkerBlue) {
    DisplayRig rig;
    rig.playFrom(5, 3, 27);
    PanelProbe::Entry(rig.panel).AwaitSecondDigit();
    const QRgb fills[] = {kBlue, kGreen, kBlue, kGreen};
    for (const QRgb fill : fills) {
        rig.panel.DrawProgressBar(0.5f);
        EXPECT_EQ(rig.pixel(110, 105), fill);
        EXPECT_EQ(rig.pixel(100 + 137, 105), kBlue);
    }
    PanelProbe::Entry(rig.panel).StopBlink();
    rig.panel.DrawProgressBar(0.5f);
    EXPECT_EQ(rig.pixel(110, 105), kGreen);
    EXPECT_EQ(rig.panel.Entry().BlinkPhase(), 0);
}

// The bar as a whole drawing leaves it for fraction `f`: the ground, the fill up to, not
// including, column m − 2 and the blue marker over m − 2 … m + 1, cut off at the bar's ends.
QImage WholeBar(float f, QRgb fill) {
    constexpr int kSpan = 277;
    QImage bar = Picture(PictureId::ProgressGround)
                     .copy(0, 0, kSpan, 4)
                     .convertToFormat(QImage::Format_RGB32);
    const int m = static_cast<int>(std::clamp(double(f) * kSpan, -8.0, kSpan + 8.0));
    for (int column = 0; column < std::clamp(m + 2, 0, kSpan); ++column) {
        for (int y = 0; y < 4; ++y)
            bar.setPixel(column, y, column < m - 2 ? fill : kBlue);
    }
    return bar;
}

// The bar is written in place, only the columns its marker crossed where the buffer still holds
// it: whatever the moves, the colour changes and the drawings over it, it ends as a whole
// drawing of it would. (A fraction above 1 asks for the device's own position.)
TEST(ProgressBar, WrittenInPlaceItEndsAsAWholeDrawing) {
    struct Step {
        const char* what;
        float f;
        bool blink;
        QRect drawnOver; // relative to the bar's top left; null: nothing drawn
    };
    const Step steps[] = {
        {"a pixel right", 0.504f, false, {}},
        {"a pixel left", 0.5f, false, {}},
        {"far left", 0.1f, false, {}},
        {"to the left end", 0.0f, false, {}},
        {"beyond the left end", -0.5f, false, {}},
        {"back in", 0.3f, false, {}},
        {"to the right end, the marker cut off", 1.0f, false, {}},
        {"back from the right end", 0.9f, false, {}},
        {"blinking in place", 0.9f, true, {}},
        {"blinking, moved", 0.6f, true, {}},
        {"blinking, moved again", 0.65f, true, {}},
        {"the blink over", 0.65f, false, {}},
        {"drawn over behind the marker, then moved", 0.7f, false, QRect(20, 0, 40, 4)},
        {"drawn over ahead of the marker, in place", 0.7f, false, QRect(230, 1, 10, 2)},
        {"only its bottom row drawn over, then moved", 0.75f, false, QRect(0, 3, 277, 5)},
        {"drawn over from its left, in place", 0.75f, false, QRect(-5, -2, 6, 3)},
    };
    DisplayRig rig;
    rig.playFrom(5, 3, 27);
    rig.paint();
    const QRect bar = Edges(100, 104, 377, 108);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.blink)
            PanelProbe::Entry(rig.panel).AwaitSecondDigit();
        else
            PanelProbe::Entry(rig.panel).StopBlink();
        if (!step.drawnOver.isNull()) {
            const QRect area = step.drawnOver.translated(bar.topLeft());
            QPainter(&PanelProbe::BackBuffer(rig.panel)).fillRect(area, Qt::red);
            PanelProbe::ShowArea(rig.panel, area);
        }
        rig.panel.DrawProgressBar(step.f);
        const bool blue = (rig.panel.Entry().BlinkPhase() & 1) != 0;
        EXPECT_EQ(rig.buffer().copy(bar), WholeBar(step.f, blue ? kBlue : kGreen));
    }
}

// The test player's mixer: a fader of 100 steps at half volume.
TEST(VolumeBar, GreyBarGreenLevelBlueMarkFixedByItsFirstDrawing) {
    DisplayRig rig;
    TWakoraDlgClient& panel = rig.panel;
    ASSERT_EQ(TrackTextLineHeight(), 16);
    ASSERT_TRUE(panel.Volume().HasVolumeControl);
    ASSERT_EQ(panel.Volume().VolumeSteps, 100);
    EXPECT_EQ(panel.Layout().VolumeRect(), Edges(60, 40, 66, 109));

    rig.paint();
    // 69 pixels for 100 steps: level 50 is 34 pixels above the bottom.
    struct Pixel {
        int x, y;
        QRgb colour;
    };
    const Pixel pixels[] = {
        {63, 40, kBlack}, {63, 41, kGrey},   {61, 60, kGrey},   {64, 75, kGrey},  {63, 76, kBlue},
        {63, 77, kGreen}, {61, 111, kGreen}, {63, 112, kBlack}, {60, 90, kBlack}, {65, 90, kBlack},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(rig.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;

    // Another program turns the volume up: the next paint shows it.
    for (uint32_t& value : rig.player.mixer.values(0))
        value = 65535;
    rig.paint();
    EXPECT_EQ(rig.pixel(63, 41), kBlue);
    EXPECT_EQ(rig.pixel(63, 42), kGreen);

    // A later layout does not move it.
    PanelProbe::Layout(panel).Place(QRect(0, 0, 800, 189));
    ASSERT_EQ(panel.Layout().UnitX(), 40);
    ASSERT_EQ(panel.Layout().DisplayRect(), Edges(80, 20, 720, 122));
    panel.DrawVolumeBar();
    EXPECT_EQ(panel.Layout().VolumeRect(), Edges(60, 40, 66, 109));
}

} // namespace
