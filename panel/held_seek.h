#pragma once

#include <cstdint>

class CDControl;

// A seek by holding Seek Back or Seek Ahead: the track and the seconds into it that the disc
// will play from once both are released, walking the play order across track boundaries.
// The panel's seek ticks drive it and show where it stands. GUI thread only.
class HeldSeek {
public:
    int32_t SeekTrack() const { return SeekTrack_; }
    // Seconds into SeekTrack; may fall below 0 before a backward step crosses the boundary.
    int32_t SeekSeconds() const { return SeekSeconds_; }
    // No seek is under way: the next tick begins one where the disc stands.
    uint8_t SeekIdle() const { return SeekIdle_; }
    // The sought track's start on the disc and its length, in seconds, as last looked up.
    int32_t ShownSeekStart() const { return ShownSeekStart_; }
    int32_t ShownSeekLength() const { return ShownSeekLength_; }

    // The first tick of a seek: stops the drive where it stands, and places the order's
    // cursor on the sought track.
    void BeginSeek(CDControl& device);
    // Two seconds on or back, into the next or the previous entry of the order at a track's
    // end or start.
    void SeekForwardStep(CDControl& device);
    void SeekBackwardStep(CDControl& device);
    // Looks up the start and length of the sought track when it is not the one looked up last.
    void LookUpShownTrack(CDControl& device);
    // The seek is over, or was cut short: the next one must not take over its position.
    void BecomeIdle() { SeekIdle_ = 1; }

private:
    int32_t SeekTrack_ = 0;
    int32_t SeekSeconds_ = 0;
    int32_t SeekTrackLength_ = 0; // what a forward step measures against
    uint8_t SeekIdle_ = 1;
    uint8_t SeekLengthStale_ = 0;
    // ShownSeekTrack 0: nothing looked up in this seek yet.
    int32_t ShownSeekTrack_ = 0;
    int32_t ShownSeekStart_ = 0;
    int32_t ShownSeekLength_ = 0;
};
