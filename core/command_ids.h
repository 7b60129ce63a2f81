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
inline constexpr int Cancel = 2; // Esc: the panel does nothing with it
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

// Items of the command menu; the panel's dispatcher runs them like the buttons.
namespace MenuId {
inline constexpr int Help = 62704;
inline constexpr int About = 62705; // handled by the application object
inline constexpr int Preferences = 62707;
inline constexpr int RandomOrder = 62708;
inline constexpr int ContinuousPlay = 62709;
inline constexpr int IntroPlay = 62710;
inline constexpr int Play = 62711;
inline constexpr int Stop = 62712;
inline constexpr int Pause = 62713;
inline constexpr int Eject = 62714;
inline constexpr int NextTrack = 62715;
inline constexpr int PreviousTrack = 62716;    // skip back twice
inline constexpr int BeginningOfTrack = 62717; // skip back once
inline constexpr int Minimize = 62718;
inline constexpr int EditPlaylist = 62719;
inline constexpr int SetupAlarm = 62720;
inline constexpr int AlarmOn = 62721;
inline constexpr int Exit = 62722;
inline constexpr int DisplayTrackTimes = 51682;
inline constexpr int Switch = 51683;
inline constexpr int SystemMixer = 51684;
inline constexpr int Font = 9070;
inline constexpr int WhatsThis = 3009; // the one item of the "What's this?" popup
} // namespace MenuId

// Controls of the play list editor (dialog 200).
namespace PlayListControl {
inline constexpr int PlayList = 201;
inline constexpr int Tracks = 202;
inline constexpr int Add = 203;
inline constexpr int AddAll = 204;
inline constexpr int Remove = 205;
inline constexpr int RemoveAll = 206;
inline constexpr int Done = 207;
inline constexpr int Cancel = 208;
inline constexpr int DiscTitle = 209;
inline constexpr int TrackTitle = 210;
inline constexpr int Artist = 211;
inline constexpr int SetTitle = 213;
inline constexpr int Help = 353;
} // namespace PlayListControl
