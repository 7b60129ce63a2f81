#pragma once

#include "cd/disc_toc.h"
#include "cd/sector_source.h"

#include <memory>
#include <string>

// A disc image described by a cue sheet, read as the sheet says: its FILE lines name the
// data, one file for the whole disc or one per track (or anything between), each raw CD
// audio (BINARY, or MOTOROLA for big-endian) or a WAVE file of 44.1 kHz 16-bit stereo PCM.
// The files follow one another on the disc; PREGAP and POSTGAP are silence between them.
// A name is looked up beside the sheet; where no file has the exact name, one whose name
// differs only in case is taken (sheets made on systems that ignore case). Tracks carry the
// sheet's FLAGS PRE; the CD-Text is the sheet's TITLE and PERFORMER lines over its
// CDTEXTFILE.
struct CueImage {
    DiscToc toc;
    std::shared_ptr<SectorSource> audio;
};

// Reads the sheet at `path` and opens the files it names (regular files only). Empty on
// success; otherwise why not, as a clause that names the file at fault.
std::string OpenCueImage(const std::string& path, CueImage& image);
