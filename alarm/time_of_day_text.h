#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

// Times of day are minutes after midnight (0 = 12:00 AM, 720 = 12:00 PM, 1439 = 11:59 PM);
// the user reads and types them in the 12-hour text "hh:mm AM" of exactly eight characters.

// The 12-hour text of `minutes`: "12:00 AM" for 0, "12:00 PM" for 720, "11:59 PM" for 1439.
QString TimeOfDayText(uint32_t minutes);

// True when the text is not a time: only its first eight characters are read, and they must
// be two digits, ':', two digits, ' ', 'A' or 'P', 'M'. A shorter text is bad, and so is an
// hour above 12 or a minute above 59, which would name no time of day.
bool CheckTimeText(QStringView text);

// The minutes of a text that CheckTimeText accepts ("12:30 AM" is 30, "12:30 PM" is 750).
uint32_t ParseTimeText(QStringView text);
