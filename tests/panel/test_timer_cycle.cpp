// The panel's timer cycle on the virtual drive in virtual time: taking discs in, losing them,
// automatic switching, the minimised rest, the stop time and the alarm.

#include "timer_cycle_rig.h"

#include "catalogue/disc_catalogue.h"
#include "catalogue/disc_record.h"
#include "catalogue/store_port.h"

#include <QApplication>
#include <QLabel>

namespace {

using namespace std::chrono_literals;

// A record value of the disc in the drive, none when it or the record is missing.
std::optional<std::string> RecordText(TestPlayer& player, std::string_view name) {
    auto key = player.store().openKey(player.app().Catalogue().CurrentDiscKey());
    return key ? ReadText(*key, name) : std::nullopt;
}

bool SettingsStored(TestPlayer& player) {
    return player.store().openKey(SettingsStore::kKeyPath) != nullptr;
}

TEST_F(TimerCycleTest, StartingWithoutADiscWaitsThenTakesInTheFirstDiscAndPlaysIt) {
    TestPlayerOptions options;
    options.disc = std::nullopt;
    Build(std::move(options));

    Advance(1s);
    ExpectState(CycleState::WaitingForDisc);
    EXPECT_EQ(panel().Cycle().NoDiscShown(), 1);
    EXPECT_EQ(panel().Title().TitleText(), "No audio CD ");
    EXPECT_TRUE(ButtonsShow(ButtonState::NoDisc));
    // The settings were read at start-up, before any disc: the first run stored its defaults.
    EXPECT_TRUE(SettingsStored(*player));
    EXPECT_EQ(state().PlayOnStart, 1);

    Advance(3s);
    ExpectState(CycleState::WaitingForDisc);

    player->drive->insertDisc(VirtualDrive::DemoDisc());
    player->drive->clearRequestLog();
    Advance(1s);
    ExpectState(CycleState::Polling);
    EXPECT_EQ(panel().Cycle().NoDiscShown(), 0);
    EXPECT_EQ(state().DoorClosed, 1);
    // The record, and the settings again.
    EXPECT_EQ(RecordText(*player, DiscRecord::kCount), "12");
    EXPECT_EQ(state().PlayOnStart, 1);
    EXPECT_EQ(state().SwitchLength, 5);
    // The demo disc's CD-Text gives its titles at first sight.
    EXPECT_EQ(panel().TitleLine()->text(), QStringLiteral("Test Tones / The Oscillators"));
    // The first disc plays from its current track.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"play 1 00:00 to 2 00"}));
    EXPECT_EQ(device().Playing, 1);
    EXPECT_TRUE(ButtonsShow(ButtonState::Playing));
    EXPECT_EQ(panel().Cycle().FirstDisc(), 0);
}

// The first disc plays from its play list's first entry; only a disc the drive is already
// playing goes on from the drive's track.
TEST_F(TimerCycleTest, TheFirstDiscPlaysItsPlayListsFirstEntry) {
    struct Case {
        const char* playList;
        int drivePlays; // 0: the drive stands, as on a disc that has not played
        const char* first;
    };
    const Case cases[] = {
        {"2 0", 0, "play 3 00:00 to 4 00"},
        {"1 2 0", 0, "play 2 00:00 to 3 00"},
        {"0 1 2", 0, "play 1 00:00 to 2 00"},
        {"0 1 2 3 4 5", 4, "play 4 00:00 to 5 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playList);
        Build();
        {
            auto record = player->store().createKey(DiscRecord::KeyPath(device().GetInfo()));
            ASSERT_TRUE(record);
            ASSERT_TRUE(WriteText(*record, DiscRecord::kCount, "12"));
            ASSERT_TRUE(WriteText(*record, DiscRecord::kPlaylist, c.playList));
        }
        if (c.drivePlays) {
            PlayRequest request;
            request.from = TrackPosition{c.drivePlays, 0, 10};
            ASSERT_EQ(player->drive->play(request), DriveError::None);
        }
        player->drive->clearRequestLog();
        TakeInDisc();
        ASSERT_FALSE(Requests().empty());
        EXPECT_EQ(Requests().front(), c.first);
    }
}

// The volume bar follows a change that another program makes, at the next poll.
TEST_F(TimerCycleTest, ThePollRedrawsTheVolumeBarWhenAnotherProgramMovesTheLevel) {
    Build();
    TakeInDisc();
    const QPoint nearTop(63, 50);
    ASSERT_EQ(panel().Volume().VolumeLevel, 50);
    ASSERT_EQ(panel().BackBuffer().pixel(nearTop), 0xff808080u) << "grey above the level";

    player->mixer.values(0) = {65535, 65535};
    Advance(1s);
    EXPECT_EQ(panel().Volume().VolumeLevel, 100);
    EXPECT_EQ(panel().BackBuffer().pixel(nearTop), 0xff00ff00u);

    // A tick without a change leaves the bar alone.
    PanelProbe::DisplayRecord(panel()).RecordUpdates = true;
    PanelProbe::DisplayRecord(panel()).Updates.clear();
    Advance(1s);
    for (const QRect& area : panel().DisplayRecord().Updates)
        EXPECT_FALSE(area.contains(nearTop));
}

// A poll tick that finds nothing moved (the disc stands) draws nothing and brings nothing to
// the screen; one that finds the disc moved brings only parts of the display.
TEST_F(TimerCycleTest, APollTickDrawsOnlyWhatMoved) {
    Build();
    TakeInDisc();
    panel().Command(ControlId::Stop);
    Advance(1s);
    DisplayVariables& record = PanelProbe::DisplayRecord(panel());
    record.RecordUpdates = true;
    record.Updates.clear();
    const uint64_t copies = record.PictureCopies;
    Advance(5s);
    EXPECT_TRUE(record.Updates.empty());
    EXPECT_EQ(record.PictureCopies, copies);

    panel().Command(ControlId::Play);
    Advance(1s);
    record.Updates.clear();
    Advance(1s);
    ASSERT_FALSE(record.Updates.empty());
    for (const QRect& area : record.Updates)
        EXPECT_TRUE(panel().Layout().DisplayRect().contains(area)) << area.x() << "," << area.y();
    EXPECT_LT(record.Updates.size(), 5u); // digits that changed and the progress bar
}

TEST_F(TimerCycleTest, ASecondDiscLoadsTheSettingsAgainButDoesNotPlay) {
    Build();
    TakeInDisc();
    ASSERT_EQ(device().Playing, 1);

    panel().Command(ControlId::Eject); // the door opens
    Advance(1s);
    ExpectState(CycleState::WaitingForDisc);
    EXPECT_FALSE(ButtonsShow(ButtonState::Playing));

    // A change in memory only: the next load brings back what is stored.
    state().ContPlay = 0;
    player->drive->insertDisc(ShortDisc(3));
    panel().Command(ControlId::Eject); // the door closes on the new disc
    player->drive->clearRequestLog();
    Advance(1s);

    ExpectState(CycleState::Polling);
    EXPECT_EQ(state().ContPlay, 1);
    EXPECT_EQ(RecordText(*player, DiscRecord::kCount), "3");
    EXPECT_EQ(device().NumTracks, 3);
    EXPECT_TRUE(ButtonsShow(ButtonState::Stopped));
    EXPECT_EQ(Requests(), std::vector<std::string>{});
    EXPECT_EQ(player->drive->playHead().activity, VirtualDrive::HeadActivity::Stopped);
}

TEST_F(TimerCycleTest, ADoorOpenedWhilePlayingIsNoticedAndClosingItTakesTheDiscBackIn) {
    Build();
    TakeInDisc();

    const std::string record = player->app().Catalogue().CurrentDiscKey();
    player->drive->userOpensDoor();
    Advance(1s);
    ExpectState(CycleState::WaitingForDisc);
    EXPECT_TRUE(ButtonsShow(ButtonState::NoDisc));
    EXPECT_EQ(state().DoorClosed, 0);
    EXPECT_EQ(panel().Cycle().DiscChanged(), 1);

    // The record is read again when the disc comes back: its play list is now 3 1 2.
    {
        auto key = player->store().createKey(record);
        ASSERT_TRUE(key);
        WriteText(*key, DiscRecord::kCount, "3");
        WriteText(*key, DiscRecord::kPlaylist, "2 0 1");
    }
    Advance(3s);
    ExpectState(CycleState::WaitingForDisc);

    player->drive->userClosesDoor();
    Advance(1s);
    ExpectState(CycleState::Polling);
    EXPECT_EQ(state().DoorClosed, 1);
    EXPECT_TRUE(ButtonsShow(ButtonState::Stopped));
    EXPECT_EQ(device().Order, (std::vector<int32_t>{3, 1, 2}));
    // The next poll tick reloads the changed disc once more and is done with it.
    Advance(1s);
    EXPECT_EQ(panel().Cycle().DiscChanged(), 0);
    EXPECT_EQ(device().Order, (std::vector<int32_t>{3, 1, 2}));
}

TEST_F(TimerCycleTest, SwitchAlternatesTheDisplayEverySwitchLengthPlusOneSeconds) {
    Build();
    TakeInDisc();
    state().Switch = 1;
    state().SwitchLength = 5;
    PanelProbe::Cycle(panel()).RestartSwitch();

    std::vector<int> shown;
    for (int second = 0; second < 13; ++second) {
        Advance(1s);
        shown.push_back(state().Display);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1}));

