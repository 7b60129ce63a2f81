/*
 * Sends mouse events to a panel that is on the screen and checks what they change: the player
 * state, the back buffer, the cursor shape and the requests the virtual drive has logged. The rig
 * starts with a disc in, the buttons stopped and the log empty. It offers press, drag and release
 * as separate steps, so that a test can look at the panel while the button is still down.
 * Positions are pixels in the panel, so moving a part of the layout means changing the numbers
 * here as well.
 */
#include "display_rig.h"

#include "button_flags.h"

#include "buttons/button_state.h"
#include "core/command_ids.h"
#include "core/player_state.h"

#include <QCoreApplication>
#include <QCursor>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr QRgb kBlack = 0xff000000;
const QPoint kBetweenTheDigits(250, 60);
const QPoint kOnTheProgressBar(200, 105);
const QPoint kOnTheVolumeBar(63, 80);
const QPoint kBelowTheDisplay(10, 150);

// A player on the screen, so that the pointer can pass over it.
struct PointerRig : DisplayRig {
    // Shown() runs before the base class is constructed, so it has to be static and must not touch
    // the rig.
    PointerRig() : DisplayRig(Shown()) {
        QCoreApplication::processEvents();
        SetButtonState(player.state(), ButtonState::Stopped);
        // Requests made during start-up are dropped, so that a test which expects an empty log
        // sees just what its own clicks caused.
        player.drive->clearRequestLog();
    }

    static TestPlayerOptions Shown() {
        TestPlayerOptions options = WithDisc(WorkedExampleDisc());
        options.show = ShowCommand::Normal;
        return options;
    }

    // A pointer that has come from elsewhere (a move to where it already is goes unseen).
    void hover(QPoint at) {
        QCursor::setPos(panel.mapToGlobal(QPoint(-40, -40)));
        QTest::mouseMove(&panel, at);
    }
    void click(QPoint at) { QTest::mouseClick(&panel, Qt::LeftButton, {}, at); }
    void press(QPoint at) { QTest::mousePress(&panel, Qt::LeftButton, {}, at); }
    void drag(QPoint to) { QTest::mouseMove(&panel, to); }
    void release(QPoint at) { QTest::mouseRelease(&panel, Qt::LeftButton, {}, at); }

    Qt::CursorShape cursor() const { return panel.cursor().shape(); }
    const std::vector<std::string>& log() const { return player.drive->requestLog(); }
    // Calling back() on an empty log would be undefined, so no request reads as an empty string.
    std::string lastRequest() const { return log().empty() ? std::string() : log().back(); }
};

struct IndicatorCase {
    QPoint at;
    // A pointer to member lets one loop set and read a different mode flag for each row, through
    // state.*flag.
    uint8_t TPlayerState::*flag;
    int onPicture;
    int offPicture;
    // The y of the square's picture; its x is 405 for all three rows.
    int top;
};

const IndicatorCase kIndicators[] = {
    {{430, 30}, &TPlayerState::ContPlay, PictureId::ContinuousOn, PictureId::ContinuousOff, 20},
    {{430, 60}, &TPlayerState::IntroPlay, PictureId::IntroOn, PictureId::IntroOff, 48},
    {{450, 100}, &TPlayerState::RandPlay, PictureId::RandomOn, PictureId::RandomOff, 76},
};

TEST(PointerIndicators, AClickTogglesTheModeAndRedrawsItsSquare) {
    PointerRig rig;
    rig.paint();
    for (const IndicatorCase& c : kIndicators) {
        SCOPED_TRACE(c.top);
        TPlayerState& state = rig.player.state();
        state.*c.flag = 0;
        // The flag was cleared above, so the first click must give 1 and the second 0, each with
        // its matching picture.
        for (const uint8_t expected : {1, 0}) {
            rig.click(c.at);
            EXPECT_EQ(state.*c.flag, expected);
            EXPECT_TRUE(
                PictureAt(rig.buffer(), expected ? c.onPicture : c.offPicture, {405, c.top}));
        }
        EXPECT_EQ(state.Display, 1);
    }
    // Stopped, the intro switch started nothing.
    EXPECT_TRUE(rig.log().empty());
}

