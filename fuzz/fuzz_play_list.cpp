#include "catalogue/disc_record.h"
#include "cd/cd_control.h"
#include "fuzz_check.h"

#include <cstdint>
#include <string>
#include <vector>

// Play list texts of any shape, and the play order that loading makes of them with a count.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<int32_t> entries = CDControl::ParsePlayList(text);
    FUZZ_CHECK(entries.size() <= size);

    // Written back as this program writes play lists, the entries read the same.
    std::string written;
    for (const int32_t entry : entries) {
        if (!written.empty()) {
            written += ' ';
        }
        written += std::to_string(entry);
    }
    FUZZ_CHECK(CDControl::ParsePlayList(written) == entries);

    // The first line stands for "Count", the rest for "Playlist".
    const std::size_t lf = text.find('\n');
    const std::string count = text.substr(0, lf);
    const std::string playList = lf == std::string::npos ? std::string() : text.substr(lf + 1);
    for (const int32_t tracks : {0, 1, 12, 99}) {
        const std::vector<int32_t> order = DiscRecord::PlayOrder(count, playList, tracks);
        FUZZ_CHECK(tracks == 0 || !order.empty());
        for (const int32_t track : order) {
            FUZZ_CHECK(track >= 1 && track <= tracks);
        }
    }
    return 0;
}
