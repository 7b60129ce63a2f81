/*
 * Checks the twelve-hour text of a minute of the day, both ways. TimeOfDayText writes it,
 * CheckTimeText answers true for a text that is no time, and ParseTimeText turns an accepted text
 * back into minutes. The tests go from fixed edge values through a round trip of the whole day to
 * malformed texts.
 */
#include "alarm/time_of_day_text.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeOfDayText, TwelveHourTextsAtTheEdgesOfTheHalfDays) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "12:00 AM"},   {59, "12:59 AM"},  {60, "01:00 AM"},  {719, "11:59 AM"},
        {720, "12:00 PM"}, {721, "12:01 PM"}, {780, "01:00 PM"}, {1439, "11:59 PM"},
    };
    for (const auto& [minutes, text] : cases)
        EXPECT_EQ(TimeOfDayText(minutes), QLatin1String(text)) << minutes;
}

TEST(TimeOfDayText, EveryMinuteOfTheDayReadsBackAsItself) {
    for (uint32_t minutes = 0; minutes < 1440; ++minutes) {
        const QString text = TimeOfDayText(minutes);
        ASSERT_FALSE(CheckTimeText(text)) << text.toStdString();
        ASSERT_EQ(ParseTimeText(text), minutes) << text.toStdString();
    }
}

TEST(TimeOfDayText, OnlyTheEightCharacterPatternIsATime) {
    struct Case {
        const char* text;
        bool bad;
        uint32_t minutes; // when good
    };
    // Hour 12 counts as 0 within its half day, so 12:30 AM is 30 and 12:30 PM is 720 + 30 = 750;
    // hour 00 is accepted and gives the same.
    const Case cases[] = {
        {"07:05 AM", false, 425},
        {"12:30 AM", false, 30},
        {"12:30 PM", false, 750},
        {"00:30 PM", false, 750},
        {"10:30 AMXYZ", false, 630}, // what follows the eighth character
                                     // is never read
        {"7:05 AM", true, 0},        // a colon where the second digit belongs
        {"7:05 am", true, 0},
        {"10:30", true, 0},
        {"", true, 0},
        {"10:30 A", true, 0},
        {"10-30 AM", true, 0},
        {"10:30AM ", true, 0},
        {"10:30 XM", true, 0},
        {"10:30 AN", true, 0},
        {"1O:30 AM", true, 0},
        {"13:00 PM", true, 0}, // no such hour: it would be due at no time of the day
        {"10:60 AM", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        ASSERT_EQ(CheckTimeText(text), c.bad);
        // Refused texts are not parsed, so the 0 in their rows is never compared.
        if (!c.bad) {
            EXPECT_EQ(ParseTimeText(text), c.minutes);
        }
    }
}

} // namespace
