/*
 * Simulates a monotonic clock, periodic timers and a wall clock for tests. now_ moves only in
 * advance(), which jumps from one due time to the next and calls each timer's owner. The wall
 * clock is now_ plus an offset, so setting it leaves the timers' due times alone.
 */
#include "support/virtual_time.h"

#include <algorithm>

using std::chrono::milliseconds;

#include <QDateTime>

namespace {

const QDate kFirstMonday(2026, 1, 5);

} // namespace

VirtualTime::VirtualTime() : zone_(QTimeZone::utc()) {
    setLocalDateTime(kFirstMonday, 0);
}

void VirtualTime::advance(milliseconds span) {
    const milliseconds target = now_ + std::max(span, milliseconds{0});
    for (;;) {
        // Looked up afresh on every tick: the previous handler may have changed the set.
        auto next =
            std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
                return a.due != b.due ? a.due < b.due : a.serial < b.serial;
            });
        if (next == timers_.end() || next->due > target)
            break;
        now_ = next->due;
        // Re-arm and copy before the call, since the handler may change timers_ and invalidate
        // next. Counting from the due time keeps the rhythm: a 400 ms timer started at 0 fires at
        // 400 and 800 during advance(1000), and is next due at 1200.
        next->due += next->period;
        TimerTarget* owner = next->owner;
        const int id = next->id;
        owner->timerFired(id);
    }
    now_ = target;
}

void VirtualTime::setLocalTime(int weekday, int minuteOfDay, int second) {
    setLocalDateTime(kFirstMonday.addDays(weekday - 1), minuteOfDay, second);
}

void VirtualTime::setLocalDateTime(QDate date, int minuteOfDay, int second) {
    const QDateTime wanted(date, QTime(minuteOfDay / 60, minuteOfDay % 60, second), zone_);
    // Only the offset absorbs the change. minuteOfDay runs from 0 to 1439; 495 means 08:15.
    epochOffset_ = milliseconds{wanted.toMSecsSinceEpoch()} - now_;
}

void VirtualTime::setTimeZone(const QTimeZone& zone) {
    zone_ = zone;
}

int VirtualTime::runningCount(const TimerTarget& owner, const std::vector<int>& ids) const {
    return static_cast<int>(
        std::count_if(ids.begin(), ids.end(), [&](int id) { return isTimerRunning(owner, id); }));
}

void VirtualTime::startTimer(TimerTarget& owner, int id, milliseconds period) {
    // An owner has at most one timer per id; starting it again replaces it, with a full new period
    // and a later place among ties.
    killTimer(owner, id);
    // A zero period would fire forever within one advance(); a millisecond is the finest tick.
    const milliseconds step = std::max(period, milliseconds{1});
    timers_.push_back(Timer{&owner, id, step, now_ + step, nextSerial_++});
}

void VirtualTime::killTimer(TimerTarget& owner, int id) {
    std::erase_if(timers_, [&](const Timer& t) { return t.owner == &owner && t.id == id; });
}

bool VirtualTime::isTimerRunning(const TimerTarget& owner, int id) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.owner == &owner && t.id == id; });
}

// Timers hold a bare pointer to their owner, so its timers must be gone before it is destroyed, or
// advance() would call through a dangling pointer.
void VirtualTime::killAllTimers(TimerTarget& owner) {
    std::erase_if(timers_, [&](const Timer& t) { return t.owner == &owner; });
}

LocalTime VirtualTime::localTime() const {
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch((now_ + epochOffset_).count(), zone_);
    const QTime time = wall.time();
    return LocalTime{time.hour() * 60 + time.minute(), time.second(), wall.date().dayOfWeek(),
                     wall.date()};
}

milliseconds VirtualTime::monotonic() const {
    return now_;
}