TEST(PointerIndicators, TheIntroClickRestartsTheEntryOnlyWhilePlaying) {
    PointerRig rig;
    rig.cd.Play();
    ASSERT_TRUE(rig.cd.Playing);
    rig.player.drive->clearRequestLog();
    rig.click(kIndicators[1].at);
    EXPECT_EQ(rig.player.state().IntroPlay, 1);
    ASSERT_EQ(rig.log().size(), 1u);
    // rfind with position 0 can match only at the very start, so this tests a prefix: track 1 from
    // 00:00, with the rest of the request left open.
    EXPECT_EQ(rig.log()[0].rfind("play 1 00:00", 0), 0u) << rig.log()[0];
}

TEST(PointerDisplay, AClickSwitchesToTheTitleAndASecondBackToEveryDigit) {
    PointerRig rig;
    rig.player.state().TrackTime = 0;
    rig.playFrom(5, 3, 27);
    rig.paint();
    ASSERT_EQ(Reading(rig.buffer()), "05 21:04 03:27");

    rig.click(kBetweenTheDigits);
    EXPECT_EQ(rig.player.state().Display, 0);
    EXPECT_EQ(rig.panel.Title().TitleText(), "Track 5 ");
    // With the title in place of the digits, no digit picture is recognised and each one reads as
    // a question mark.
    EXPECT_EQ(Reading(rig.buffer()), "?? ??:?? ??:??");
    bool ink = false;
    // Scans row 60 across the title area and stops at the first pixel that is not black.
    for (int x = 95; x < 382 && !ink; ++x)
        ink = rig.pixel(x, 60) != kBlack;
    EXPECT_TRUE(ink) << "the title is drawn";

    const uint64_t before = rig.copies();
    rig.click(kBetweenTheDigits);
    EXPECT_EQ(rig.player.state().Display, 1);
    EXPECT_EQ(Reading(rig.buffer()), "05 21:04 03:27");
    EXPECT_TRUE(PictureAt(rig.buffer(), PictureId::LabelTrk, {100, 27}));
    EXPECT_TRUE(PictureAt(rig.buffer(), PictureId::LabelSec, {346, 27}));
    EXPECT_TRUE(PictureAt(rig.buffer(), PictureId::Colon, {338, 50}));
    // Ten digits, two colons and five labels; the progress bar stands as it was drawn.
    EXPECT_EQ(rig.copies() - before, 17u);
}

TEST(PointerDisplay, PressesOnTheBarsNeverSwitchTheMode) {
    PointerRig rig;
    rig.playFrom(5, 3, 27);
    for (const QPoint at : {kOnTheProgressBar, kOnTheVolumeBar}) {
        rig.click(at);
        EXPECT_EQ(rig.player.state().Display, 1) << at.x() << "," << at.y();
    }
}

TEST(PointerDisplay, NothingReactsWhileTheDeviceIsClosed) {
    PointerRig rig;
    rig.cd.CloseCD();
    rig.player.drive->clearRequestLog();
    // A copy, not a reference: a reference would follow the clicks and compare the state with
    // itself.
    const TPlayerState before = rig.player.state();
    for (const QPoint at : {kIndicators[0].at, kIndicators[1].at, kIndicators[2].at,
                            kBetweenTheDigits, kOnTheProgressBar, kOnTheVolumeBar}) {
        rig.press(at);
        // Tested between press and release, because a release ends a drag and would hide one that
        // had wrongly begun.
        EXPECT_EQ(rig.panel.Drags().DraggingProgress() + rig.panel.Drags().DraggingVolume(), 0);
        rig.release(at);
    }
    const TPlayerState& after = rig.player.state();
    EXPECT_EQ(after.ContPlay, before.ContPlay);
    EXPECT_EQ(after.IntroPlay, before.IntroPlay);
    EXPECT_EQ(after.RandPlay, before.RandPlay);
    EXPECT_EQ(after.Display, before.Display);
    EXPECT_TRUE(rig.log().empty());
}

