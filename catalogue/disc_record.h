#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class StoreKey;

// The layout of a disc's record in the store: one key per disc below kSpindloKey, named by
// the disc identity in decimal, holding the track titles (values "0" … "N-1"), the title,
// the artist and the play list. Texts are UTF-8.
namespace DiscRecord {

inline constexpr std::string_view kSpindloKey = "Software\\Varnick\\Spindlo";
inline constexpr std::string_view kSettingsName = "Settings";

inline constexpr std::string_view kTitle = "title";
inline constexpr std::string_view kArtist = "artist";
inline constexpr std::string_view kCount = "Count";
inline constexpr std::string_view kPlaylist = "Playlist";
inline constexpr std::string_view kChecked = "Checked";
inline constexpr std::string_view kWritten = "Written";
inline constexpr std::string_view kUsePlayList = "UsePlayList";

inline constexpr std::string_view kUnknown = "Unknown";

// The key of the disc with this identity. An identity that could not name a key of its own
// (empty, or holding a separator or a control character) is taken as "0", the identity of a
// disc whose identity could not be read.
std::string KeyPath(std::string_view identity);

// "Track " followed by the track number counted from 1: the title of the zero-based index.
std::string DefaultTrackTitle(int32_t index);
// The indices 0 … count − 1, separated by single spaces; "0" when count is 1 or less.
std::string DefaultPlayList(int32_t count);

// A decimal number as the C library reads it: leading blanks, a sign, the digits up to the
// first other character; 0 without digits; saturated to 32 bits.
int32_t DecimalNumber(std::string_view text);

// The play order in memory (track numbers counted from 1) from the record's "Count" and
// "Playlist" texts on a disc of `trackCount` tracks: the first Count entries (at least 1,
// at most the entries present), without those that name no track of the disc; the disc
// order when none is left.
std::vector<int32_t> PlayOrder(std::string_view countText, const std::string& playList,
                               int32_t trackCount);

// Writes the one-byte "Checked" flag.
bool WriteChecked(StoreKey& key, uint8_t checked);

} // namespace DiscRecord
