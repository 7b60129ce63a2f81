/*
 * Numbers by which the dialog finds its widgets for placement and help. Each must stay unique,
 * since lookup returns the first match, and nonzero, since zero marks the frame.
 */
#pragma once

// The alarm dialog's control identifiers.
namespace AlarmId {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Help = 9;
inline constexpr int TimeEdit = 101;
inline constexpr int SetAlarmTime = 342;
inline constexpr int SetStopTime = 343;
inline constexpr int StopCd = 344;
inline constexpr int AlarmOn = 345;
inline constexpr int AlarmOff = 346;
inline constexpr int DiscList = 347;
inline constexpr int TrackList = 348;
inline constexpr int SelectCd = 349;
inline constexpr int SelectTrack = 350;
inline constexpr int TimeSpin = 351;
} // namespace AlarmId
