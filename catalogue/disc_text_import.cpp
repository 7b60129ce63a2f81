/*
 * Writes the non-empty texts of a disc's CD-Text into an open record, one value each, and leaves
 * the record's other values alone.
 */
#include "catalogue/disc_text_import.h"

#include "catalogue/disc_record.h"
#include "catalogue/store_port.h"
#include "cd/disc_text.h"

#include <algorithm>
#include <string>

namespace DiscTextImport {

bool Copy(StoreKey& record, const DiscText& text, int32_t trackCount) {
    if (text.empty())
        return false;
    WriteText(record, DiscRecord::kWritten, "1");
    if (!text.title.empty())
        WriteText(record, DiscRecord::kTitle, text.title);
    if (!text.performer.empty())
        WriteText(record, DiscRecord::kArtist, text.performer);
    // The smaller of the two counts: neither a track the disc lacks nor an element past the end of
    // the vector is touched.
    const int32_t named = std::min<int32_t>(trackCount, static_cast<int32_t>(text.tracks.size()));
    for (int32_t i = 0; i < named; ++i) {
        if (const std::string& title = text.tracks[i].title; !title.empty())
            WriteText(record, std::to_string(i), title);
    }
    return true;
}

} // namespace DiscTextImport
