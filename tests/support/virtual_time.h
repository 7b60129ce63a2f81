#pragma once

#include "core/time_service.h"

#include <QDate>
#include <QTimeZone>

#include <chrono>
#include <cstdint>
#include <vector>

// A TimeService whose time moves only when a test says so. advance() fires every timer that
// falls due on the way, in order of due time (ties in order of starting), each at its exact
// virtual moment; a handler may start and kill timers, and they take effect at once.
//
// The wall clock is an instant that moves with virtual time, read as local time in a zone
// (UTC unless set), so a zone with summer time skips or repeats the hour of its change.
class VirtualTime final : public TimeService {
public:
    // Starts on Monday 5 January 2026 at 00:00:00, in UTC.
    VirtualTime();

    void advance(std::chrono::milliseconds span);
    // Sets the wall clock to that weekday (1 = Monday … 7 = Sunday) of the week of 5 January
    // 2026; monotonic time is not touched.
    void setLocalTime(int weekday, int minuteOfDay, int second = 0);
    // Sets the wall clock to a local date and time (a time the zone skips is read as the
    // zone does, past the gap), as a user or the network sets the clock.
    void setLocalDateTime(QDate date, int minuteOfDay, int second = 0);
    // The zone the wall clock is read in; the instant stays, so set the zone first.
    void setTimeZone(const QTimeZone& zone);

    // The number of running timers of owner among the ids given (for invariant checks).
    int runningCount(const TimerTarget& owner, const std::vector<int>& ids) const;

    void startTimer(TimerTarget& owner, int id, std::chrono::milliseconds period) override;
    void killTimer(TimerTarget& owner, int id) override;
    bool isTimerRunning(const TimerTarget& owner, int id) const override;
    void killAllTimers(TimerTarget& owner) override;
    LocalTime localTime() const override;
    std::chrono::milliseconds monotonic() const override;

private:
    struct Timer {
        TimerTarget* owner;
        int id;
        std::chrono::milliseconds period;
        std::chrono::milliseconds due;
        uint64_t serial;
    };
    std::vector<Timer> timers_;
    std::chrono::milliseconds now_{0};
    // The wall clock's instant, in milliseconds since the epoch, is now_ + epochOffset_.
    std::chrono::milliseconds epochOffset_{0};
    QTimeZone zone_;
    uint64_t nextSerial_ = 0;
};
