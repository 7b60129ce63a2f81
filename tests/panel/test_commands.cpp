/*
 * Sends the panel its commands by button id, menu id, private message or real click and checks
 * what follows: the requests the drive logged, the enabled buttons, the running timers, the
 * messages and the window. A bare TestPlayer still waits for its disc, while a CommandRig starts
 * with a disc and the Stopped buttons. Setting up a state logs requests too, so tests that compare
 * only what comes afterwards clear the log first. Time moves when a test advances the player's
 * clock, which makes timer and double-press behaviour repeatable. Table tests build a new player
 * for each case, so that no case depends on another.
 */
#include "app/main_frame.h"
#include "command_rig.h"
#include "core/command_ids.h"
#include "support/modal_script.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace std::chrono_literals;

// Every command that has a gate, by each way it arrives, with every flag 0 (the state before
// the disc wait first sets the buttons): nothing reaches the drive, no button state is set,
// no timer starts, no wait cursor shows and the window stays.
TEST(CommandGates, AClosedGateStopsTheCommandBeforeItDoesAnything) {
    // Track buttons 1 and up have consecutive ids, so digit 5 is TrackOne + 4; digit 0 has an id
    // of its own.
    const std::vector<std::pair<const char*, std::function<void(TWakoraDlgClient&)>>> routes = {
        {"Stop button", [](TWakoraDlgClient& p) { p.Command(ControlId::Stop); }},
        {"Stop menu", [](TWakoraDlgClient& p) { p.Command(MenuId::Stop); }},
        {"Stop message", [](TWakoraDlgClient& p) { p.PrivateMessage(PrivateMessage::Stop); }},
        {"Play button", [](TWakoraDlgClient& p) { p.Command(ControlId::Play); }},
        {"Play menu", [](TWakoraDlgClient& p) { p.Command(MenuId::Play); }},
        {"Play message", [](TWakoraDlgClient& p) { p.PrivateMessage(PrivateMessage::Play); }},
        {"Pause button", [](TWakoraDlgClient& p) { p.Command(ControlId::Pause); }},
        {"Pause menu", [](TWakoraDlgClient& p) { p.Command(MenuId::Pause); }},
        {"Pause message", [](TWakoraDlgClient& p) { p.PrivateMessage(PrivateMessage::Pause); }},
        {"Eject button", [](TWakoraDlgClient& p) { p.Command(ControlId::Eject); }},
        {"Eject menu", [](TWakoraDlgClient& p) { p.Command(MenuId::Eject); }},
        {"Eject message", [](TWakoraDlgClient& p) { p.PrivateMessage(PrivateMessage::Eject); }},
        {"Skip Back button", [](TWakoraDlgClient& p) { p.Command(ControlId::SkipBack); }},
        {"Beginning of Track", [](TWakoraDlgClient& p) { p.Command(MenuId::BeginningOfTrack); }},
        {"Previous Track", [](TWakoraDlgClient& p) { p.Command(MenuId::PreviousTrack); }},
        {"track start message",
         [](TWakoraDlgClient& p) { p.PrivateMessage(PrivateMessage::TrackStart); }},
        {"previous message",
         [](TWakoraDlgClient& p) { p.PrivateMessage(PrivateMessage::PrevTrack); }},
        {"Skip Ahead button", [](TWakoraDlgClient& p) { p.Command(ControlId::SkipAhead); }},
        {"Next Track", [](TWakoraDlgClient& p) { p.Command(MenuId::NextTrack); }},
        {"next message", [](TWakoraDlgClient& p) { p.PrivateMessage(PrivateMessage::NextTrack); }},
        {"digit 1", [](TWakoraDlgClient& p) { p.Command(ControlId::TrackOne); }},
        {"digit 5", [](TWakoraDlgClient& p) { p.Command(ControlId::TrackOne + 4); }},
        {"digit 0", [](TWakoraDlgClient& p) { p.Command(ControlId::TrackZero); }},
    };
    for (const auto& [name, run] : routes) {
        // A bare TestPlayer, without a disc detected, is what leaves every flag at 0; a CommandRig
        // would already have its buttons set.
        TestPlayer player;
        // Switched on so that a Play slipping past its gate would also minimise the window and
        // fail the last check.
        player.state().MinimizeOnPlay = 1;
        // Requests made while the player started up must not count against the command.
        player.drive->clearRequestLog();
        TWakoraDlgClient& panel = player.panel();
        // Start-up may have shown the wait cursor already, so the count is compared with this
        // value and not with 0.
        const int pairs = player.prompter.waitPairs();

        run(panel);

        EXPECT_TRUE(player.drive->requestLog().empty()) << name;
        // A value-initialised array holds ten zeros, so this one comparison covers all the button
        // flags.
        EXPECT_EQ(EnableFlags(player.state()), (std::array<uint8_t, 10>{})) << name;
        // A digit that got through would be kept in the accumulator and wait on this timer for a
        // second one; both must be untouched.
        EXPECT_FALSE(player.time.isTimerRunning(panel, PanelTimer::Digit)) << name;
        EXPECT_EQ(panel.Entry().DigitAccumulator(), 0) << name;
        EXPECT_EQ(panel.CurrentCycleState(), CycleState::WaitingForDisc) << name;
        // An unchanged pair count rules out a cursor that came and went, and the depth of 0 rules
        // out one left showing.
        EXPECT_EQ(player.prompter.waitPairs(), pairs) << name;
        EXPECT_EQ(player.prompter.waitDepth(), 0) << name;
        EXPECT_FALSE(player.frame().isMinimized()) << name;
    }
}

