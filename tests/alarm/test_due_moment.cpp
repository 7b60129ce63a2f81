/*
 * Checks how an alarm's minute of the day becomes a dated moment, and how a clock reading is then
 * judged against it. NextDueMoment picks the date from the time now; CheckAlarm sorts a reading
 * into Waiting, Due or Missed, and SecondsPast measures the distance. The tables work around one
 * fixed Sunday, so both midnight and the end of the week are crossed.
 */
#include "alarm/due_moment.h"

#include <gtest/gtest.h>

namespace {

const QDate kSunday(2026, 1, 11);

LocalTime At(QDate date, int minuteOfDay, int second = 0) {
    return LocalTime{minuteOfDay, second, date.dayOfWeek(), date};
}

TEST(DueMoment, TheNextOccurrenceIsTodayUntilTheMinuteHasPassed) {
    struct Case {
        const char* name;
        int now;
        uint32_t time;
        QDate due;
    };
    const Case cases[] = {
        {"at the minute itself", 450, 450, kSunday},
        {"a minute after: Sunday is followed by Monday", 451, 450, kSunday.addDays(1)},
        {"earlier the same day", 7, 1439, kSunday},
        {"midnight just gone", 1439, 0, kSunday.addDays(1)},
        {"midnight itself", 0, 0, kSunday},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Second 59 shows that seconds do not count here: at 07:30:59 an alarm for minute 450 is
        // still due today.
        const DueMoment due = NextDueMoment(At(kSunday, c.now, 59), c.time);
        EXPECT_EQ(due.date, c.due);
        EXPECT_EQ(due.minuteOfDay, static_cast<int>(c.time));
    }
    // Qt counts Monday as 1 and Sunday as 7, so the day after Sunday must wrap to 1.
    EXPECT_EQ(NextDueMoment(At(kSunday, 451), 450).weekday(), 1);
}

TEST(DueMoment, AnAlarmRingsUpToAnHourLateAndIsMissedAfterThat) {
    const DueMoment due{kSunday, 7 * 60 + 30};
    struct Case {
        const char* name;
        LocalTime now;
        AlarmCheck check;
    };
    const Case cases[] = {
        {"a second before", At(kSunday, 7 * 60 + 29, 59), AlarmCheck::Waiting},
        {"the day before, later in the day", At(kSunday.addDays(-1), 23 * 60), AlarmCheck::Waiting},
        {"on the minute", At(kSunday, 7 * 60 + 30), AlarmCheck::Due},
        {"20 minutes late", At(kSunday, 7 * 60 + 50), AlarmCheck::Due},
        {"an hour late", At(kSunday, 8 * 60 + 30), AlarmCheck::Due},
        {"an hour and a second late", At(kSunday, 8 * 60 + 30, 1), AlarmCheck::Missed},
        {"the next day, earlier in the day", At(kSunday.addDays(1), 60), AlarmCheck::Missed},
        {"two days late", At(kSunday.addDays(2), 7 * 60 + 30), AlarmCheck::Missed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckAlarm(c.now, due), c.check);
    }
    // From 23:59:00 to 00:00:05 the next day is 60 + 5 seconds: the dates have to enter the count.
    EXPECT_EQ(SecondsPast(At(kSunday.addDays(1), 0, 5), DueMoment{kSunday, 1439}), 65);
}

} // namespace
