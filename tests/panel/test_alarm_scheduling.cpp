// The alarm as the panel runs it, in virtual time on the virtual drive: arming from the menu
// and the dialog, the night's wait, the alarm track, a late or missed alarm, the stop time.

#include "timer_cycle_rig.h"

#include "alarm/alarm_dialog.h"
#include "alarm/alarm_ids.h"
#include "catalogue/disc_record.h"
#include "catalogue/store_port.h"
#include "panel/command_menu.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

using namespace std::chrono_literals;

constexpr const char* kFaded = " fading in over 20000 ms";

class AlarmSchedulingTest : public TimerCycleTest {
protected:
    // Builds a shown player, sets the clock, and takes the disc in (one second later).
    void Start(QDate date, int minuteOfDay, TestPlayerOptions options = {},
               const QTimeZone& zone = QTimeZone::utc()) {
        options.show = ShowCommand::Normal;
        // Saved to the store as the program does, so the next disc's load finds it there.
        if (!options.saveSettings)
            options.saveSettings = [this](TPlayerState&) { player->settings().SaveSettings(); };
        Build(std::move(options));
        player->time.setTimeZone(zone);
        player->time.setLocalDateTime(date, minuteOfDay);
        TakeInDisc();
    }

    // Runs `act` on the alarm dialog once the command has opened it; the dialog is closed
    // afterwards if `act` left it open.
    static void WhenDialogOpens(std::function<void(TAlarm&)> act) {
        QTimer::singleShot(0, [act] {
            TAlarm* dialog = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* alarm = qobject_cast<TAlarm*>(window); alarm && alarm->isVisible())
                    dialog = alarm;
            }
            if (!dialog) {
                ADD_FAILURE() << "the alarm dialog did not open";
                return;
            }
            act(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    static void Press(TAlarm& dialog, int id) {
        qobject_cast<QAbstractButton*>(dialog.control(id))->click();
    }
    static void Type(TAlarm& dialog, const char* text) {
        auto* box = qobject_cast<QLineEdit*>(dialog.control(AlarmId::TimeEdit));
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(text));
    }

    // Switches the alarm on in the dialog for `time`, with the track of that number.
    void SetUpAlarmInDialog(const char* time, int track) {
        WhenDialogOpens([time, track](TAlarm& dialog) {
            Press(dialog, AlarmId::AlarmOn);
            Type(dialog, time);
            qobject_cast<QComboBox*>(dialog.control(AlarmId::TrackList))
                ->setCurrentIndex(track - 1);
            Press(dialog, AlarmId::Ok);
        });
        panel().Command(MenuId::SetupAlarm);
    }

    // Advances a second at a time until the wall clock reads `minuteOfDay`:`second`.
    void AdvanceUntil(int minuteOfDay, int second) {
        for (int guard = 0; guard < 3 * 24 * 3600; ++guard) {
            const LocalTime now = player->time.localTime();
            if (now.minuteOfDay == minuteOfDay && now.second == second)
                return;
            Advance(1s);
        }
        FAIL() << "the clock never read that time";
    }

    bool Played() {
        return std::any_of(player->drive->requestLog().begin(), player->drive->requestLog().end(),
                           [](const std::string& r) { return r.rfind("play ", 0) == 0; });
    }

    // The menu's greying and check mark as the command menu shows them now.
    std::pair<bool, bool> MenuItemState(int id) {
        auto menu = BuildCommandMenu(CommandMenuResource(), state(), device(), nullptr);
        for (QAction* action : menu->findChildren<QAction*>()) {
            if (action->data().toInt() == id)
                return {action->isEnabled(), action->isChecked()};
        }
        ADD_FAILURE() << "no menu item " << id;
        return {};
    }

    QString TitleLine() { return panel().TitleLine()->text(); }
};

const QDate kMonday(2026, 1, 12);
const QDate kSunday(2026, 1, 11);

TEST_F(AlarmSchedulingTest, AWholeNightMinimisedWakesWithTheChosenTrackRisingFromSilence) {
    struct Case {
        const char* name;
        QTimeZone zone;
        QDate saturday;
        std::chrono::seconds night; // from arming at 23:58:01 to 07:29:59 on the clock
    };
    const Case cases[] = {
        {"a plain night", QTimeZone::utc(), QDate(2026, 1, 10), 7h + 31min + 58s},
        // The clock goes from 02:00 to 03:00: the night is an hour shorter.
        {"into summer time", QTimeZone("Europe/Berlin"), QDate(2026, 3, 28), 6h + 31min + 58s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.saturday, 23 * 60 + 58, {}, c.zone);
        ASSERT_TRUE(device().Playing); // the first disc plays on start
        SetUpAlarmInDialog("07:30 am", 3);
        EXPECT_EQ(state().AlarmTime, 450u);
        EXPECT_EQ(state().AlarmWeekday, 7);
        ExpectState(CycleState::WaitingForAlarm);
        EXPECT_TRUE(player->frame().isMinimized());
        EXPECT_EQ(device().DeviceOpen, 0);

        player->drive->clearRequestLog();
        const auto armed = player->time.monotonic();
        AdvanceUntil(7 * 60 + 29, 59);
        EXPECT_EQ(player->time.monotonic() - armed, c.night);
        EXPECT_FALSE(Played());
        EXPECT_TRUE(player->drive->requestLog().empty()) << "the drive was left alone";
        ExpectState(CycleState::WaitingForAlarm);
        EXPECT_EQ(device().DeviceOpen, 0);
        EXPECT_TRUE(player->frame().isMinimized());

        // 07:30:01: the window is restored and the disc wait opens the device again (a paint
        // never does).
        Advance(2s);
        EXPECT_FALSE(player->frame().isMinimized());
        QApplication::processEvents();
        Advance(1s);
        ASSERT_FALSE(Requests().empty());
        EXPECT_EQ(Requests().back(), std::string("play 3 00:00 to 4 00") + kFaded);
        EXPECT_TRUE(ButtonsShow(ButtonState::Playing));
        EXPECT_EQ(state().AlarmOn, 0);
    }
}

TEST_F(AlarmSchedulingTest, ArmingFindsTheDayAndTheTickRingsAtTheFirstSecondOfTheMinute) {
    struct Case {
        int armedAt;
        int weekday;
        std::chrono::seconds untilRing; // from arming
    };
    const Case cases[] = {
        {7 * 60 + 30, 7, 1s},         // today: the next tick
        {7 * 60 + 31, 1, 24h - 1min}, // passed: Sunday is followed by Monday
        {7 * 60 + 29, 7, 1min},       // the tick at 07:30:00
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.armedAt);
        Start(kSunday, c.armedAt);
        // The clock stands one second past the minute: set it back to the minute's start.
        player->time.setLocalDateTime(kSunday, c.armedAt);
        state().AlarmTime = 450;
        panel().ToggleAlarm(); // and Yes
        EXPECT_EQ(state().AlarmWeekday, c.weekday);
        ExpectState(CycleState::WaitingForAlarm);
        Advance(c.untilRing - 1ms);
        ExpectState(CycleState::WaitingForAlarm);
        Advance(1ms);
        ExpectState(CycleState::WaitingForDisc);
    }
}

