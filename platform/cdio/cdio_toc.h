#pragma once

#include "cd/disc_toc.h"

#include <optional>
#include <string>

typedef struct _CdIo CdIo_t;

// The table of contents of an opened disc or image, checked for sense: at least one track,
// tracks in ascending order from block 0 on, the lead-out after the last. Some sheets that
// libcdio accepts give positions that fail this; `error` then says so. With each track's
// pre-emphasis flag and the disc's CD-Text.
std::optional<DiscToc> ReadCdioToc(CdIo_t* cdio, std::string& error);

// The first block of the disc's last session, 0 for a single session.
int LastSessionStart(CdIo_t* cdio);
