#include "cd/disc_identity.h"

namespace {

struct Msf {
    uint32_t minutes;
    uint32_t seconds;
    uint32_t frames;
};

Msf ToMsf(int absoluteFrames) {
    const auto f = static_cast<uint32_t>(absoluteFrames);
    return {f / (60 * kFramesPerSecond), f / kFramesPerSecond % 60, f % kFramesPerSecond};
}

} // namespace

uint32_t DiscIdentity(const DiscToc& toc) {
    // Unsigned throughout: the sum is defined to wrap at 2^32.
    uint32_t sum = 0;
    for (const DiscTrack& track : toc.tracks) {
        const Msf msf = ToMsf(track.startLba + kLeadInFrames);
        sum += (msf.minutes << 16) + (msf.seconds << 8) + msf.frames;
    }
    // Short discs collide easily, so their length takes part as well.
    if (!toc.tracks.empty() && toc.tracks.size() < 3) {
        const int first = toc.tracks.front().startLba;
        sum += ToMsf(first + kLeadInFrames).frames;
        sum += static_cast<uint32_t>(toc.leadOutLba) - static_cast<uint32_t>(first);
    }
    return sum;
}
