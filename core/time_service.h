#pragma once

#include <QDate>

#include <chrono>

// Receives the ticks of the timers it started. Called on the GUI thread, from the event loop
// (never from inside startTimer or killTimer).
class TimerTarget {
public:
    virtual void timerFired(int id) = 0;

protected:
    ~TimerTarget() = default;
};

// The local wall clock as the user reads it: the zone's summer time included, and set back
// or forward whenever the user or the network sets the clock.
struct LocalTime {
    int minuteOfDay = 0; // 0 = 12:00 AM … 1439 = 11:59 PM
    int second = 0;      // 0 … 59
    int weekday = 1;     // 1 = Monday … 7 = Sunday
    QDate date;          // the local date; its dayOfWeek() is weekday
};

// Timers and the clock: every period, every "now" and every weekday of the logic comes from
// here, so tests can run the program in virtual time. GUI thread only.
class TimeService {
public:
    virtual ~TimeService() = default;

    // Starts timer `id` of `owner`, firing every `period` until killed. Starting a running
    // timer restarts it with the new period (the first tick is a whole period away).
    virtual void startTimer(TimerTarget& owner, int id, std::chrono::milliseconds period) = 0;
    // Stops the timer; a timer that is not running is ignored.
    virtual void killTimer(TimerTarget& owner, int id) = 0;
    virtual bool isTimerRunning(const TimerTarget& owner, int id) const = 0;
    // Stops every timer of `owner`; an owner calls this before it goes away.
    virtual void killAllTimers(TimerTarget& owner) = 0;

    virtual LocalTime localTime() const = 0;
    // Monotonic time since an arbitrary origin, for positions and durations.
    virtual std::chrono::milliseconds monotonic() const = 0;
};
