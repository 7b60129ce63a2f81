#include "cd/cd_control.h"

#include <cstdint>
#include <limits>

namespace {

bool IsDigit(const std::string& text, std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

} // namespace

// This program writes indices separated by single spaces, but the text may have been edited
// by hand or imported from another player: every number in it is taken, in order, whatever
// separates them. A sign belongs to a number when it stands directly before the digits and
// does not follow another digit ("3-4" is 3 and 4). Numbers too long for 32 bits saturate;
// no disc has such a track, so loading drops them.
std::vector<int32_t> CDControl::ParsePlayList(const std::string& text) {
    constexpr int64_t kMagnitudeCap = int64_t{1} << 31;
    std::vector<int32_t> entries;
    std::size_t i = 0;
    while (i < text.size()) {
        bool negative = false;
        if ((text[i] == '-' || text[i] == '+') && IsDigit(text, i + 1) &&
            (i == 0 || !IsDigit(text, i - 1))) {
            negative = text[i] == '-';
            ++i;
        } else if (!IsDigit(text, i)) {
            ++i;
            continue;
        }
        int64_t magnitude = 0;
        for (; IsDigit(text, i); ++i) {
            if (magnitude < kMagnitudeCap) {
                magnitude = magnitude * 10 + (text[i] - '0');
            }
        }
        if (magnitude > kMagnitudeCap) {
            magnitude = kMagnitudeCap;
        }
        const int64_t value =
            negative ? -magnitude
                     : std::min<int64_t>(magnitude, std::numeric_limits<int32_t>::max());
        entries.push_back(static_cast<int32_t>(value));
    }
    return entries;
}
