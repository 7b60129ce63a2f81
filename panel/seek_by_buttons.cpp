// Seeking by holding Seek Back or Seek Ahead: 2 seconds per 125 ms tick through the play
// order, the sought position on the display, and play from there once both are released.
// GUI thread only.

#include "panel/player_panel.h"

#include "buttons/button_state.h"
#include "cd/cd_control.h"
#include "core/player_state.h"
#include "panel/seek_digits.h"

#include <algorithm>
#include <array>
#include <cstdint>

void TWakoraDlgClient::EvSeekStart() {
    if (State.SeekAheadEnabled || State.SeekBackEnabled)
        EnterCycleState(CycleState::Seeking);
}

void TWakoraDlgClient::SeekTick() {
    if (Seek_.SeekIdle())
        Seek_.BeginSeek(CDDevice);
    if (State.SeekBackHeld) {
        Seek_.SeekBackwardStep(CDDevice);
        ShowSeekPosition();
    } else if (State.SeekAheadHeld) {
        Seek_.SeekForwardStep(CDDevice);
        ShowSeekPosition();
    } else {
        FinishSeek();
    }
}

void TWakoraDlgClient::ShowSeekPosition() {
    Seek_.LookUpShownTrack(CDDevice);
    const int32_t track = Seek_.SeekTrack();
    const int32_t seconds = Seek_.SeekSeconds();
    const int32_t length = Seek_.ShownSeekLength();
    const bool remaining = State.TrackTime != 0;
    if (State.Display) {
        const std::array<int, 10> digits =
            SeekDigits(track, Seek_.ShownSeekStart(), length, seconds, remaining);
        RefreshDisplay(true, &digits);
    } else {
        DrawTrackText(track, SeekTimeDigits(length, seconds, remaining));
    }
    DrawProgressBar(static_cast<float>(seconds) / static_cast<float>(std::max(length, 1)));
}

void TWakoraDlgClient::FinishSeek() {
    State.SeekAheadHeld = State.SeekBackHeld = 0;
    Seek_.BecomeIdle();
    const int32_t track = Seek_.SeekTrack();
    const int32_t to = CDDevice.GetNumTracks() < track + 1 ? 0 : track + 1;
    const int32_t from = std::max(Seek_.SeekSeconds(), 0);
    CDDevice.PlayRange(static_cast<uint8_t>(track), static_cast<uint8_t>(to),
                       static_cast<uint8_t>(from / 60), static_cast<uint8_t>(from % 60), 0);
    // The disc plays now, also when Pause was pressed during the seek: the buttons follow.
    ShowNewPlay();
    EnterCycleState(CycleState::Polling);
    CDDevice.CurrentTrack = static_cast<uint8_t>(track);
    ClearTrackText();
}
