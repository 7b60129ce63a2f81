#pragma once

#include "cd/disc_text.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct _CdIo CdIo_t;

// The CD-Text of an opened disc or image (a drive's lead-in, a .toc's CD_TEXT blocks, a
// Nero image's), decoded by libcdio into UTF-8 from the character set the disc declares.
// `firstTrack` and `trackCount` are the disc's as its table of contents gives them. Of
// several language blocks, the one in `language` (a language's English name, "German"),
// else the first. Empty where the disc has none. Reads the disc: not on the GUI thread.
DiscText ReadCdioText(CdIo_t* cdio, int firstTrack, int trackCount, const std::string& language);

// The same from the bytes of a CD-Text file (a sheet's CDTEXTFILE): the packs of 18 bytes,
// with or without the 4-byte header a drive puts before them. Empty when they do not decode.
DiscText DecodeCdText(std::vector<uint8_t> bytes, int firstTrack, int trackCount,
                      const std::string& language);

// The name of the user's language, as the two functions above take it.
std::string UserLanguage();
