#pragma once

#include "core/time_service.h"

#include <chrono>
#include <cstdint>
#include <vector>

// A TimeService whose time moves only when a test says so. advance() fires every timer that
// falls due on the way, in order of due time (ties in order of starting), each at its exact
// virtual moment; a handler may start and kill timers, and they take effect at once.
class VirtualTime final : public TimeService {
public:
    // Starts on Monday at 00:00:00.
    VirtualTime();

    void advance(std::chrono::milliseconds span);
    // Sets the wall clock (weekday 1 = Monday … 7 = Sunday); monotonic time is not touched.
    void setLocalTime(int weekday, int minuteOfDay, int second = 0);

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
    std::chrono::milliseconds wallOffset_{0}; // wall clock = now_ + wallOffset_ within a week
    uint64_t nextSerial_ = 0;
};