TEST(CommandGates, EachCommandHasItsOwnFlag) {
    CommandRig rig;
    rig.panel().Command(ControlId::Play);
    rig.panel().Command(ControlId::Pause);
    // The rest of the test means something only if the pause took effect, so it stops here
    // otherwise.
    ASSERT_TRUE(ButtonsShow(rig.state(), ButtonState::Paused));
    rig.player.drive->clearRequestLog();
    // Paused: the number and skip buttons are gated off, Pause resumes.
    rig.panel().Command(ControlId::TrackOne + 4);
    rig.panel().Command(ControlId::SkipAhead);
    rig.panel().Command(MenuId::PreviousTrack);
    EXPECT_TRUE(rig.log().empty());
    // Sent in the same state in which three other commands have just been ignored, so the gates
    // are shown to work separately. The log then holds this single request.
    rig.panel().Command(ControlId::Pause);
    EXPECT_EQ(rig.log(), (std::vector<std::string>{"resume"}));
}

TEST(Transport, PlayPauseResumeStopMoveTheButtons) {
    CommandRig rig;
    TWakoraDlgClient& panel = rig.panel();
    CDControl& device = rig.device();

    panel.Command(ControlId::Play);
    // The request names a start and an end position: from the beginning of track 1 up to the
    // beginning of track 2.
    EXPECT_EQ(rig.log().back(), "play 1 00:00 to 2 00");
    EXPECT_TRUE(ButtonsShow(rig.state(), ButtonState::Playing));
    EXPECT_EQ(device.Playing, 1);

    panel.Command(ControlId::Pause);
    EXPECT_EQ(rig.log().back(), "pause");
    EXPECT_TRUE(ButtonsShow(rig.state(), ButtonState::Paused));
    EXPECT_EQ(device.Paused, 1);

    // The same command serves for both directions: it pauses a playing disc and resumes a paused
    // one, with the buttons and the device's flag following.
    panel.Command(ControlId::Pause);
    EXPECT_EQ(rig.log().back(), "resume");
    EXPECT_TRUE(ButtonsShow(rig.state(), ButtonState::Playing));
    EXPECT_EQ(device.Paused, 0);

    // Stopping a paused disc forgets the pause, so the next Play plays instead of resuming.
    panel.Command(ControlId::Pause);
    panel.Command(ControlId::Stop);
    EXPECT_EQ(rig.log().back(), "stop");
    EXPECT_TRUE(ButtonsShow(rig.state(), ButtonState::Stopped));
    EXPECT_EQ(device.Paused, 0);
    EXPECT_EQ(device.Playing, 0);
    panel.Command(ControlId::Play);
    // A remembered pause would have produced "resume" here; the full play request shows that Stop
    // cleared it.
    EXPECT_EQ(rig.log().back(), "play 1 00:00 to 2 00");
    EXPECT_EQ(rig.panel().CurrentCycleState(), CycleState::Polling);
}

