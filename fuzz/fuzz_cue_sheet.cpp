#include "fuzz_check.h"
#include "platform/cdio/cue_sheet.h"

#include <QByteArrayView>

#include <cstdint>
#include <string>

namespace {

// Not a round trip through QString: its decoder drops a leading byte order mark, which is
// a valid character in a title.
bool ValidUtf8(const std::string& text) {
    return QByteArrayView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8();
}

} // namespace

// Cue sheets of any content: a sheet that is read has tracks numbered on by one, each with
// its start and a file, and its texts are UTF-8; one that is refused says why.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    CueSheet sheet;
    const std::string why =
        ReadCueSheet(std::string_view(reinterpret_cast<const char*>(data), size), sheet);
    if (!why.empty())
        return 0;
    FUZZ_CHECK(!sheet.tracks.empty());
    FUZZ_CHECK(ValidUtf8(sheet.title) && ValidUtf8(sheet.performer));
    for (std::size_t i = 0; i < sheet.tracks.size(); ++i) {
        const CueTrack& track = sheet.tracks[i];
        FUZZ_CHECK(track.number >= 1 && track.number <= 99);
        FUZZ_CHECK(i == 0 || track.number == sheet.tracks[i - 1].number + 1);
        FUZZ_CHECK(track.file >= 0 && track.file < static_cast<int>(sheet.files.size()));
        FUZZ_CHECK(track.index1 >= 0 && track.index0.value_or(0) <= track.index1);
        FUZZ_CHECK(track.pregap >= 0 && track.postgap >= 0);
        FUZZ_CHECK(ValidUtf8(track.title) && ValidUtf8(track.performer));
    }
    return 0;
}