    // A minimised window is not polled, so nothing switches.
    player->frame().showMinimized();
    Advance(1s);
    ExpectState(CycleState::Minimised);
    const int before = state().Display;
    Advance(20s);
    EXPECT_EQ(state().Display, before);
}

TEST_F(TimerCycleTest, AStopTimeIsTestedOnlyWhilePolling) {
    struct Case {
        const char* name;
        bool minimise;
        std::chrono::milliseconds restoreAfter; // from 07:00:01
        bool stoppedBeforeRestore;
        bool stoppedAfterRestore;
    };
    const Case cases[] = {
        {"polled: stops at 07:02", false, 3min, true, true},
        {"minimised past 07:02, restored the same day", true, 5min, false, true},
        // Late is still worth stopping.
        {"minimised into the next day", true, 24h, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        player->time.setLocalTime(1, 7 * 60);
        TakeInDisc();
        state().StopOn = 1;
        state().StopTime = 7 * 60 + 2;
        panel().ScheduleStop();
        if (c.minimise) {
            player->frame().showMinimized();
            Advance(1s);
            ExpectState(CycleState::Minimised);
        }
        Advance(c.restoreAfter);
        EXPECT_EQ(device().Playing == 0, c.stoppedBeforeRestore);

        player->frame().showNormal();
        Advance(2s); // the restore wait, then the first poll tick
        ExpectState(CycleState::Polling);
        EXPECT_EQ(device().Playing == 0, c.stoppedAfterRestore);
        EXPECT_EQ(state().StopOn == 0, c.stoppedAfterRestore);
        if (c.stoppedAfterRestore) {
            EXPECT_TRUE(ButtonsShow(ButtonState::Stopped));
        }
    }
}

TEST_F(TimerCycleTest, TheAlarmTimeRestoresTheWindowAndPlaysTheAlarmTrack) {
    struct Case {
        int32_t alarmTrack;
        const char* played;
    };
    const Case cases[] = {
        {3, "play 3 00:00 to 4 00 fading in over 20000 ms"},
        {20, "play 1 00:00 to 2 00 fading in over 20000 ms"}, // the disc has only 12 tracks
        {0, "play 1 00:00 to 2 00 fading in over 20000 ms"},  // no track was chosen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alarmTrack);
        TestPlayerOptions options;
        options.show = ShowCommand::Normal;
        Build(std::move(options));
        player->time.setLocalTime(7, 7 * 60 + 29, 30); // Sunday 07:29:30
        TakeInDisc();

        // What the alarm dialog leaves behind, then the arming.
        state().AlarmOn = state().AlarmConfirmed = 1;
        state().AlarmTime = 7 * 60 + 30;
        state().AlarmTrackNumber = c.alarmTrack;
        player->settings().SaveSettings();
        panel().ArmAlarm();
        EXPECT_EQ(state().AlarmWeekday, 7);

        Advance(20s);
        ExpectState(CycleState::WaitingForAlarm);
        EXPECT_TRUE(player->frame().isMinimized());

        player->drive->clearRequestLog();
        // At 07:30:00 the alarm restores the window and starts the disc wait, which opens
        // the device again and takes the disc in.
        Advance(10s);
        EXPECT_FALSE(player->frame().isMinimized());
        EXPECT_TRUE(player->frame().isVisible());
        QApplication::processEvents();
        EXPECT_EQ(device().DeviceOpen, 1);
        ExpectState(CycleState::Polling);
        EXPECT_EQ(Requests().back(), c.played);
        EXPECT_TRUE(ButtonsShow(ButtonState::Playing));
        EXPECT_EQ(state().AlarmOn, 0);
        EXPECT_EQ(state().AlarmStartPending, 0);
    }
}

TEST_F(TimerCycleTest, ADeviceHeldByAnotherProgramShowsCdInUseAfterEachPaint) {
    Build();
    device().CloseCD();
    player->drive->faults().deviceInUse = true;

    Advance(1s);
    ExpectState(CycleState::WaitingForDisc);
    EXPECT_EQ(panel().Cycle().DeviceBusyPending(), 0);
    EXPECT_EQ(panel().Title().TitleText(), "CD in use ");
    EXPECT_TRUE(ButtonsShow(ButtonState::NoDisc));

    // Until the next paint it is not shown again.
    state().PlayEnabled = 1;
    Advance(1s);
    EXPECT_EQ(state().PlayEnabled, 1);
    PanelProbe::Cycle(panel()).AskDeviceBusy(); // what a paint does
    Advance(1s);
    EXPECT_EQ(panel().Cycle().DeviceBusyPending(), 0);
    EXPECT_EQ(state().PlayEnabled, 0);
    EXPECT_TRUE(player->prompter.messages().empty())
        << "another program holding the drive is no error";

    // The disc wait opens the device again once the other program lets go.
    player->drive->faults().deviceInUse = false;
    Advance(1s);
    ExpectState(CycleState::Polling);
}

TEST_F(TimerCycleTest, ADeviceThatClosesItselfWhilePolledIsWaitedForAgain) {
    Build();
    TakeInDisc();
    player->drive->faults().modeFails = true;
    Advance(1s);
    ASSERT_EQ(device().DeviceOpen, 0);
    ExpectState(CycleState::WaitingForDisc);
    EXPECT_TRUE(ButtonsShow(ButtonState::NoDisc));
    EXPECT_EQ(player->prompter.messages().size(), 1u);

    player->drive->faults().modeFails = false;
    Advance(1s);
    ExpectState(CycleState::Polling);
    EXPECT_TRUE(ButtonsShow(ButtonState::Stopped));
}

TEST_F(TimerCycleTest, IdleStepsAreTimersThatRunWhileTheirFlagIsSetAndTheAlarmIsOff) {
    Build();
    TakeInDisc();
    const auto running = [this](int id) { return player->time.isTimerRunning(panel(), id); };

    // A title too wide for its area scrolls.
    {
        auto key = player->store().createKey(player->app().Catalogue().CurrentDiscKey());
        ASSERT_TRUE(key);
        WriteText(*key, "0", std::string(80, 'W'));
    }
    panel().Command(MenuId::DisplayTrackTimes);
    ASSERT_EQ(panel().Title().TitleScrollOn(), 1);
    EXPECT_TRUE(running(PanelTimer::TitleScroll));
    Advance(700ms);
    EXPECT_TRUE(running(PanelTimer::TitleScroll));

    // While the alarm is on there are no idle steps at all.
    state().AlarmOn = 1;
    Advance(70ms);
    EXPECT_FALSE(running(PanelTimer::TitleScroll));
    state().AlarmOn = 0;
    panel().UpdateIdleSteps();
    EXPECT_TRUE(running(PanelTimer::TitleScroll));

    panel().Command(MenuId::DisplayTrackTimes); // back to the digits
    Advance(70ms);
    EXPECT_FALSE(running(PanelTimer::TitleScroll));

    // A first digit of a track number blinks the progress bar until the number plays.
    panel().Command(ControlId::TrackOne);
    EXPECT_TRUE(running(PanelTimer::ProgressBlink));
    Advance(2500ms);
    EXPECT_EQ(panel().Entry().DigitBlink(), 0);
    Advance(200ms);
    EXPECT_FALSE(running(PanelTimer::ProgressBlink));
    ExpectState(CycleState::Polling);
}

} // namespace
