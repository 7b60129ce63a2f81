// Seeking by holding Seek Back or Seek Ahead, on the demo disc in virtual time.

#include "timer_cycle_rig.h"

#include "panel/seek_digits.h"

#include <QTest>

namespace {

using namespace std::chrono_literals;

class SeekTest : public TimerCycleTest {
protected:
    TDrawButton* SeekButton(bool ahead) {
        return ahead ? panel().Buttons().SeekAheadButton : panel().Buttons().SeekBackButton;
    }
    // Holds the button for `span` and releases it; the seek ends at the next tick.
    void HoldSeek(bool ahead, std::chrono::milliseconds span) {
        QTest::mousePress(SeekButton(ahead), Qt::LeftButton);
        ExpectState(CycleState::Seeking);
        Advance(span);
        QTest::mouseRelease(SeekButton(ahead), Qt::LeftButton);
        player->drive->clearRequestLog();
        Advance(125ms);
    }
};

TEST_F(SeekTest, HoldingSeekAheadForOneSecondMovesSixteenSecondsForward) {
    Build();
    TakeInDisc(); // plays track 1 from its start
    Advance(10s);

    QTest::mousePress(SeekButton(true), Qt::LeftButton);
    EXPECT_EQ(state().SeekAheadHeld, 1);
    Advance(1s);
    // The disc stands still while the position moves: 10 s in, then 8 ticks of 2 s.
    ExpectState(CycleState::Seeking);
    EXPECT_EQ(panel().Cycle().PollRunning(), 0);
    EXPECT_EQ(player->drive->playHead().activity, VirtualDrive::HeadActivity::Stopped);
    EXPECT_EQ(panel().Seek().SeekTrack(), 1);
    EXPECT_EQ(panel().Seek().SeekSeconds(), 26);

    QTest::mouseRelease(SeekButton(true), Qt::LeftButton);
    player->drive->clearRequestLog();
    Advance(125ms);
    ExpectState(CycleState::Polling);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"play 1 00:26 to 2 00"}));
    EXPECT_EQ(device().CurrentTrack, 1);
    EXPECT_EQ(panel().Seek().SeekIdle(), 1);
    EXPECT_TRUE(ButtonsShow(ButtonState::Playing));
}

TEST_F(SeekTest, SeekingCrossesTrackAndOrderBoundaries) {
    struct Case {
        const char* name;
        std::vector<int32_t> order;
        int32_t track; // played from its start …
        std::chrono::milliseconds playFor;
        bool ahead; // … then the seek button held for a second
        const char* played;
    };
    const Case cases[] = {
        // 245 s into the 250 s of track 2: 247, 249, then the start of track 3.
        {"ahead past the end of a track", {}, 2, 245s, true, "play 3 00:10 to 4 00"},
        {"ahead past the end of the order", {}, 12, 262s, true, "play 1 00:12 to 2 00"},
        {"ahead to the next track of the order", {3, 1, 2}, 3, 93s, true, "play 1 00:12 to 2 00"},
        // 3 s into track 5: 1, then the end of track 4 (5:21) and back from there.
        {"back past the start of a track", {}, 5, 3s, false, "play 4 05:09 to 5 00"},
        {"back past the start of the order", {}, 1, 3s, false, "play 12 04:14 to end"},
        // A track chosen by number outside the order lies between two of its entries.
        {"back from a track outside the order", {1, 3, 5}, 4, 3s, false, "play 3 01:24 to 4 00"},
        {"ahead from a track outside the order", {1, 3, 5}, 4, 316s, true, "play 5 00:12 to 6 00"},
        {"back from before the order's first track", {3, 5}, 1, 3s, false, "play 5 02:46 to 6 00"},
        {"ahead from before the order's first track",
         {3, 5},
         1,
         216s,
         true,
         "play 3 00:10 to 4 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        TakeInDisc();
        if (!c.order.empty())
            device().SetOrder(c.order);
        device().PlayTrack(c.track);
        Advance(c.playFor);

        HoldSeek(c.ahead, 1s);
        ExpectState(CycleState::Polling);
        EXPECT_EQ(Requests(), std::vector<std::string>{c.played});
        EXPECT_EQ(device().Playing, 1);
    }
}

TEST_F(SeekTest, ASeekAfterTheOrderRanOutGoesOnFromWhereTheDiscStands) {
    Build();
    TakeInDisc();
    state().ContPlay = 0;
    device().PlayTrack(12);
    Advance(10min); // track 12 is the last entry: it ends the order, which returns to its start
    ASSERT_EQ(device().OrderPos, 0);
    ASSERT_TRUE(ButtonsShow(ButtonState::Stopped));

    // From the end of track 12 the seek passes on to the first entry, not the second.
    HoldSeek(true, 1s);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"play 1 00:14 to 2 00"}));
}

