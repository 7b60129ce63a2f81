#pragma once

#include <cstdint>

struct DiscText;
class StoreKey;

namespace DiscTextImport {

// Fills a new record from the disc's own CD-Text, as an import from a file does: "title" and
// "artist" from the disc's title and performer, value i from the title of track i + 1. What
// the disc leaves out keeps the record's default; only the first `trackCount` tracks are
// taken. Marks the record "Written", so the play list editor starts from these titles.
// False (and nothing written) when the text names nothing.
bool Copy(StoreKey& record, const DiscText& text, int32_t trackCount);

} // namespace DiscTextImport
