#include "cd/disc_geometry.h"

#include <algorithm>
#include <cstdint>

MinSec FramesToMinSec(int frames) {
    const int seconds = std::max(frames, 0) / kFramesPerSecond;
    return {seconds / 60, seconds % 60};
}

int TrackIndex(const DiscToc& toc, int track) {
    return track >= 1 && track <= toc.trackCount() ? track - 1 : -1;
}

int TrackEndLba(const DiscToc& toc, int index) {
    return index + 1 < toc.trackCount() ? toc.tracks[index + 1].startLba : toc.leadOutLba;
}

int TrackIndexAt(const DiscToc& toc, int lba) {
    int index = 0;
    while (index + 1 < toc.trackCount() && toc.tracks[index + 1].startLba <= lba)
        ++index;
    return index;
}

int PositionLba(const DiscToc& toc, const TrackPosition& at) {
    const int index = TrackIndex(toc, at.track);
    if (index < 0 || at.minutes < 0 || at.seconds < 0)
        return -1;
    const int64_t lba =
        toc.tracks[index].startLba + (int64_t{at.minutes} * 60 + at.seconds) * kFramesPerSecond;
    return lba <= toc.leadOutLba ? static_cast<int>(lba) : -1;
}

DriveError TrackStartOf(const DiscToc& toc, int track, MinSec& start) {
    const int index = TrackIndex(toc, track);
    if (index < 0)
        return DriveError::OutOfRange;
    start = FramesToMinSec(toc.tracks[index].startLba + kLeadInFrames);
    return DriveError::None;
}

DriveError TrackLengthOf(const DiscToc& toc, int track, MinSec& length) {
    const int index = TrackIndex(toc, track);
    if (index < 0)
        return DriveError::OutOfRange;
    length = FramesToMinSec(TrackEndLba(toc, index) - toc.tracks[index].startLba);
    return DriveError::None;
}

MinSec DiscLengthOf(const DiscToc& toc) {
    return FramesToMinSec(toc.leadOutLba - toc.tracks.front().startLba);
}
