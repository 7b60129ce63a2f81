#pragma once

#include "core/time_service.h"

#include <QDate>

#include <cstdint>

// A moment on the local wall clock at which the alarm or the stop is due: a local date and a
// time of day. It is compared with the local clock at each tick, never turned into a count of
// seconds ahead, so summer time and a clock the user sets are followed as the user reads them.
struct DueMoment {
    QDate date;
    int minuteOfDay = 0;

    // 1 = Monday … 7 = Sunday.
    int weekday() const { return date.dayOfWeek(); }
    bool operator==(const DueMoment&) const = default;
};

// The next occurrence of `time` (minutes after midnight): today, unless the time of day has
// already passed (the minute itself counts as not passed), then tomorrow.
DueMoment NextDueMoment(const LocalTime& now, uint32_t time);

// How far the local clock is past `due`, in seconds; negative while it is still ahead.
int64_t SecondsPast(const LocalTime& now, const DueMoment& due);

// What an alarm tick makes of the clock.
enum class AlarmCheck {
    Waiting, // not due yet
    Due,     // due, and at most kAlarmGrace late: ring
    Missed,  // the first look came later than that: the machine slept, or the clock jumped
};

// An alarm that would ring longer than this after its time rings no more: it is missed.
inline constexpr int64_t kAlarmGraceSeconds = 60 * 60;

AlarmCheck CheckAlarm(const LocalTime& now, const DueMoment& due);
