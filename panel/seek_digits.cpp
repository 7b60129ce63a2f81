#include "panel/seek_digits.h"

#include <algorithm>

std::array<int, 4> SeekTimeDigits(int32_t length, int32_t seconds, bool remaining) {
    const int32_t t = std::max(remaining ? length - seconds : seconds, 0);
    return {t / 600, (t / 60) % 10, (t % 60) / 10, t % 10};
}

std::array<int, 10> SeekDigits(int32_t track, int32_t trackStart, int32_t length, int32_t seconds,
                               bool remaining) {
    const int32_t disc = std::max(trackStart + seconds, 0);
    const int32_t minutes = disc / 60;
    const int32_t rest = disc % 60;
    const std::array<int, 4> time = SeekTimeDigits(length, seconds, remaining);
    return {track / 10, track % 10, minutes / 10, minutes % 10, rest / 10,
            rest % 10,  time[0],    time[1],      time[2],      time[3]};
}
