#include "platform/cdio/disc_session.h"

#include <algorithm>

namespace {

// Lead-out, lead-in and pregap between the audio session and a data session after it.
constexpr int kSessionGap = 11400;

} // namespace

int DiscSession::trackAt(int lba) const {
    int index = 0;
    while (index + 1 < toc.trackCount() && toc.tracks[index + 1].startLba <= lba)
        ++index;
    return index;
}

int DiscSession::audioRunEnd(int index) const {
    for (int next = index + 1; next < toc.trackCount(); ++next) {
        if (toc.tracks[next].audio)
            continue;
        int end = toc.tracks[next].startLba;
        if (lastSessionStart > 0 && end >= lastSessionStart)
            end -= kSessionGap;
        return std::max(end, toc.tracks[next - 1].startLba);
    }
    return toc.leadOutLba;
}
