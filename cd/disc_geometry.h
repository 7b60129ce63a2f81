#pragma once

#include "cd/disc_toc.h"
#include "cd/drive_port.h"

// Positions on a disc as every drive backend answers them. Tracks are counted from 1 in disc
// order, whatever number the disc gives its first track: the player's play orders count so.

// Whole minutes and seconds of a span of blocks; the frames are cut off, as drives report.
MinSec FramesToMinSec(int frames);

// Index into toc.tracks of a track number, or -1 when the disc lacks it.
int TrackIndex(const DiscToc& toc, int track);

// The first block after the track at index.
int TrackEndLba(const DiscToc& toc, int index);

// The index of the track under a block; the lead-out belongs to the last track.
int TrackIndexAt(const DiscToc& toc, int lba);

// The block of a position inside a track, or -1 when the disc has no such position.
int PositionLba(const DiscToc& toc, const TrackPosition& at);

// The drive port's disc and track queries answered from a table of contents, for every
// backend alike. A track's start counts the lead-in, as drives give absolute disc times; a
// track the disc lacks is OutOfRange.
DriveError TrackStartOf(const DiscToc& toc, int track, MinSec& start);
DriveError TrackLengthOf(const DiscToc& toc, int track, MinSec& length);
MinSec DiscLengthOf(const DiscToc& toc);
