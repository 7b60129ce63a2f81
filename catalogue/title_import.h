#pragma once

#include <cstdint>
#include <string_view>

class PrivateProfile;
class StoreKey;

// The layouts of the two other players' title files; each disc is one section.
enum class ProfileLayout : int {
    MusicBox = 0, // "musicbox.ini": section = the identity in decimal
    CdPlayer = 1, // "cdplayer.ini": section = the identity in lowercase hexadecimal
};

namespace TitleImport {

inline constexpr std::string_view kMusicBoxIniName = "musicbox.ini";
inline constexpr std::string_view kCdPlayerIniName = "cdplayer.ini";

// A disc has at most 99 tracks: a file may claim more titles, but no more are copied.
inline constexpr int32_t kMaxTracks = 99;

// Whether the section knows the disc: its first track title is present and not "Empty".
bool Lists(const PrivateProfile& profile, std::string_view section, ProfileLayout layout);

// Copies the section's disc title, artist, track titles and play list into the disc's
// record, and marks the record "Written". "Checked" and "UsePlayList" are left alone. A
// section without a play list gives the disc order of `discTracks` tracks instead.
void Copy(StoreKey& record, const PrivateProfile& profile, std::string_view section,
          ProfileLayout layout, int32_t discTracks);

} // namespace TitleImport
