#include "support/virtual_time.h"

#include <algorithm>

using std::chrono::milliseconds;

namespace {

constexpr milliseconds kDay{24LL * 60 * 60 * 1000};
constexpr milliseconds kWeek = 7 * kDay;

milliseconds wrapWeek(milliseconds t) {
    milliseconds r = t % kWeek;
    return r < milliseconds{0} ? r + kWeek : r;
}

} // namespace

VirtualTime::VirtualTime() = default;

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
        next->due += next->period;
        TimerTarget* owner = next->owner;
        const int id = next->id;
        owner->timerFired(id);
    }
    now_ = target;
}

void VirtualTime::setLocalTime(int weekday, int minuteOfDay, int second) {
    const milliseconds wanted =
        (weekday - 1) * kDay + std::chrono::minutes{minuteOfDay} + std::chrono::seconds{second};
    wallOffset_ = wrapWeek(wanted - now_);
}

int VirtualTime::runningCount(const TimerTarget& owner, const std::vector<int>& ids) const {
    return static_cast<int>(
        std::count_if(ids.begin(), ids.end(), [&](int id) { return isTimerRunning(owner, id); }));
}

void VirtualTime::startTimer(TimerTarget& owner, int id, milliseconds period) {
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

void VirtualTime::killAllTimers(TimerTarget& owner) {
    std::erase_if(timers_, [&](const Timer& t) { return t.owner == &owner; });
}

LocalTime VirtualTime::localTime() const {
    const long long ms = wrapWeek(now_ + wallOffset_).count();
    const long long secondOfWeek = ms / 1000;
    LocalTime t;
    t.weekday = static_cast<int>(secondOfWeek / 86400) + 1;
    t.minuteOfDay = static_cast<int>(secondOfWeek % 86400 / 60);
    t.second = static_cast<int>(secondOfWeek % 60);
    return t;
}

milliseconds VirtualTime::monotonic() const {
    return now_;
}