TEST(PointerDisplay, WithTheDoorOpenOnlyTheDisplaySwitchIsRefused) {
    PointerRig rig;
    rig.player.drive->userOpensDoor();
    rig.click(kBetweenTheDigits);
    EXPECT_EQ(rig.player.state().Display, 1);
    rig.click(kIndicators[2].at);
    EXPECT_EQ(rig.player.state().RandPlay, 1);
}

TEST(PointerProgressDrag, BeyondEitherEndTheFractionStopsAt0And1) {
    struct Case {
        int x;
        float fraction;
    };
    // The bar runs from x 100 to x 375, which is 275 pixels. At x 237 the fraction is (237 - 100)
    // / 275, about 0.498; positions left of 100 give 0 and those right of 375 give 1.
    const Case cases[] = {{10, 0.0f},  {99, 0.0f},  {100, 0.0f}, {237, 137.0f / 275},
                          {375, 1.0f}, {376, 1.0f}, {500, 1.0f}};
    PointerRig rig;
    rig.playFrom(2, 1, 0);
    // The drag has to begin on the bar; after that the pointer may leave it at either end and the
    // fraction still follows.
    rig.press(kOnTheProgressBar);
    ASSERT_EQ(rig.panel.Drags().DraggingProgress(), 1);
    for (const Case& c : cases) {
        rig.drag({c.x, 106});
        EXPECT_FLOAT_EQ(rig.panel.Drags().DragFraction(), c.fraction) << c.x;
        EXPECT_FALSE(rig.cd.Playing) << "the drive stays stopped while dragging";
    }
    // Released at the left end, the track plays from its start.
    rig.drag({50, 106});
    rig.release({50, 106});
    EXPECT_EQ(rig.panel.Drags().DraggingProgress(), 0);
    EXPECT_EQ(rig.lastRequest(), "play 2 00:00 to 3 00");
    EXPECT_TRUE(rig.cd.Playing);
}

// A quarter of the four minutes of track 1 (the nearest pixel: 69 of 275).
TEST(PointerProgressDrag, AQuarterOfFourMinutesShowsByTrackTimeAndPlaysFromOneMinute) {
    struct Case {
        uint8_t trackTime;
        const char* reading;
    };
    // 69 / 275 of 240 seconds is 60.2 seconds. With TrackTime 0 the last field shows the 01:00
    // played, with 1 the 03:00 that remain; the middle field is the same in both.
    for (const Case& c : {Case{0, "01 02:02 01:00"}, Case{1, "01 02:02 03:00"}}) {
        SCOPED_TRACE(c.reading);
        PointerRig rig;
        rig.player.state().TrackTime = c.trackTime;
        rig.playFrom(1, 2, 0);
        rig.paint();
        // The pointer first rests above the bar, so that the later move to y 106 is a real change
        // of place and is delivered.
        rig.hover({169, 90});
        rig.press({169, 106});
        EXPECT_EQ(rig.cursor(), Qt::SizeHorCursor);
        rig.drag({169, 106});
        EXPECT_EQ(Reading(rig.buffer()), c.reading);
        EXPECT_EQ(rig.cursor(), Qt::SizeHorCursor);
        rig.release({169, 106});
        EXPECT_EQ(rig.lastRequest(), "play 1 01:00 to 2 00");
        // The drag ended in play: the buttons went to the playing state.
        EXPECT_EQ(rig.player.state().PlayEnabled, 0);
        EXPECT_EQ(rig.player.state().StopEnabled, 1);
    }
}

TEST(PointerProgressDrag, ADragWhilePausedEndsInAPlayThatPauseCanPause) {
    PointerRig rig;
    rig.playFrom(1, 2, 0);
    SetButtonState(rig.player.state(), ButtonState::Playing);
    // Pause must find a playing disc, so play and the playing buttons are set up first.
    rig.panel.Command(ControlId::Pause);
    ASSERT_EQ(rig.cd.Paused, 1);
    rig.press({169, 106});
    rig.drag({169, 106});
    rig.release({169, 106});
    EXPECT_EQ(rig.lastRequest(), "play 1 01:00 to 2 00");
    EXPECT_EQ(rig.cd.Paused, 0);
    EXPECT_TRUE(ButtonsShow(rig.player.state(), ButtonState::Playing));

    // The play goes on until Pause, which now pauses it instead of "resuming" it.
    rig.panel.Command(ControlId::Pause);
    // Asks the drive itself, so that a panel which merely shows the paused buttons would not pass.
    EXPECT_EQ(rig.player.drive->playHead().activity, VirtualDrive::HeadActivity::Paused);
    EXPECT_TRUE(ButtonsShow(rig.player.state(), ButtonState::Paused));
}

