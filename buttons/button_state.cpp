/*
 * Translates a player state into button-enable flags and answers whether a kind's flag is set.
 * SetButtonState copies one table row into TPlayerState; IsButtonEnabled finds the field to read
 * through KindFlag, so the two meet only in that shared state.
 */
#include "buttons/button_state.h"

#include "buttons/button_face.h"

#include <array>
#include <cstdint>

namespace {

// Leaves a flag as it was: Edit set while Stopped stays set through Playing and Paused.
constexpr int8_t Keep = -1;

// New values of the enable flags per state; the skip pair and the seek pair each move as one.
struct StateRow {
    int8_t stop, play, pause, eject, skipAndSeek, edit, tracks;
};

// Rows must stay in the order of ButtonState, whose value is the index.
constexpr std::array<StateRow, 5> kStates = {{
    /* Stopped  */ {0, 1, 0, 1, 1, 1, 1},
    /* Playing  */ {1, 0, 1, Keep, 1, Keep, 1},
    /* Paused   */ {1, 0, 1, Keep, 0, Keep, 0},
    /* DoorOpen */ {0, 0, 0, Keep, 0, 0, 0},
    /* NoDisc   */ {0, 0, 0, 1, 0, 0, 0},
}};

void Apply(uint8_t& flag, int8_t value) {
    if (value != Keep)
        flag = static_cast<uint8_t>(value);
}

} // namespace

void SetButtonState(TPlayerState& state, ButtonState buttonState) {
    // at() throws for a value beyond the last row.
    const StateRow& row = kStates.at(static_cast<size_t>(buttonState));
    Apply(state.StopEnabled, row.stop);
    Apply(state.PlayEnabled, row.play);
    Apply(state.PauseEnabled, row.pause);
    Apply(state.EjectEnabled, row.eject);
    Apply(state.SkipAheadEnabled, row.skipAndSeek);
    Apply(state.SkipBackEnabled, row.skipAndSeek);
    Apply(state.SeekAheadEnabled, row.skipAndSeek);
    Apply(state.SeekBackEnabled, row.skipAndSeek);
    Apply(state.EditEnabled, row.edit);
    Apply(state.TracksEnabled, row.tracks);
}

bool IsButtonEnabled(const TPlayerState& state, int kind) {
    const auto flag = KindFlag(kind);
    return flag != nullptr && state.*flag != 0;
}
