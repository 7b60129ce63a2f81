/*
 * Converts between minutes after midnight and the 12-hour text. Typed text must pass CheckTimeText
 * before ParseTimeText, which indexes and subtracts without checks of its own.
 */
#include "alarm/time_of_day_text.h"

namespace {

constexpr int kPatternLength = 8;

// Only ASCII digits pass, because TwoDigits subtracts '0'; digits of other scripts would give
// wrong numbers.
bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int TwoDigits(QStringView text, int at) {
    return (text[at].unicode() - '0') * 10 + (text[at + 1].unicode() - '0');
}

} // namespace

QString TimeOfDayText(uint32_t minutes) {
    // Noon itself stays out of this branch: 720 / 60 already gives 12, and only its letter needs
    // the extra test below. For 750, (750 - 720) / 60 is 0, shown as 12.
    const bool afternoon = minutes > 720;
    const uint32_t hour = afternoon ? (minutes - 720) / 60 : minutes / 60;
    const char letter = afternoon || minutes == 720 ? 'P' : 'A';
    return QStringLiteral("%1:%2 %3M")
        .arg(hour == 0 ? 12 : hour, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
        .arg(QLatin1Char(letter));
}

bool CheckTimeText(QStringView text) {
    if (text.size() < kPatternLength)
        return true;
    for (const int at : {0, 1, 3, 4}) {
        if (!IsDigit(text[at]))
            return true;
    }
    if (text[2] != QLatin1Char(':') || text[5] != QLatin1Char(' ') ||
        (text[6] != QLatin1Char('A') && text[6] != QLatin1Char('P')) || text[7] != QLatin1Char('M'))
        return true;
    return TwoDigits(text, 0) > 12 || TwoDigits(text, 3) > 59;
}

uint32_t ParseTimeText(QStringView text) {
    int hour = TwoDigits(text, 0);
    const int minutes = TwoDigits(text, 3);
    const bool morning = text[6] == QLatin1Char('A');
    if (morning && hour == 12)
        hour = 0;
    int result = hour * 60 + minutes;
    // "01:05 PM" is 65 + 720 = 785, while "12:05 PM" is already 725.
    if (!morning && hour != 12)
        result += 720;
    return static_cast<uint32_t>(result);
}