TEST_F(AlarmSchedulingTest, TheQuestionNamesTheAlarmTimeInTwelveHourForm) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "12:00 AM"},   {59, "12:59 AM"},  {60, "01:00 AM"},
        {720, "12:00 PM"}, {721, "12:01 PM"}, {1439, "11:59 PM"},
    };
    Start(kMonday, 8 * 60);
    for (const auto& [time, text] : cases) {
        SCOPED_TRACE(text);
        player->prompter.clearShown();
        player->prompter.queueChoices({PromptAnswer::Cancel});
        state().AlarmTime = time;
        panel().ToggleAlarm();
        ASSERT_EQ(player->prompter.questions().size(), 1u);
        EXPECT_EQ(player->prompter.questions()[0].text,
                  QStringLiteral("Is %1 the correct alarm setting?").arg(QLatin1String(text)));
        EXPECT_EQ(player->prompter.questions()[0].caption, QStringLiteral("Alarm Setting"));
        EXPECT_EQ(state().AlarmOn, 0);
        ExpectState(CycleState::Polling);
    }
}

TEST_F(AlarmSchedulingTest, NoToTheQuestionOpensTheDialogWithAlarmOnChosen) {
    Start(kMonday, 8 * 60);
    player->prompter.queueChoices({PromptAnswer::No});
    bool shownOn = false;
    WhenDialogOpens([&shownOn](TAlarm& dialog) {
        shownOn = qobject_cast<QRadioButton*>(dialog.control(AlarmId::AlarmOn))->isChecked();
        Press(dialog, AlarmId::Cancel);
    });
    panel().ToggleAlarm();
    EXPECT_TRUE(shownOn);
    // Cancelled: nothing armed, though the alarm is now on, and stored so.
    ExpectState(CycleState::Polling);
    EXPECT_EQ(state().AlarmOn, 1);
    EXPECT_EQ(state().AlarmStartPending, 0);
    auto key = player->store().openKey(std::string(DiscRecord::kSpindloKey) + "\\Settings");
    ASSERT_TRUE(key);
    uint8_t stored = 0;
    ASSERT_TRUE(key->readValue("AlarmOn", &stored, 1));
    EXPECT_EQ(stored, 1);
}

