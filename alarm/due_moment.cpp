/*
 * Picks the next date for a time of day, then measures the local clock against it to decide
 * whether to wait, ring or give up.
 */
#include "alarm/due_moment.h"

namespace {

constexpr int64_t kMinutesPerDay = 24 * 60;

} // namespace

DueMoment NextDueMoment(const LocalTime& now, uint32_t time) {
    // A stored time beyond the day (a damaged store) is taken within the day.
    const int minute = static_cast<int>(time % kMinutesPerDay);
    const bool passed = now.minuteOfDay > minute;
    return DueMoment{passed ? now.date.addDays(1) : now.date, minute};
}

int64_t SecondsPast(const LocalTime& now, const DueMoment& due) {
    // Due 23:50, now 00:10:05 the next day: 1440 + (10 - 1430) = 20 minutes, so 1205 seconds.
    const int64_t minutes =
        due.date.daysTo(now.date) * kMinutesPerDay + (now.minuteOfDay - due.minuteOfDay);
    return minutes * 60 + now.second;
}

AlarmCheck CheckAlarm(const LocalTime& now, const DueMoment& due) {
    const int64_t past = SecondsPast(now, due);
    if (past < 0)
        return AlarmCheck::Waiting;
    return past > kAlarmGraceSeconds ? AlarmCheck::Missed : AlarmCheck::Due;
}
