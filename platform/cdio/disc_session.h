#pragma once

#include "cd/disc_toc.h"
#include "cd/sector_source.h"

#include <cstdint>
#include <memory>

// A disc taken in and ready to play: its table of contents and how to read its audio.
// Made once per disc and never changed; shared by the drive adapter on the GUI thread and
// the playback threads.
struct DiscSession {
    DiscToc toc;
    int lastSessionStart = 0;            // first block of the last session; 0: one session
    std::shared_ptr<SectorSource> audio; // none where the drive plays by itself (analog)
    uint64_t serial = 0;                 // a new number for every disc taken in

    // Index into toc.tracks of the track under `lba` (the lead-out counts to the last).
    int trackAt(int lba) const;
    // The first block after the audio that follows track `index` without a break: the
    // next data track's start (less the session gap of a disc with a data session after
    // its audio), or the lead-out.
    int audioRunEnd(int index) const;
};
