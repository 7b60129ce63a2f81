#include "catalogue/title_import.h"

#include "catalogue/disc_record.h"
#include "catalogue/private_profile.h"
#include "catalogue/store_port.h"

#include <algorithm>
#include <string>

namespace TitleImport {
namespace {

constexpr std::string_view kEmpty = "Empty";
// What the other players' files hold at most, in characters.
constexpr std::size_t kTextLimit = 148;
constexpr std::size_t kTrackTitleLimit = 48;

// Maximal runs of characters other than a space.
int32_t WordCount(std::string_view text) {
    int32_t words = 0;
    bool inWord = false;
    for (const char c : text) {
        if (c != ' ' && !inWord) {
            ++words;
        }
        inWord = c != ' ';
    }
    return words;
}

// The play list and its count. A source without a play list (or with an empty one) gives the
// disc order, as a new record has: a default of "0" would play track 1 and stop. A count
// that the source lacks is that of the list.
void WritePlayList(StoreKey& record, std::string playList, std::string count, int32_t discTracks) {
    if (playList.empty()) {
        playList = DiscRecord::DefaultPlayList(discTracks);
        count = std::to_string(std::max(discTracks, 1));
    } else if (count.empty()) {
        count = std::to_string(WordCount(playList));
    }
    WriteText(record, DiscRecord::kPlaylist, playList);
    WriteText(record, DiscRecord::kCount, count);
}

void CopyCdPlayer(StoreKey& record, const PrivateProfile& profile, std::string_view section,
                  int32_t discTracks) {
    const auto text = [&](std::string_view key, std::size_t limit) {
        return profile.getString(section, key, "0", limit);
    };
    WriteText(record, DiscRecord::kArtist, text("artist", kTextLimit));
    WriteText(record, DiscRecord::kTitle, text("title", kTextLimit));
    const int32_t titles = std::clamp(profile.getInt(section, "numtracks", 0), 0, kMaxTracks);
    for (int32_t i = 0; i < titles; ++i) {
        const std::string name = std::to_string(i);
        WriteText(record, name, text(name, kTrackTitleLimit));
    }
    WritePlayList(record, profile.getString(section, "order", "", kTextLimit),
                  profile.getString(section, "numplay", "", kTextLimit), discTracks);
}

void CopyMusicBox(StoreKey& record, const PrivateProfile& profile, std::string_view section,
                  int32_t discTracks) {
    WriteText(record, DiscRecord::kTitle, profile.getString(section, "DiscTitle", "", kTextLimit));
    WriteText(record, DiscRecord::kArtist, DiscRecord::kUnknown);
    for (int32_t i = 0; i < kMaxTracks; ++i) {
        const std::string title =
            profile.getString(section, "Track" + std::to_string(i + 1), kEmpty, kTextLimit);
        if (title == kEmpty) {
            break;
        }
        WriteText(record, std::to_string(i), title);
    }
    WritePlayList(record, profile.getString(section, "PlayList", "", kTextLimit), {}, discTracks);
}

} // namespace

bool Lists(const PrivateProfile& profile, std::string_view section, ProfileLayout layout) {
    const std::string_view key = layout == ProfileLayout::MusicBox ? "Track1" : "0";
    return profile.getString(section, key, kEmpty, kTrackTitleLimit) != kEmpty;
}

void Copy(StoreKey& record, const PrivateProfile& profile, std::string_view section,
          ProfileLayout layout, int32_t discTracks) {
    WriteText(record, DiscRecord::kWritten, "1");
    if (layout == ProfileLayout::CdPlayer) {
        CopyCdPlayer(record, profile, section, discTracks);
    } else {
        CopyMusicBox(record, profile, section, discTracks);
    }
}

} // namespace TitleImport
