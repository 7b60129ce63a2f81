#include "support/virtual_time.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Records each tick as (id, virtual moment) and runs an optional action per tick.
struct Recorder : TimerTarget {
    explicit Recorder(VirtualTime& t) : time(t) {}
    void timerFired(int id) override {
        ticks.emplace_back(id, time.monotonic().count());
        if (onTick)
            onTick(id);
    }
    VirtualTime& time;
    std::vector<std::pair<int, long long>> ticks;
    std::function<void(int)> onTick;
};

using Ticks = std::vector<std::pair<int, long long>>;

} // namespace

TEST(VirtualTime, FiresDueTimersInOrderAtTheirExactMoments) {
    VirtualTime time;
    Recorder a(time), b(time);
    time.startTimer(a, 1, 300ms);
    time.startTimer(b, 2, 200ms);
    time.startTimer(a, 3, 300ms); // same due time as id 1: fires after it
    time.advance(650ms);
    EXPECT_EQ(a.ticks, (Ticks{{1, 300}, {3, 300}, {1, 600}, {3, 600}}));
    EXPECT_EQ(b.ticks, (Ticks{{2, 200}, {2, 400}, {2, 600}}));
    EXPECT_EQ(time.monotonic(), 650ms);

    // A restart puts the next tick a whole period from now.
    time.startTimer(b, 2, 100ms);
    b.ticks.clear();
    time.advance(100ms);
    EXPECT_EQ(b.ticks, (Ticks{{2, 750}}));
    EXPECT_EQ(time.runningCount(a, {1, 2, 3}), 2);
    time.killAllTimers(a);
    EXPECT_FALSE(time.isTimerRunning(a, 1));
    EXPECT_TRUE(time.isTimerRunning(b, 2));
}

TEST(VirtualTime, HandlersStartAndKillTimersDuringATick) {
    VirtualTime time;
    Recorder r(time);
    r.onTick = [&](int id) {
        if (id == 1) {
            time.killTimer(r, 1);        // one-shot
            time.killTimer(r, 2);        // a timer due at the same moment never fires
            time.startTimer(r, 3, 50ms); // takes effect within this advance()
        } else if (id == 3 && r.ticks.size() == 3) {
            time.startTimer(r, 3, 500ms); // restarts itself with a longer period
        }
    };
    time.startTimer(r, 1, 100ms);
    time.startTimer(r, 2, 100ms);
    time.advance(1000ms);
    EXPECT_EQ(r.ticks, (Ticks{{1, 100}, {3, 150}, {3, 200}, {3, 700}}));
    EXPECT_FALSE(time.isTimerRunning(r, 1));
    EXPECT_FALSE(time.isTimerRunning(r, 2));
}

TEST(VirtualTime, WallClockMovesWithTimeAndWrapsDaysAndWeeks) {
    VirtualTime time;
    EXPECT_EQ(time.localTime().weekday, 1);
    EXPECT_EQ(time.localTime().minuteOfDay, 0);

    time.advance(90s + 500ms);
    EXPECT_EQ(time.localTime().minuteOfDay, 1);
    EXPECT_EQ(time.localTime().second, 30);

    time.setLocalTime(7, 23 * 60 + 59, 58); // Sunday 11:59:58 PM
    EXPECT_EQ(time.monotonic(), 90500ms);   // untouched
    time.advance(2s);
    LocalTime t = time.localTime();
    EXPECT_EQ(t.weekday, 1);
    EXPECT_EQ(t.minuteOfDay, 0);
    EXPECT_EQ(t.second, 0);

    time.setLocalTime(3, 12 * 60);
    time.advance(std::chrono::hours{24 * 8}); // eight days later: Thursday
    t = time.localTime();
    EXPECT_EQ(t.weekday, 4);
    EXPECT_EQ(t.minuteOfDay, 12 * 60);
    EXPECT_EQ(t.date, QDate(2026, 1, 7).addDays(8));
}

TEST(VirtualTime, WallClockFollowsTheZonesSummerTime) {
    VirtualTime time;
    time.setTimeZone(QTimeZone("Europe/Berlin"));
    // 2026's change to summer time: 02:00 on Sunday 29 March becomes 03:00.
    time.setLocalDateTime(QDate(2026, 3, 29), 1 * 60 + 59, 59);
    time.advance(1s);
    LocalTime t = time.localTime();
    EXPECT_EQ(t.date, QDate(2026, 3, 29));
    EXPECT_EQ(t.weekday, 7);
    EXPECT_EQ(t.minuteOfDay, 3 * 60);
    EXPECT_EQ(t.second, 0);

    // And back on Sunday 25 October: 03:00 becomes 02:00 again, so 02:30 comes twice.
    time.setLocalDateTime(QDate(2026, 10, 25), 1 * 60 + 30);
    for (const int expected : {2 * 60 + 30, 2 * 60 + 30, 3 * 60 + 30}) {
        time.advance(std::chrono::hours{1});
        EXPECT_EQ(time.localTime().minuteOfDay, expected);
    }
}
