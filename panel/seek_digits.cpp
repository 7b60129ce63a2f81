/*
 * Puts a seek position into display digits: the disc position counts on from the track's start,
 * the track time from the track's own beginning or end.
 */
#include "panel/seek_digits.h"

#include "panel/display_geometry.h"

std::array<int, 4> SeekTimeDigits(int32_t length, int32_t seconds, bool remaining) {
    // 75 seconds into a 200-second track gives 125 seconds when counting down.
    return TimeDigits(remaining ? length - seconds : seconds);
}

std::array<int, 10> SeekDigits(int32_t track, int32_t trackStart, int32_t length, int32_t seconds,
                               bool remaining) {
    const std::array<int, 2> trk = TwoDigits(track);
    const std::array<int, 4> disc = TimeDigits(trackStart + seconds);
    const std::array<int, 4> time = SeekTimeDigits(length, seconds, remaining);
    return {trk[0], trk[1], disc[0], disc[1], disc[2], disc[3], time[0], time[1], time[2], time[3]};
}