TEST(PointerCursor, HandOverTheDisplaySizingArrowsWhileDragging) {
    PointerRig rig;
    rig.playFrom(5, 3, 27);
    rig.hover(kBetweenTheDigits);
    // Qt reports a cursor made from a picture as BitmapCursor, whatever it depicts; the hot spot
    // below helps to tell that it is the expected one.
    EXPECT_EQ(rig.cursor(), Qt::BitmapCursor);
    EXPECT_EQ(rig.panel.cursor().hotSpot(), QPoint(10, 3));
    rig.hover(kBelowTheDisplay);
    EXPECT_EQ(rig.cursor(), Qt::ArrowCursor);
    rig.hover(kOnTheProgressBar);
    EXPECT_EQ(rig.cursor(), Qt::BitmapCursor);

    rig.press(kOnTheProgressBar);
    rig.drag({260, 106});
    EXPECT_EQ(rig.cursor(), Qt::SizeHorCursor);
    // The button is still down here, yet outside the display the plain arrow replaces the sizing
    // one.
    rig.drag(kBelowTheDisplay);
    EXPECT_EQ(rig.cursor(), Qt::ArrowCursor);
    rig.release(kBelowTheDisplay);
    EXPECT_EQ(rig.cursor(), Qt::ArrowCursor);

    rig.hover(kOnTheVolumeBar);
    rig.press(kOnTheVolumeBar);
    EXPECT_EQ(rig.cursor(), Qt::SizeVerCursor);
    rig.release(kOnTheVolumeBar);
    EXPECT_EQ(rig.cursor(), Qt::BitmapCursor);
}

// The test player's mixer: a stereo fader of 100 steps.
TEST(PointerVolumeDrag, FromTheBottomToTheTopOfTheBarTheMixerFollowsEveryMove) {
    PointerRig rig;
    TWakoraDlgClient& panel = rig.panel;
    // The numbers below rest on this geometry: the bar covers y 40 to 108, and 109 is the first
    // row beneath it.
    ASSERT_EQ(panel.Layout().VolumeRect(), QRect(60, 40, 6, 69));
    ASSERT_EQ(panel.Volume().VolumeSteps, 100);
    struct Case {
        int y;
        int level;
    };
    // 69 pixels for 100 steps; above and below the bar the level stays at its limit.
    const Case cases[] = {{108, 1}, {109, 0}, {150, 0}, {75, 49}, {40, 100}, {10, 100}};
    rig.press({63, 108});
    ASSERT_EQ(panel.Drags().DraggingVolume(), 1);
    for (const Case& c : cases) {
        rig.drag({63, c.y});
        EXPECT_EQ(panel.Volume().VolumeLevel, c.level) << c.y;
        const uint32_t value = VolumeControl::ValueFromLevel(c.level, 100);
        // Both channels must carry the same value, since the test compares the whole stereo pair.
        EXPECT_EQ(rig.player.mixer.values(0), (std::vector<uint32_t>{value, value})) << c.y;
    }
    rig.drag({63, 75});
    rig.release({63, 75});
    EXPECT_EQ(panel.Drags().DraggingVolume(), 0);
    // The bar shows the level: blue at its mark, grey above.
    EXPECT_EQ(rig.pixel(63, 109 - 33 + 1), 0xff0000ffu);
    // Level 49 fills 49 * 69 / 100 = 33 whole pixels, so row 76 is still grey and row 77 is the
    // first blue one.
    EXPECT_EQ(rig.pixel(63, 109 - 33), 0xff808080u);
    EXPECT_EQ(rig.player.state().Display, 1);
}

} // namespace
