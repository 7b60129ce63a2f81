#pragma once

// Control, command and message identifiers. Each keeps its number, so a button, a menu item
// and a tray item that share a number run the same action through their window's dispatcher.

namespace ControlId {
inline constexpr int Stop = 353;
inline constexpr int Play = 352;
inline constexpr int Pause = 103;
inline constexpr int Eject = 104;
inline constexpr int SkipBack = 105;
inline constexpr int SeekBack = 106;
inline constexpr int SeekAhead = 107;
inline constexpr int SkipAhead = 108;
inline constexpr int TrackOne = 109; // 109 … 117 are "1" … "9"
inline constexpr int TrackZero = 118;
inline constexpr int Power = 119;
inline constexpr int Edit = 120;
inline constexpr int Minimize = 121;
inline constexpr int Menu = 122;
inline constexpr int TitleStatic = 125;
} // namespace ControlId

// Private messages between the frame, the panel and the dialogs (delivered as direct calls;
// the numbers name them in logs and tests).
namespace PrivateMessage {
inline constexpr int SeekStart = 1025;
inline constexpr int TracksPopup = 1039;
inline constexpr int VolumeControl = 1040;
inline constexpr int TitlesChanged = 1041;
inline constexpr int CommandMenu = 1042;
inline constexpr int Pause = 1045;
inline constexpr int Eject = 1046;
inline constexpr int Play = 1047;
inline constexpr int Stop = 1048;
inline constexpr int NextTrack = 1049;
inline constexpr int PrevTrack = 1050;
inline constexpr int TrackStart = 1051;
inline constexpr int AlarmCancel = 1052;
} // namespace PrivateMessage

// Items of the remote control shown while the window is minimised.
namespace RemoteItem {
inline constexpr int Stop = 3000;
inline constexpr int Play = 3001;
inline constexpr int Pause = 3002;
inline constexpr int Eject = 3003;
inline constexpr int NextTrack = 3004;
inline constexpr int PreviousTrack = 3005;
inline constexpr int BeginningOfTrack = 3006;
inline constexpr int SystemMixer = 3007;
inline constexpr int Tracks = 3008;
inline constexpr int WhatsThis = 3009;
inline constexpr int MainMenu = 3010;
} // namespace RemoteItem
