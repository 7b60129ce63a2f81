#pragma once

#include <array>
#include <cstdint>

// The ten display digits of a seek position (track, disc position, track time) from the
// track, its start on the disc and its length in seconds, and the seconds sought into it.
// The track time is the time left in the track when `remaining` is set, else the time gone;
// a time below 0 shows as 00:00.
std::array<int, 10> SeekDigits(int32_t track, int32_t trackStart, int32_t length, int32_t seconds,
                               bool remaining);

// The last four of them: the track time as m m : s s.
std::array<int, 4> SeekTimeDigits(int32_t length, int32_t seconds, bool remaining);
