#pragma once

#include "cd/disc_text.h"

#include <vector>

// A disc's table of contents, with the CD-Text its lead-in carries beside it. Positions are logical
// block addresses (75 frames a second); the absolute position of a block is its address + 150, so a
// first track at address 0 starts at 00:02:00.
struct DiscTrack {
    int startLba = 0;
    bool audio = true;
    bool preEmphasis = false; // mastered with the 50/15 µs pre-emphasis (a control bit)
};

struct DiscToc {
    int firstTrackNumber = 1;      // number of tracks[0]; images may start later
    std::vector<DiscTrack> tracks; // in disc order
    int leadOutLba = 0;            // first block after the last track
    DiscText text;                 // empty where the disc has no CD-Text

    int trackCount() const { return static_cast<int>(tracks.size()); }
};

inline constexpr int kFramesPerSecond = 75;
inline constexpr int kLeadInFrames = 150;