TEST_F(AlarmSchedulingTest, ArmingWhilePlayingStopsTheMusicAndClosesTheDevice) {
    Start(kMonday, 6 * 60);
    ASSERT_TRUE(device().Playing);
    EXPECT_EQ(MenuItemState(MenuId::SetupAlarm).first, true);
    player->drive->clearRequestLog();
    state().AlarmTime = 7 * 60;
    panel().ToggleAlarm();
    EXPECT_EQ(player->drive->requestLog(), (std::vector<std::string>{"stop", "close"}));
    EXPECT_EQ(device().DeviceOpen, 0);
    EXPECT_EQ(device().Playing, 0);
    EXPECT_TRUE(ButtonsShow(ButtonState::NoDisc));
    EXPECT_TRUE(player->frame().isMinimized());
    ExpectState(CycleState::WaitingForAlarm);
    // With the device closed both alarm items are greyed; the check mark shows it is on.
    EXPECT_EQ(MenuItemState(MenuId::SetupAlarm), std::make_pair(false, false));
    EXPECT_EQ(MenuItemState(MenuId::AlarmOn), std::make_pair(false, true));
}

TEST_F(AlarmSchedulingTest, TheAlarmPlaysItsTrackOrTrackOneOnAShorterDisc) {
    const std::pair<int, const char*> cases[] = {
        {10, "play 10 00:00 to end"},
        {12, "play 1 00:00 to 2 00"},
    };
    for (const auto& [track, played] : cases) {
        SCOPED_TRACE(track);
        TestPlayerOptions options;
        options.disc = ShortDisc(10);
        Start(kMonday, 7 * 60 + 29, std::move(options));
        state().AlarmTime = 7 * 60 + 30;
        state().AlarmTrackNumber = track;
        panel().ToggleAlarm();
        player->drive->clearRequestLog();
        Advance(1min);
        QApplication::processEvents();
        Advance(1s);
        ASSERT_FALSE(Requests().empty());
        EXPECT_EQ(Requests().back(), played + std::string(kFaded));
    }
}

