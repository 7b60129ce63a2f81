// The sequencing half of CDControl: the play order, its cursor and the operations that walk it.

#include "cd/cd_control.h"

#include "core/player_state.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace {

constexpr std::chrono::milliseconds kBackWindow{3000};

// An introduction at least as long as its track is the whole track: the range would otherwise
// run on into the next track, or past the end of the disc, which the drive refuses.
bool IntroCoversTrack(DrivePort& drive, int32_t track, int32_t introLength) {
    MinSec length;
    return drive.trackLength(track, length) == DriveError::None &&
           length.minutes * 60 + length.seconds <= introLength;
}

} // namespace

void CDControl::Play() {
    if (!DeviceOpen) {
        OpenCD();
    }
    PlayFromOrder(0);
}

void CDControl::PlayFromOrder(int advance) {
    // Only the step after a notice may end the order. A command (Play, Next, Previous) always
    // plays the entry at the cursor; otherwise, while the last entry of a non-continuous order
    // plays, every command would end the order instead and leave that entry playing on.
    if (advance == 0) {
        PlayOn = 1;
    }
    if (advance == 1 && !state_.RandPlay) {
        ++OrderPos;
    }
    if (OrderPos >= OrderCount && !state_.RandPlay) {
        OrderPos = state_.ContPlay ? 0 : OrderCount - 1;
    }
    if (advance == 1 && state_.RandPlay) {
        OrderPos = PickRandom(OrderCount);
    }
    // The panel's scan steps the cursor without bounds; never index outside the order.
    OrderPos = std::clamp(OrderPos, 0, OrderCount - 1);

    const int32_t track = Order[static_cast<std::size_t>(OrderPos)];
    const int32_t end = track + 1 > NumTracks ? 0 : track + 1;
    if (PlayOn) {
        // A refused play starts nothing and sends no notice: sequencing waits for the user.
        if (state_.IntroPlay && !IntroCoversTrack(drive_, track, state_.IntroLength & 0xFF)) {
            PlayRange(static_cast<uint8_t>(track), static_cast<uint8_t>(track), 0, 0,
                      static_cast<uint8_t>(state_.IntroLength));
        } else {
            PlayRange(static_cast<uint8_t>(track), static_cast<uint8_t>(end), 0, 0, 0);
        }
    } else {
        // The last entry has been heard; the drive stopped by itself at its end.
        state_.PlayEnded = 1;
        PlayOn = 1;
        OrderPos = 0;
    }

    if (!state_.PlayEnded) {
        ArmOrderEnd();
    }
    CurrentTrack = static_cast<uint8_t>(Order[static_cast<std::size_t>(OrderPos)]);
}

void CDControl::ArmOrderEnd() {
    // Without continuous play, the step after the last entry ends the order.
    PlayOn = state_.ContPlay || OrderPos != OrderCount - 1 ? 1 : 0;
}

void CDControl::EvMciNotify(PlayNotice notice, uint32_t deviceId) {
    if (deviceId != state_.DeviceId || !noticeWanted_) {
        return;
    }
    if (notice == PlayNotice::Failure) {
        EndFailedPlay();
        return;
    }
    // Only a range heard to its end moves the order on: a stopped or replaced play gives no
    // such notice, so a command that interrupts a play never causes a double advance.
    if (notice == PlayNotice::Successful) {
        PlayFromOrder(1);
    }
}

void CDControl::EndFailedPlay() {
    // The drive has given up on the range: the order stops at its entry, so that Play tries
    // it again, and the panel's next poll shows the Stopped buttons.
    const int track = CurrentTrack;
    Playing = 0;
    Paused = 0;
    PlayOn = 1;
    state_.PlayEnded = 1;
    ReportOnce("Track " + std::to_string(track) +
                   " could not be played to its end: the disc could not be read, or the sound "
                   "output failed.",
               LabelPlayRange);
}

int32_t CDControl::PickRandom(int32_t n) {
    int32_t pick = 0;
    if (n > 0) {
        do {
            pick = static_cast<int32_t>(random_() % static_cast<uint32_t>(n));
        } while (n > 2 && (pick == LastPick || pick == PrevPick));
    }
    PrevPick = LastPick;
    LastPick = pick;
    return pick;
}

void CDControl::NextTrack() {
    if (!DeviceOpen) {
        OpenCD();
    }
    if (!Playing) {
        return;
    }
    // Next follows the order and wraps, whatever the play modes.
    OrderPos = OrderPos < OrderCount - 1 ? OrderPos + 1 : 0;
    CurrentTrack = static_cast<uint8_t>(Order[static_cast<std::size_t>(OrderPos)]);
    PlayFromOrder(0);
}

void CDControl::PreviousTrack() {
    ++BackPresses;
    // The window runs from the first press, not the last.
    if (BackTimerIdle) {
        time_.startTimer(*this, BackTimerId, kBackWindow);
        BackTimerIdle = 0;
    }
    if (!DeviceOpen) {
        OpenCD();
    }
    if (!Playing) {
        return;
    }
    if (BackPresses > 1) {
        OrderPos = OrderPos > 0 ? OrderPos - 1 : OrderCount - 1;
    }
    PlayFromOrder(0);
}

void CDControl::EvTimer(int id) {
    if (id != BackTimerId) {
        return;
    }
    BackPresses = 0;
    time_.killTimer(*this, BackTimerId);
    BackTimerIdle = 1;
}

void CDControl::PlayTrack(int32_t track, std::chrono::milliseconds fadeIn) {
    SeekOrderTo(track);
    // The whole track, also in introduction play. A track the disc lacks is refused by the
    // drive; nothing plays and nothing is reported.
    const int32_t end = track < NumTracks ? track + 1 : 0;
    PlayRange(static_cast<uint8_t>(track), static_cast<uint8_t>(end), 0, 0, 0, fadeIn);
    // The order starts afresh from the chosen entry, also after it had run out.
    ArmOrderEnd();
    CurrentTrack = static_cast<uint8_t>(GetCurrentTrack());
}

void CDControl::SeekOrderTo(int32_t track) {
    const auto first = Order.begin();
    const auto last = Order.end();
    if (const auto same = std::find(first, last, track); same != last) {
        OrderPos = static_cast<int32_t>(same - first);
        return;
    }
    // Just before the first larger track, so that the order goes on from there.
    if (const auto larger = std::find_if(first, last, [track](int32_t t) { return t > track; });
        larger != last) {
        OrderPos = std::max(static_cast<int32_t>(larger - first) - 1, 0);
        return;
    }
    OrderPos = static_cast<int32_t>(std::max_element(first, last) - first);
}

void CDControl::SetOrderEnd(int which) {
    if (which == 0) {
        OrderPos = 0;
    } else if (which == 1) {
        OrderPos = OrderCount - 1;
    }
}
