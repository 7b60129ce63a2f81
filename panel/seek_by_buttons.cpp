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

namespace {

constexpr int32_t kSecondsPerTick = 2;

int32_t Seconds(const CDControl::TTimeInfo& info) {
    return info.Minutes * 60 + info.Seconds;
}

int32_t TrackStart(CDControl& device, int32_t track) {
    return Seconds(device.GetTimeInfo(CDControl::StatusPosition,
                                      CDControl::StatusItem | CDControl::StatusTrack, track));
}

int32_t TrackLength(CDControl& device, int32_t track) {
    return Seconds(device.GetTimeInfo(CDControl::StatusLength,
                                      CDControl::StatusItem | CDControl::StatusTrack, track));
}

int32_t TrackAtCursor(const CDControl& device) {
    return device.Order[static_cast<std::size_t>(device.OrderPos)];
}

} // namespace

void TWakoraDlgClient::EvSeekStart() {
    if (State.SeekAheadEnabled || State.SeekBackEnabled)
        EnterCycleState(CycleState::Seeking);
}

void TWakoraDlgClient::SeekTick() {
    if (SeekIdle) {
        // The first tick of a seek: where the disc stands.
        SeekTrack = static_cast<uint8_t>(CDDevice.GetCurrentTrack());
        CDDevice.Stop();
        SeekLengthStale = 1;
        const int32_t position =
            Seconds(CDDevice.GetTimeInfo(CDControl::StatusPosition, CDControl::StatusItem, 0));
        SeekSeconds = position - TrackStart(CDDevice, SeekTrack);
        // Crossing a track boundary walks the order from the sought track, wherever the
        // cursor was left (after the order ran out it stands at the first entry).
        CDDevice.OrderPos = std::clamp(CDDevice.OrderPos, 0, CDDevice.OrderCount - 1);
        if (TrackAtCursor(CDDevice) != SeekTrack)
            CDDevice.SeekOrderTo(SeekTrack);
        // A new disc may number its tracks alike: look the track up anew.
        Cycle.ShownSeekTrack = 0;
        SeekIdle = 0;
    }
    if (State.SeekBackHeld) {
        SeekSeconds -= kSecondsPerTick;
        SeekBackwardStep();
    } else if (State.SeekAheadHeld) {
        SeekSeconds += kSecondsPerTick;
        SeekForwardStep();
    } else {
        FinishSeek();
    }
}

void TWakoraDlgClient::SeekForwardStep() {
    if (SeekLengthStale) {
        SeekTrackLength = TrackLength(CDDevice, SeekTrack);
        SeekLengthStale = 0;
    }
    if (SeekSeconds >= SeekTrackLength) {
        SeekSeconds = 0;
        // A track outside the order lies just after the cursor's entry, or before the
        // first entry when the cursor's track comes later: that entry is then the next.
        if (TrackAtCursor(CDDevice) <= SeekTrack)
            CDDevice.OrderPos =
                CDDevice.OrderPos >= CDDevice.OrderCount - 1 ? 0 : CDDevice.OrderPos + 1;
        SeekTrack = TrackAtCursor(CDDevice);
        SeekTrackLength = TrackLength(CDDevice, SeekTrack);
    }
    ShowSeekPosition();
}

void TWakoraDlgClient::SeekBackwardStep() {
    if (SeekSeconds <= 0) {
        // A track outside the order that lies after the cursor's entry has that entry
        // before it.
        if (TrackAtCursor(CDDevice) >= SeekTrack) {
            if (CDDevice.OrderPos <= 0)
                CDDevice.SetOrderEnd(1);
            else
                CDDevice.StepOrderBack();
        }
        SeekTrack = TrackAtCursor(CDDevice);
        // From the end of the previous track; its length is also the one a later forward
        // step measures against.
        SeekSeconds = TrackLength(CDDevice, SeekTrack);
        SeekTrackLength = SeekSeconds;
        SeekLengthStale = 0;
    }
    ShowSeekPosition();
}

void TWakoraDlgClient::ShowSeekPosition() {
    if (SeekTrack != Cycle.ShownSeekTrack) {
        Cycle.ShownSeekStart = TrackStart(CDDevice, SeekTrack);
        Cycle.ShownSeekLength = TrackLength(CDDevice, SeekTrack);
        Cycle.ShownSeekTrack = SeekTrack;
    }
    const int32_t length = Cycle.ShownSeekLength;
    const bool remaining = State.TrackTime != 0;
    if (State.Display) {
        const std::array<int, 10> digits =
            SeekDigits(SeekTrack, Cycle.ShownSeekStart, length, SeekSeconds, remaining);
        RefreshDisplay(true, &digits);
    } else {
        DrawTrackText(SeekTrack, SeekTimeDigits(length, SeekSeconds, remaining));
    }
    DrawProgressBar(static_cast<float>(SeekSeconds) / static_cast<float>(std::max(length, 1)));
}

void TWakoraDlgClient::FinishSeek() {
    State.SeekAheadHeld = State.SeekBackHeld = 0;
    SeekIdle = 1;
    const int32_t to = CDDevice.GetNumTracks() < SeekTrack + 1 ? 0 : SeekTrack + 1;
    const int32_t from = std::max(SeekSeconds, 0);
    CDDevice.PlayRange(static_cast<uint8_t>(SeekTrack), static_cast<uint8_t>(to),
                       static_cast<uint8_t>(from / 60), static_cast<uint8_t>(from % 60), 0);
    // The disc plays now, also when Pause was pressed during the seek: the buttons follow.
    ShowNewPlay();
    EnterCycleState(CycleState::Polling);
    CDDevice.CurrentTrack = static_cast<uint8_t>(SeekTrack);
    ClearTrackText();
}
