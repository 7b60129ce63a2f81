#include "command_rig.h"
#include "core/command_ids.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;

int Button(int digit) {
    return digit == 0 ? ControlId::TrackZero : ControlId::TrackOne + digit - 1;
}

void ExpectEntryIdle(CommandRig& rig, const std::string& name) {
    EXPECT_EQ(rig.panel().Entry().SecondDigitPending(), 0) << name;
    EXPECT_EQ(rig.panel().Entry().DigitBlink(), 0) << name;
    EXPECT_EQ(rig.panel().Entry().DigitAccumulator(), 0) << name;
    EXPECT_FALSE(rig.timerRunning(PanelTimer::Digit)) << name;
}

// Number buttons pressed on a stopped disc of `tracks` tracks; a second digit, if any, comes
// 2 s after the first, and then the 2.5 s of the digit timer are let pass.
TEST(TrackDigits, OneAndTwoDigitNumbersOnDiscsOfEveryLength) {
    struct Case {
        int tracks;
        std::vector<int> digits;
        bool waits; // the first digit waits for a second
        std::vector<int> played;
    };
    const Case cases[] = {
        {9, {1}, false, {1}},
        {9, {9}, false, {9}},
        {9, {0}, false, {}},      // track 10 is not on the disc
        {10, {1, 0}, true, {10}}, // exactly ten tracks: 1 begins a number
        {12, {1, 2}, true, {12}},
        {12, {1}, true, {1}},
        {12, {1, 0}, true, {10}},
        {12, {0}, false, {10}},
        {12, {2}, false, {2}},
        {12, {1, 5}, true, {}}, // above the track count
        {25, {2}, true, {2}},
        {25, {2, 5}, true, {25}},
        {25, {2, 6}, true, {}},
        {25, {3}, false, {3}},
        {35, {3}, true, {3}},
        {35, {3, 5}, true, {35}},
        {35, {3, 0}, true, {30}},
        {35, {4}, false, {4}},
        // Any first digit d waits on a disc of 10·d tracks or more.
        {45, {4, 2}, true, {42}},
        {45, {5}, false, {5}},
        {99, {5, 5}, true, {55}},
        {99, {9, 9}, true, {99}},
        {99, {9}, true, {9}},
        {99, {0}, false, {10}},
    };
    for (const Case& c : cases) {
        std::string name = std::to_string(c.tracks) + " tracks, digits";
        for (const int digit : c.digits)
            name += " " + std::to_string(digit);
        CommandRig rig(DiscOfTracks(c.tracks));

        rig.panel().Command(Button(c.digits[0]));
        EXPECT_EQ(rig.panel().Entry().SecondDigitPending(), c.waits ? 1 : 0) << name;
        EXPECT_EQ(rig.panel().Entry().DigitBlink(), c.waits ? 1 : 0) << name;
        EXPECT_EQ(rig.timerRunning(PanelTimer::Digit), c.waits) << name;
        if (c.waits) {
            EXPECT_TRUE(rig.playedTracks().empty()) << name;
        }
        if (c.digits.size() > 1) {
            rig.player.time.advance(2s);
            rig.panel().Command(Button(c.digits[1]));
        }
        rig.player.time.advance(2500ms);

        EXPECT_EQ(rig.playedTracks(), c.played) << name;
        ExpectEntryIdle(rig, name);
        const bool played = !c.played.empty();
        EXPECT_TRUE(ButtonsShow(rig.state(), played ? ButtonState::Playing : ButtonState::Stopped))
            << name;
    }
}

TEST(TrackDigits, TheSingleDigitPlaysWhenTheTimerRunsOut) {
    CommandRig rig(DiscOfTracks(12));
    rig.panel().Command(Button(1));
    rig.player.time.advance(2499ms);
    EXPECT_TRUE(rig.playedTracks().empty());
    EXPECT_EQ(rig.panel().Entry().DigitBlink(), 1);
    rig.player.time.advance(1ms);
    EXPECT_EQ(rig.playedTracks(), (std::vector<int>{1}));
    ExpectEntryIdle(rig, "time-out");
    // The next digit begins a new number.
    rig.panel().Command(Button(1));
    EXPECT_EQ(rig.panel().Entry().SecondDigitPending(), 1);
}

TEST(TrackDigits, ChoosingATrackSwitchesIntroPlayOff) {
    CommandRig rig;
    rig.panel().Command(MenuId::IntroPlay);
    const QPoint at = rig.panel().Layout().IntroRect().topLeft();
    ASSERT_TRUE(BufferShows(rig.panel(), at, PictureId::IntroOn));
    rig.panel().Command(Button(5));
    // The whole track, not its introduction.
    EXPECT_EQ(rig.log().back(), "play 5 00:00 to 6 00");
    EXPECT_EQ(rig.state().IntroPlay, 0);
    EXPECT_TRUE(BufferShows(rig.panel(), at, PictureId::IntroOff));
}

// The buttons follow the play a number starts, whatever the device last said: after a
// non-continuous order has run out (the device still counts as playing) and after a pause
// that came while the second digit was awaited.
TEST(TrackDigits, AChosenTrackPutsTheButtonsIntoPlaying) {
    {
        CommandRig rig(DiscOfTracks(3));
        rig.state().ContPlay = 0;
        rig.panel().Command(ControlId::Play);
        rig.player.time.advance(9min + 1s);
        ASSERT_EQ(rig.state().PlayEnded, 0); // the poll has seen it
        ASSERT_TRUE(ButtonsShow(rig.state(), ButtonState::Stopped));
        rig.panel().Command(Button(2));
        EXPECT_EQ(rig.log().back(), "play 2 00:00 to 3 00");
        EXPECT_TRUE(ButtonsShow(rig.state(), ButtonState::Playing));
    }
    {
        CommandRig rig(DiscOfTracks(12));
        rig.panel().Command(ControlId::Play);
        rig.panel().Command(Button(1));
        rig.panel().Command(ControlId::Pause);
        rig.player.time.advance(2500ms);
        EXPECT_EQ(rig.log().back(), "play 1 00:00 to 2 00");
        EXPECT_EQ(rig.device().Paused, 0);
        EXPECT_TRUE(ButtonsShow(rig.state(), ButtonState::Playing));
    }
}

TEST(TrackDigits, NothingPlaysWhileTheDeviceIsClosed) {
    CommandRig rig;
    rig.device().CloseCD();
    rig.player.drive->clearRequestLog();
    rig.panel().Command(Button(5));
    EXPECT_TRUE(rig.playedTracks().empty());
    EXPECT_TRUE(ButtonsShow(rig.state(), ButtonState::Stopped));
}

} // namespace
