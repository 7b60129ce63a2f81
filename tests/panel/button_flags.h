#pragma once

#include "buttons/button_state.h"
#include "core/player_state.h"

#include <array>
#include <cstdint>

// The ten button-enable flags, in the order of TPlayerState.
inline std::array<uint8_t, 10> EnableFlags(const TPlayerState& s) {
    return {s.StopEnabled,      s.PlayEnabled,     s.PauseEnabled,     s.EjectEnabled,
            s.SkipAheadEnabled, s.SkipBackEnabled, s.SeekAheadEnabled, s.SeekBackEnabled,
            s.EditEnabled,      s.TracksEnabled};
}

// Whether the flags are what `buttonState` makes of them (the flags it leaves alone are
// taken as they are).
inline bool ButtonsShow(const TPlayerState& state, ButtonState buttonState) {
    TPlayerState expected = state;
    SetButtonState(expected, buttonState);
    return EnableFlags(expected) == EnableFlags(state);
}