TEST_F(SeekTest, ASeekBegunStoppedEndsInPlayAtTheSoughtPosition) {
    Build();
    TakeInDisc();
    Advance(5s);
    panel().Command(ControlId::Stop);
    ASSERT_TRUE(ButtonsShow(ButtonState::Stopped));
    ASSERT_EQ(device().Playing, 0);

    HoldSeek(true, 500ms); // 5 s in, then 4 ticks
    ExpectState(CycleState::Polling);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"play 1 00:13 to 2 00"}));
    EXPECT_EQ(device().Playing, 1);
    EXPECT_EQ(player->drive->playHead().activity, VirtualDrive::HeadActivity::Playing);
    EXPECT_TRUE(ButtonsShow(ButtonState::Playing));
}

TEST_F(SeekTest, ASeekCutShortByEjectLeavesNothingForTheNextSeek) {
    Build();
    TakeInDisc();
    Advance(10s);
    QTest::mousePress(SeekButton(true), Qt::LeftButton);
    Advance(500ms);
    panel().Command(ControlId::Eject); // the door opens while the button is still held
    ExpectState(CycleState::WaitingForDisc);
    QTest::mouseRelease(SeekButton(true), Qt::LeftButton);
    panel().Command(ControlId::Eject); // and closes on the same disc
    Advance(1s);
    ExpectState(CycleState::Polling);

    // The next seek starts from where the disc stands now, not from the cut-short one.
    device().PlayTrack(3);
    Advance(20s);
    HoldSeek(true, 1s);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"play 3 00:36 to 4 00"}));
}

TEST_F(SeekTest, APausePressedDuringASeekEndsWithIt) {
    Build();
    TakeInDisc();
    Advance(5s);
    QTest::mousePress(SeekButton(true), Qt::LeftButton);
    Advance(500ms);
    panel().Command(ControlId::Pause); // Alt+U while the mouse holds the seek button
    QTest::mouseRelease(SeekButton(true), Qt::LeftButton);
    Advance(125ms);
    ExpectState(CycleState::Polling);
    EXPECT_EQ(player->drive->playHead().activity, VirtualDrive::HeadActivity::Playing);
    EXPECT_TRUE(ButtonsShow(ButtonState::Playing));

    panel().Command(ControlId::Pause);
    EXPECT_EQ(player->drive->playHead().activity, VirtualDrive::HeadActivity::Paused);
}

TEST_F(SeekTest, NoSeekWithoutAnAudioDisc) {
    TestPlayerOptions options;
    options.disc = std::nullopt;
    Build(std::move(options));
    Advance(1s);
    ASSERT_TRUE(ButtonsShow(ButtonState::NoDisc));

    QTest::mousePress(SeekButton(true), Qt::LeftButton);
    Advance(1s);
    ExpectState(CycleState::WaitingForDisc);
    QTest::mouseRelease(SeekButton(true), Qt::LeftButton);
}

TEST(SeekDigits, ShowTrackDiscPositionAndTrackTime) {
    struct Case {
        int32_t track, start, length, seconds;
        bool remaining;
        std::array<int, 10> digits;
    };
    const Case cases[] = {
        // Track 5 starts at 14:52 and is 2:58 long; 3 s into it the disc stands at 14:55.
        {5, 892, 178, 3, false, {0, 5, 1, 4, 5, 5, 0, 0, 0, 3}},
        {5, 892, 178, 3, true, {0, 5, 1, 4, 5, 5, 0, 2, 5, 5}},
        // The seconds carry into the minutes.
        {12, 2603, 266, 254, false, {1, 2, 4, 7, 3, 7, 0, 4, 1, 4}},
        // Past the end of a track the time left shows as 00:00, not below.
        {4, 570, 321, 330, true, {0, 4, 1, 5, 0, 0, 0, 0, 0, 0}},
        // A disc position of 100 minutes or more shows 99 minutes, as the display does.
        {20, 6000, 300, 10, false, {2, 0, 9, 9, 1, 0, 0, 0, 1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeekDigits(c.track, c.start, c.length, c.seconds, c.remaining), c.digits)
            << "track " << c.track << " at " << c.seconds << " s";
}

} // namespace