TEST_F(AlarmSchedulingTest, ALateTickStillRingsAndOneLaterThanAnHourTellsOfTheMissedAlarm) {
    struct Case {
        const char* name;
        QDate date;
        int minuteOfDay;
        bool rings;
    };
    const Case cases[] = {
        {"the clock jumps 20 minutes past the time", kMonday, 7 * 60 + 50, true},
        {"the machine slept for two days", kMonday.addDays(2), 7 * 60 + 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(kMonday, 7 * 60);
        state().AlarmTime = 7 * 60 + 30;
        panel().ToggleAlarm();
        player->drive->clearRequestLog();
        player->time.setLocalDateTime(c.date, c.minuteOfDay);
        Advance(1s);
        ExpectState(CycleState::WaitingForDisc);
        EXPECT_EQ(player->frame().isMinimized(), !c.rings);
        player->frame().showNormal();
        QApplication::processEvents();
        Advance(2s);
        ExpectState(CycleState::Polling);
        EXPECT_EQ(Played(), c.rings);
        EXPECT_EQ(state().AlarmOn, 0);
        EXPECT_EQ(state().AlarmStartPending, 0);
        if (c.rings) {
            EXPECT_TRUE(player->notifier.notices.empty());
            continue;
        }
        // Told once, without a box, and still on the title line after the disc came back.
        const QString news = QStringLiteral("Alarm missed at 07:30 AM");
        ASSERT_EQ(player->notifier.notices.size(), 1u);
        EXPECT_EQ(player->notifier.notices[0].summary, news);
        EXPECT_EQ(TitleLine(), news);
        EXPECT_TRUE(player->prompter.messages().empty());
        Advance(1h);
        EXPECT_EQ(player->notifier.notices.size(), 1u);
    }
}

TEST_F(AlarmSchedulingTest, SwitchingTheArmedAlarmOffForgetsItsTrack) {
    for (const bool fromDialog : {false, true}) {
        SCOPED_TRACE(fromDialog ? "OK with Alarm Off" : "Alarm On from the menu");
        Start(kMonday, 7 * 60);
        state().AlarmTime = 7 * 60 + 30;
        panel().ToggleAlarm();
        ExpectState(CycleState::WaitingForAlarm);
        if (fromDialog) {
            WhenDialogOpens([](TAlarm& dialog) {
                Press(dialog, AlarmId::AlarmOff);
                Press(dialog, AlarmId::Ok);
            });
            panel().Command(MenuId::SetupAlarm);
        } else {
            panel().ToggleAlarm();
        }
        ExpectState(CycleState::WaitingForDisc);
        EXPECT_EQ(state().AlarmOn, 0);
        EXPECT_EQ(state().AlarmStartPending, 0);
        // The disc comes back without its alarm track, and the time passes quietly.
        player->frame().showNormal();
        QApplication::processEvents();
        player->drive->clearRequestLog();
        Advance(1h);
        ExpectState(CycleState::Polling);
        EXPECT_FALSE(Played());
    }
}

TEST_F(AlarmSchedulingTest, TheStopTimeAloneStopsAPlayingDisc) {
    Start(kMonday, 7 * 60);
    ASSERT_TRUE(device().Playing);
    WhenDialogOpens([](TAlarm& dialog) {
        Press(dialog, AlarmId::StopCd);
        Press(dialog, AlarmId::SetStopTime);
        Type(dialog, "07:02 AM");
        Press(dialog, AlarmId::Ok);
    });
    panel().Command(MenuId::SetupAlarm);
    EXPECT_EQ(state().StopTime, 422u);
    EXPECT_EQ(state().StopOn, 1);
    EXPECT_EQ(state().StopWeekday, 1);
    ExpectState(CycleState::Polling);

    AdvanceUntil(7 * 60 + 1, 59);
    EXPECT_TRUE(device().Playing);
    Advance(2s);
    EXPECT_FALSE(device().Playing);
    EXPECT_EQ(state().StopOn, 0);
    EXPECT_TRUE(ButtonsShow(ButtonState::Stopped));
}

TEST_F(AlarmSchedulingTest, AStoredAlarmOnArmsNothingAtTheNextRun) {
    for (const bool playOnStart : {false, true}) {
        SCOPED_TRACE(playOnStart ? "PlayOnStart" : "no PlayOnStart");
        TestPlayerOptions options;
        options.loadSettings = [playOnStart](TPlayerState& s) {
            s.AlarmOn = 1;
            s.AlarmTime = 7 * 60 + 1;
            s.PlayOnStart = playOnStart ? 1 : 0;
        };
        Start(kMonday, 7 * 60, std::move(options));
        Advance(5min);
        ExpectState(CycleState::Polling);
        EXPECT_EQ(state().AlarmStartPending, 0);
        // The first disc's own start switches the alarm off.
        EXPECT_EQ(state().AlarmOn, playOnStart ? 0 : 1);
        EXPECT_EQ(MenuItemState(MenuId::AlarmOn), std::make_pair(true, !playOnStart));
        if (!playOnStart) {
            // Choosing the checked item switches it off; the disc goes on being followed.
            panel().ToggleAlarm();
            EXPECT_EQ(state().AlarmOn, 0);
            ExpectState(CycleState::Polling);
            EXPECT_TRUE(player->prompter.questions().empty());
        }
    }
}

} // namespace
