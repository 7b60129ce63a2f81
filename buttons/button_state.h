#pragma once

#include "core/player_state.h"

// The player states the buttons are set up for.
enum class ButtonState { Stopped, Playing, Paused, DoorOpen, NoDisc };

// Sets the button-enable flags of `state` for the player state. It does not repaint: the
// caller updates the buttons it wants redrawn.
void SetButtonState(TPlayerState& state, ButtonState buttonState);

// The enable flag that gates a command, by button kind; false for kinds without one.
bool IsButtonEnabled(const TPlayerState& state, int kind);

// Button kinds: each selects a glyph pair, its position and the flag of IsButtonEnabled.
// The names say what the button does (kind 8 draws the skip-ahead glyph and is gated by
// SkipBackEnabled: SetButtonState keeps the two skip flags, and the two seek flags, equal).
namespace ButtonKind {
inline constexpr int Stop = 0;
inline constexpr int Play = 2;
inline constexpr int Pause = 4;
inline constexpr int Eject = 6;
inline constexpr int SkipAhead = 8;
inline constexpr int SeekAhead = 10;
inline constexpr int SeekBack = 12;
inline constexpr int SkipBack = 14;
inline constexpr int TrackOne = 16; // 16, 18 … 32: "1" … "9"
inline constexpr int TrackZero = 34;
inline constexpr int Menu = 36;
inline constexpr int Minimize = 38;
inline constexpr int Power = 40;
inline constexpr int Edit = 42;
} // namespace ButtonKind
