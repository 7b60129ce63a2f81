// A long seeded run of random user actions: after every tick exactly one of the five state
// timers runs, and it is the timer of the state the cycle says it is in.

#include "timer_cycle_rig.h"

#include <QTest>

#include <algorithm>
#include <random>
#include <set>

namespace {

using namespace std::chrono_literals;

constexpr int kActions = 1500;

TEST_F(TimerCycleTest, ExactlyOneStateTimerRunsAfterEveryTickOfARandomRun) {
    Build();
    const int clickable[] = {
        ControlId::Stop,           ControlId::Play,         ControlId::Pause,
        ControlId::Eject,          ControlId::SkipBack,     ControlId::SkipAhead,
        ControlId::TrackOne,       ControlId::TrackOne + 1, ControlId::TrackZero,
        MenuId::DisplayTrackTimes, MenuId::Switch,
    };
    std::mt19937 random(20240611);
    const auto pick = [&random](int n) {
        return std::uniform_int_distribution<int>(0, n - 1)(random);
    };
    TDrawButton* held = nullptr;
    std::set<CycleState> visited;

    for (int action = 0; action < kActions; ++action) {
        const int what = pick(100);
        if (what < 35) {
            panel().Command(clickable[pick(std::size(clickable))]);
        } else if (what < 45) {
            if (player->drive->disc() != nullptr)
                player->drive->userOpensDoor();
            else
                player->drive->userClosesDoor();
        } else if (what < 60) {
            if (held != nullptr) {
                QTest::mouseRelease(held, Qt::LeftButton);
                held = nullptr;
            } else {
                held =
                    pick(2) ? panel().Buttons().SeekAheadButton : panel().Buttons().SeekBackButton;
                QTest::mousePress(held, Qt::LeftButton);
            }
        } else if (what < 70) {
            if (player->frame().isMinimized())
                player->frame().showNormal();
            else
                player->frame().showMinimized();
        } else if (what < 72) {
            // Armed for the next minute.
            const LocalTime now = player->time.localTime();
            state().AlarmOn = state().AlarmConfirmed = 1;
            state().AlarmTime = static_cast<uint32_t>(std::min(now.minuteOfDay + 1, 1439));
            panel().ArmAlarm();
        } else if (what < 75) {
            // Whatever would draw the number buttons asks for the track count.
            device().GetTrackCount();
        }
        // Then time passes, a millisecond at a time, so every tick is checked on its own.
        const int span = 1 + pick(2500);
        for (int ms = 0; ms < span; ++ms) {
            Advance(1ms);
            visited.insert(panel().CurrentCycleState());
            int running = 0;
            for (const auto& [state, id] : kStateTimers)
                running += player->time.isTimerRunning(panel(), id) ? 1 : 0;
            ASSERT_EQ(running, 1) << "after action " << action;
            ASSERT_TRUE(player->time.isTimerRunning(panel(), TimerOf(panel().CurrentCycleState())))
                << "after action " << action;
        }
    }
    // The run went through every state.
    EXPECT_EQ(visited.size(), 5u);
}

} // namespace