TEST(Transport, EjectOpensAndClosesTheDoorAndWaitsForTheDisc) {
    CommandRig rig;
    TWakoraDlgClient& panel = rig.panel();
    panel.Command(ControlId::Play);
    PanelProbe::Cycle(panel).DiscTakenIn();

    panel.Command(ControlId::Eject);
    EXPECT_EQ(rig.log().back(), "door open");
    EXPECT_EQ(rig.state().DoorClosed, 0);
    // With the door open only Eject is usable.
    EXPECT_EQ(EnableFlags(rig.state()), (std::array<uint8_t, 10>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    // The poll and the disc wait take turns: opening the door ends the first and starts the
    // second, so both timers are checked.
    EXPECT_EQ(panel.Cycle().PollRunning(), 0);
    EXPECT_FALSE(rig.timerRunning(PanelTimer::Poll));
    EXPECT_TRUE(rig.timerRunning(PanelTimer::Disc));
    EXPECT_EQ(panel.Cycle().DiscChanged(), 1);

    // Closing it leaves the buttons for the disc wait to set.
    panel.Command(ControlId::Eject);
    // The same command closes the door because DoorClosed was 0. The enable flags stay exactly as
    // they were with the door open until the disc wait goes on.
    EXPECT_EQ(rig.log().back(), "door close");
    EXPECT_EQ(rig.state().DoorClosed, 1);
    EXPECT_EQ(EnableFlags(rig.state()), (std::array<uint8_t, 10>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(rig.timerRunning(PanelTimer::Disc));
}

// Eject also comes from the tray while the window is minimised; one cycle timer runs after it,
// and an armed alarm goes on waiting.
TEST(Transport, EjectLeavesOneCycleTimerRunning) {
    // The timers of the cycle states, of which one may run at a time. The count of 1 below
    // excludes a leftover timer, and the check on c.running says which one it is.
    const std::vector<int> cycleTimers = {PanelTimer::Poll, PanelTimer::Disc, PanelTimer::Seek,
                                          PanelTimer::Iconic, PanelTimer::Alarm};
    struct Case {
        CycleState before;
        int running;
    };
    // From Polling and Minimised the cycle moves on to the disc wait. From WaitingForAlarm the
    // alarm timer stays the one running, although the door opens just the same.
    for (const Case& c : {Case{CycleState::Polling, PanelTimer::Disc},
                          Case{CycleState::Minimised, PanelTimer::Disc},
                          Case{CycleState::WaitingForAlarm, PanelTimer::Alarm}}) {
        CommandRig rig;
        // The state is entered directly, so the test needs no real minimising or alarm setting to
        // get there.
        rig.panel().EnterCycleState(c.before);
        rig.panel().PrivateMessage(PrivateMessage::Eject);
        EXPECT_EQ(rig.log().back(), "door open");
        EXPECT_EQ(rig.player.time.runningCount(rig.panel(), cycleTimers), 1);
        EXPECT_TRUE(rig.timerRunning(c.running)) << static_cast<int>(c.before);
    }
}

TEST(Transport, PlayMinimisesOnlyWithMinimizeOnPlay) {
    for (const uint8_t minimise : {0, 1}) {
        CommandRig rig;
        rig.state().MinimizeOnPlay = minimise;
        rig.panel().Command(MenuId::Play);
        // The request to the drive is the same with either setting; only the window differs.
        EXPECT_EQ(rig.log().back(), "play 1 00:00 to 2 00");
        EXPECT_EQ(rig.player.frame().isMinimized(), minimise == 1);
    }
}

TEST(Transport, SkipAheadFollowsTheOrderOnlyWhilePlaying) {
    CommandRig rig;
    // Sent while stopped, this must leave the list of played tracks empty; the same command moves
    // on to track 2 once Play has run.
    rig.panel().Command(ControlId::SkipAhead);
    EXPECT_TRUE(rig.playedTracks().empty());
    rig.panel().Command(ControlId::Play);
    rig.panel().Command(ControlId::SkipAhead);
    rig.panel().PrivateMessage(PrivateMessage::NextTrack);
    // Track 1 comes from Play, 2 from the button's command and 3 from the private message, so both
    // routes move through the same order.
    EXPECT_EQ(rig.playedTracks(), (std::vector<int>{1, 2, 3}));
}

// Track 3 plays (chosen by its number); then the skip-back commands, with times between.
TEST(Transport, SkipBackOnceRestartsAndTwiceGoesBack) {
    using Step = std::function<void(CommandRig&)>;
    const Step beginning = [](CommandRig& r) { r.panel().Command(MenuId::BeginningOfTrack); };
    const Step button = [](CommandRig& r) { r.panel().Command(ControlId::SkipBack); };
    const Step trackStart = [](CommandRig& r) {
        r.panel().PrivateMessage(PrivateMessage::TrackStart);
    };
    const Step previous = [](CommandRig& r) { r.panel().Command(MenuId::PreviousTrack); };
    const Step prevMessage = [](CommandRig& r) {
        r.panel().PrivateMessage(PrivateMessage::PrevTrack);
    };
    // Advances the player's clock by more than the window in which a second press goes back. Steps
    // without it follow each other with no time between, and so fall inside the window.
    const Step wait3s = [](CommandRig& r) { r.player.time.advance(3s); };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> played; // after track 3
    };
    // Previous Track is two presses in one command, hence {3, 2} from track 3. A further press
    // inside the window goes back once more and gives {3, 2, 1}, whereas a press after three
    // seconds only restarts, which gives {3, 3}.
    const Case cases[] = {
        {"Beginning of Track", {beginning}, {3}},
        {"Skip Back button", {button}, {3}},
        {"track start message", {trackStart}, {3}},
        // Twice in a row: the first press restarts the entry, the second goes back one.
        {"Previous Track", {previous}, {3, 2}},
        {"previous message", {prevMessage}, {3, 2}},
        {"two presses inside the window", {button, button}, {3, 2}},
        {"a press after the window restarts again", {button, wait3s, beginning}, {3, 3}},
        {"Previous Track, then once more inside the window", {previous, beginning}, {3, 2, 1}},
    };
    for (const Case& c : cases) {
        CommandRig rig;
        // TrackOne + 2 is the button for track 3. The choice and its play are finished before the
        // log is cleared, so playedTracks holds just what the steps caused.
        rig.panel().Command(ControlId::TrackOne + 2);
        rig.player.time.advance(10s);
        rig.player.drive->clearRequestLog();
        for (const Step& step : c.steps)
            step(rig);
        EXPECT_EQ(rig.playedTracks(), c.played) << c.name;
    }
}

// After a non-continuous order has run out the device still counts a play: a skip plays again,
// and the buttons leave the Stopped state that the poll had set.
TEST(Transport, ASkipAfterTheOrderRanOutShowsThePlay) {
    struct Case {
        const char* name;
        int id;
        std::vector<int> played;
    };
    // Previous Track restarts track 1 and then goes back from the first entry, which wraps round
    // to 3, the last track of this disc.
    const Case cases[] = {
        {"Skip Ahead", ControlId::SkipAhead, {2}},
        {"Skip Back", ControlId::SkipBack, {1}},
        {"Previous Track", MenuId::PreviousTrack, {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandRig rig(DiscOfTracks(3));
        // Continuous play is off, so the order stops at its end instead of starting over.
        rig.state().ContPlay = 0;
        rig.device().SetOrderEnd(1);
        rig.panel().Command(ControlId::Play);
        // Lets the clock run until the poll has noticed the end of the order; the two assertions
        // below confirm that it has.
        rig.player.time.advance(181s);
        ASSERT_TRUE(ButtonsShow(rig.state(), ButtonState::Stopped));
        // The starting point of this test: the buttons say Stopped while the device still counts a
        // play. Skip Ahead does nothing on a device that is not playing.
        ASSERT_EQ(rig.device().Playing, 1);
        rig.player.drive->clearRequestLog();

        rig.panel().Command(c.id);
        EXPECT_EQ(rig.playedTracks(), c.played);
        EXPECT_TRUE(ButtonsShow(rig.state(), ButtonState::Playing));
        // Stop has a gate of its own, so a "stop" in the log shows that the skip enabled the
        // button again and did not merely start the music.
        rig.panel().Command(ControlId::Stop);
        EXPECT_EQ(rig.log().back(), "stop");
    }
}

// A play the drive gives up on: one message in words, and the Stopped buttons at the next poll.
TEST(Transport, AFailedPlayIsSaidOnceAndShowsTheStoppedButtons) {
    CommandRig rig;
    // Both attempts use the same rig, and the message count is 1 after the second as well: the
    // repeated failure adds no further message, but the buttons still go back to Stopped.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        rig.panel().Command(ControlId::Play);
        ASSERT_TRUE(ButtonsShow(rig.state(), ButtonState::Playing));
        // Hands the device the failure notice directly, for the play that has just been started.
        rig.device().EvMciNotify(PlayNotice::Failure, rig.state().DeviceId);
        // The notice alone is not expected to change the buttons; the clock is moved on so that
        // the next poll can do it.
        rig.player.time.advance(1s);
        EXPECT_TRUE(ButtonsShow(rig.state(), ButtonState::Stopped));
        ASSERT_EQ(rig.player.prompter.messages().size(), 1u);
        EXPECT_TRUE(rig.player.prompter.messages()[0].text.startsWith("Track 1 "));
    }
}

// The same command by button click, menu item and the frame's message asks the same of the
// drive.
TEST(CommandRoutes, ClickMenuAndMessageRunTheSameAction) {
    struct Case {
        const char* name;
        bool playFirst;
        int button; // 0: none
        int menu;
        int message;
        std::vector<std::string> expected;
    };
    // The expected lists are compared with the whole log, so an extra request fails too. Previous
    // Track issues two plays: it restarts track 1, then goes back past the start of the order to
    // track 12, the last one, which runs "to end" because no track follows.
    const Case cases[] = {
        {"Play",
         false,
         ControlId::Play,
         MenuId::Play,
         PrivateMessage::Play,
         {"play 1 00:00 to 2 00"}},
        {"Stop", true, ControlId::Stop, MenuId::Stop, PrivateMessage::Stop, {"stop"}},
        {"Pause", true, ControlId::Pause, MenuId::Pause, PrivateMessage::Pause, {"pause"}},
        {"Eject", false, ControlId::Eject, MenuId::Eject, PrivateMessage::Eject, {"door open"}},
        {"Skip Ahead",
         true,
         ControlId::SkipAhead,
         MenuId::NextTrack,
         PrivateMessage::NextTrack,
         {"play 2 00:00 to 3 00"}},
        {"Skip Back",
         true,
         ControlId::SkipBack,
         MenuId::BeginningOfTrack,
         PrivateMessage::TrackStart,
         {"play 1 00:00 to 2 00"}},
        {"Previous Track",
         true,
         0,
         MenuId::PreviousTrack,
         PrivateMessage::PrevTrack,
         {"play 1 00:00 to 2 00", "play 12 00:00 to end"}},
    };
    for (const Case& c : cases) {
        // The lambdas hold a reference to c, which is sound because they run within the same pass
        // of the loop.
        std::vector<std::function<void(CommandRig&)>> routes = {
            [&c](CommandRig& r) { r.panel().Command(c.menu); },
            [&c](CommandRig& r) { r.panel().PrivateMessage(c.message); },
        };
        // Previous Track has no button and so gets two routes instead of three.
        if (c.button != 0)
            routes.push_back([&c](CommandRig& r) {
                // A real mouse click on the widget, so the connection from the button to its
                // command is covered as well.
                QTest::mouseClick(r.panel().Buttons().byId(c.button), Qt::LeftButton);
            });
        for (std::size_t route = 0; route < routes.size(); ++route) {
            // Rebuilt per route; otherwise the second Stop or Pause would meet the state that the
            // first had left behind.
            CommandRig rig;
            // Stop, Pause and the skips are ignored on a stopped player, so these cases start a
            // play first and then drop its request from the log.
            if (c.playFirst) {
                rig.panel().Command(ControlId::Play);
                rig.player.drive->clearRequestLog();
            }
            routes[route](rig);
            EXPECT_EQ(rig.log(), c.expected) << c.name << ", route " << route;
        }
    }
}

TEST(CommandRoutes, OnlyIdsThePanelDoesNotKnowTravelOn) {
    CommandRig rig;
    QSignalSpy unhandled(&rig.panel(), &TWakoraDlgClient::CommandUnhandled);
    // A known id counts as handled even when it does nothing visible, as Cancel does; none of
    // these may raise the signal.
    for (const int id : {ControlId::SeekBack, ControlId::SeekAhead, ControlId::Cancel,
                         MenuId::ContinuousPlay, MenuId::AlarmOn})
        rig.panel().Command(id);
    {
        // The Font command opens a modal dialog and returns only when that closes, so the script
        // that rejects it has to exist before the command is sent.
        const ModalScript cancel([](QDialog& chooser) { chooser.reject(); });
        rig.panel().Command(MenuId::Font);
    }
    EXPECT_EQ(unhandled.count(), 0);
    rig.panel().Command(9999);
    ASSERT_EQ(unhandled.count(), 1);
    // The signal carries the id it could not place, so whoever is connected can act on it.
    EXPECT_EQ(unhandled.at(0).at(0).toInt(), 9999);
}

// The wait cursor shows while a command talks to the drive and is gone afterwards.
TEST(WaitCursor, EveryDriveCommandShowsItAndTakesItAway) {
    struct Case {
        const char* name;
        bool playFirst;
        int id;
    };
    const Case cases[] = {
        {"Play", false, ControlId::Play},
        {"Stop", true, ControlId::Stop},
        {"Pause", true, ControlId::Pause},
        {"Eject", false, ControlId::Eject},
        {"Skip Back", true, ControlId::SkipBack},
        {"Previous Track", true, MenuId::PreviousTrack},
        {"Skip Ahead", true, ControlId::SkipAhead},
        {"digit", false, ControlId::TrackOne + 4},
        {"first of two digits", false, ControlId::TrackOne},
        {"Intro Play", true, MenuId::IntroPlay},
    };
    for (const Case& c : cases) {
        CommandRig rig;
        if (c.playFirst)
            rig.panel().Command(ControlId::Play);
        // Taken after the optional Play, which shows the cursor itself and would otherwise count
        // for the command under test.
        const int pairs = rig.player.prompter.waitPairs();
        rig.panel().Command(c.id);
        // More than before is enough, since a command may show the cursor more than once. The
        // depth of 0 and the absence of unmatched ends then show that beginnings and ends balance.
        EXPECT_GT(rig.player.prompter.waitPairs(), pairs) << c.name;
        EXPECT_EQ(rig.player.prompter.waitDepth(), 0) << c.name;
        EXPECT_EQ(rig.player.prompter.unmatchedEnds(), 0) << c.name;
    }
}

TEST(PlayModes, ContinuousAndRandomToggleAndRedrawTheirIndicators) {
    struct Case {
        int id;
        // Pointers to members let one loop body test both modes: the state field, the square of
        // the indicator and its two pictures come from the table.
        uint8_t TPlayerState::*mode;
        const QRect& (DisplayLayout::*square)() const;
        int on;
        int off;
    };
    for (const Case& c :
         {Case{MenuId::ContinuousPlay, &TPlayerState::ContPlay, &DisplayLayout::ContinuousRect,
               PictureId::ContinuousOn, PictureId::ContinuousOff},
          Case{MenuId::RandomOrder, &TPlayerState::RandPlay, &DisplayLayout::RandomRect,
               PictureId::RandomOn, PictureId::RandomOff}}) {
        CommandRig rig;
        // Forced to 0 so that the first command is the one that switches on, whatever the mode
        // starts as.
        rig.state().*c.mode = 0;
        const QPoint at = (rig.panel().Layout().*c.square)().topLeft();
        rig.panel().Command(c.id);
        EXPECT_EQ(rig.state().*c.mode, 1) << c.id;
        // Looks in the panel's drawn buffer at the corner of the square, so the picture must have
        // been redrawn by the command itself.
        EXPECT_TRUE(BufferShows(rig.panel(), at, c.on)) << c.id;
        rig.panel().Command(c.id);
        EXPECT_EQ(rig.state().*c.mode, 0) << c.id;
        EXPECT_TRUE(BufferShows(rig.panel(), at, c.off)) << c.id;
        // Toggling these modes leaves the drive alone, in contrast to Intro Play below, which
        // starts a play.
        EXPECT_TRUE(rig.log().empty()) << c.id;
    }
}

// The intro toggle plays the entry at the cursor in the new mode, from any state with a disc
// to play, and the buttons show that play.
TEST(PlayModes, IntroPlaysTheEntryAtTheCursorInTheNewMode) {
    struct Case {
        const char* name;
        std::vector<int> before;
        uint8_t introBefore;
        std::vector<std::string> expected;
        ButtonState buttons;
    };
    // With an IntroLength of 7, switching on plays from 1 00:00 to 1 07; switching off plays the
    // whole track, up to 2 00. The paused case expects a new play and no resume. With the door
    // open the mode and its picture still change, but nothing reaches the drive and the buttons
    // stay as they are.
    const Case cases[] = {
        {"stopped", {}, 0, {"play 1 00:00 to 1 07"}, ButtonState::Playing},
        {"playing", {ControlId::Play}, 0, {"play 1 00:00 to 1 07"}, ButtonState::Playing},
        {"paused",
         {ControlId::Play, ControlId::Pause},
         0,
         {"play 1 00:00 to 1 07"},
         ButtonState::Playing},
        {"switched off while stopped", {}, 1, {"play 1 00:00 to 2 00"}, ButtonState::Playing},
        {"door open", {ControlId::Eject}, 0, {}, ButtonState::DoorOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandRig rig;
        // Both fields are set before the preparing commands run, so a Play among them already uses
        // the case's starting mode.
        rig.state().IntroLength = 7;
        rig.state().IntroPlay = c.introBefore;
        for (const int id : c.before)
            rig.panel().Command(id);
        // Drops the requests of the preparing commands, so that the expected list covers the
        // toggle alone.
        rig.player.drive->clearRequestLog();

        rig.panel().Command(MenuId::IntroPlay);

        EXPECT_EQ(rig.state().IntroPlay, !c.introBefore);
        EXPECT_TRUE(BufferShows(rig.panel(), rig.panel().Layout().IntroRect().topLeft(),
                                c.introBefore ? PictureId::IntroOff : PictureId::IntroOn));
        EXPECT_EQ(rig.log(), c.expected);
        EXPECT_TRUE(ButtonsShow(rig.state(), c.buttons));
        EXPECT_EQ(rig.device().Paused, 0);
        // The Stop button stops what plays.
        if (c.buttons == ButtonState::Playing) {
            // Stop reaches the drive only with its gate open, so this shows that the toggle
            // enabled the button along with the play.
            rig.panel().Command(ControlId::Stop);
            EXPECT_EQ(rig.log().back(), "stop");
        }
    }
}

TEST(DisplayToggles, DisplayModeGoesToTheTitleAndBack) {
    CommandRig rig;
    TWakoraDlgClient& panel = rig.panel();
    ASSERT_EQ(rig.state().Display, 1);
    panel.Command(MenuId::DisplayTrackTimes);
    EXPECT_EQ(rig.state().Display, 0);

    // Sets the title scrolling by hand, so the zeros below show that going back to the track times
    // ends it; otherwise they might hold without the command doing anything.
    PanelProbe::Title(panel).StartScrolling();
    PanelProbe::Model(panel).FullRedrawDone();
    panel.Command(MenuId::DisplayTrackTimes);
    EXPECT_EQ(rig.state().Display, 1);
    EXPECT_EQ(panel.Title().TitleScrollOn(), 0);
    EXPECT_EQ(panel.Title().TitleScrolling(), 0);
    EXPECT_TRUE(rig.log().empty());
}

// Two commands in a row have to give 1 and then 0, so the command flips the field and does not
// just set it.
TEST(DisplayToggles, SwitchTurnsAutomaticSwitchingOnAndOff) {
    CommandRig rig;
    rig.panel().Command(MenuId::Switch);
    EXPECT_EQ(rig.state().Switch, 1);
    rig.panel().Command(MenuId::Switch);
    EXPECT_EQ(rig.state().Switch, 0);
}

TEST(WindowCommands, ExitClosesTheProgramThroughTheCloseQuery) {
    for (const int id : {ControlId::Power, MenuId::Exit}) {
        // Declared before the player, whose options hold a reference to it, so the counter
        // outlives the player.
        int saves = 0;
        TestPlayerOptions options;
        // The window is shown normally at first, so that its being invisible afterwards is the
        // result of the command.
        options.show = ShowCommand::Normal;
        options.saveSettings = [&saves](TPlayerState&) { ++saves; };
        TestPlayer player(options);
        player.detectDisc();
        player.panel().Command(id);
        EXPECT_FALSE(player.frame().isVisible()) << id;
        // Exactly one save: closing must neither skip the settings nor write them twice.
        EXPECT_EQ(saves, 1) << id;
    }
}

TEST(WindowCommands, MinimiseMinimisesTheMainWindow) {
    for (const int id : {ControlId::Minimize, MenuId::Minimize}) {
        CommandRig rig;
        rig.panel().Command(id);
        EXPECT_TRUE(rig.player.frame().isMinimized()) << id;
        // Minimising is a matter for the window and asks nothing of the drive.
        EXPECT_TRUE(rig.log().empty()) << id;
    }
}

TEST(WindowCommands, EscDoesNothing) {
    CommandRig rig;
    // Esc is tried both ways, as a key press on a focused button and as the Cancel command, and
    // neither may close or minimise the window or change the buttons.
    rig.panel().Buttons().PlayButton->setFocus();
    QTest::keyClick(rig.panel().Buttons().PlayButton, Qt::Key_Escape);
    rig.panel().Command(ControlId::Cancel);
    EXPECT_TRUE(rig.player.frame().isVisible());
    EXPECT_FALSE(rig.player.frame().isMinimized());
    EXPECT_TRUE(rig.log().empty());
    EXPECT_TRUE(ButtonsShow(rig.state(), ButtonState::Stopped));
}

TEST(WindowCommands, SystemMixerAsksTheFrameForTheVolumeControl) {
    // Points the mixer program at a path that does not exist, so opening it fails and the failure
    // shows up as a message.
    qputenv("SPINDLO_MIXER", "/nonexistent/spindlo-mixer");
    CommandRig rig;
    rig.panel().Command(MenuId::SystemMixer);
    // Removed before the first assertion, because a failing ASSERT leaves the test at once and the
    // variable would stay set for later tests in the process.
    qunsetenv("SPINDLO_MIXER");
    ASSERT_EQ(rig.player.prompter.messages().size(), 1u);
    EXPECT_EQ(rig.player.prompter.messages()[0].text, "Unable to open volume control");
}

TEST(WindowCommands, PreferencesSaveTheSettingsAfterTheDialog) {
    int saves = 0;
    TestPlayerOptions options;
    options.saveSettings = [&saves](TPlayerState&) { ++saves; };
    TestPlayer player(options);
    // Has to be in place before the command, which blocks while the dialog is open. The dialog is
    // rejected and one save is still expected, so saving does not depend on how it was closed.
    const ModalScript escape([](QDialog& preferences) { preferences.reject(); });
    player.panel().Command(MenuId::Preferences);
    EXPECT_EQ(saves, 1);
}

TEST(WindowCommands, HelpShowsTheContents) {
    TestPlayer player;
    player.panel().Command(MenuId::Help);
    ASSERT_EQ(player.help.calls.size(), 1u);
    EXPECT_EQ(player.help.calls[0].kind, RecordingHelp::Kind::Contents);
    EXPECT_EQ(player.help.calls[0].caller, &player.panel());
    // Showing the contents also marks help as used on the panel, just as the popup topics do.
    EXPECT_EQ(player.panel().HelpUsed(), 1);
}

} // namespace
