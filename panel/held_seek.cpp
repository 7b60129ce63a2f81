#include "panel/held_seek.h"

#include "cd/cd_control.h"

#include <algorithm>
#include <cstddef>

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

void HeldSeek::BeginSeek(CDControl& device) {
    SeekTrack_ = static_cast<uint8_t>(device.GetCurrentTrack());
    device.Stop();
    SeekLengthStale_ = 1;
    const int32_t position =
        Seconds(device.GetTimeInfo(CDControl::StatusPosition, CDControl::StatusItem, 0));
    SeekSeconds_ = position - TrackStart(device, SeekTrack_);
    // Crossing a track boundary walks the order from the sought track, wherever the cursor
    // was left (after the order ran out it stands at the first entry).
    device.OrderPos = std::clamp(device.OrderPos, 0, device.OrderCount - 1);
    if (TrackAtCursor(device) != SeekTrack_)
        device.SeekOrderTo(SeekTrack_);
    // A new disc may number its tracks alike: look the track up anew.
    ShownSeekTrack_ = 0;
    SeekIdle_ = 0;
}

void HeldSeek::SeekForwardStep(CDControl& device) {
    SeekSeconds_ += kSecondsPerTick;
    if (SeekLengthStale_) {
        SeekTrackLength_ = TrackLength(device, SeekTrack_);
        SeekLengthStale_ = 0;
    }
    if (SeekSeconds_ >= SeekTrackLength_) {
        SeekSeconds_ = 0;
        // A track outside the order lies just after the cursor's entry, or before the first
        // entry when the cursor's track comes later: that entry is then the next.
        if (TrackAtCursor(device) <= SeekTrack_)
            device.OrderPos = device.OrderPos >= device.OrderCount - 1 ? 0 : device.OrderPos + 1;
        SeekTrack_ = TrackAtCursor(device);
        SeekTrackLength_ = TrackLength(device, SeekTrack_);
    }
}

void HeldSeek::SeekBackwardStep(CDControl& device) {
    SeekSeconds_ -= kSecondsPerTick;
    if (SeekSeconds_ > 0)
        return;
    // A track outside the order that lies after the cursor's entry has that entry before it.
    if (TrackAtCursor(device) >= SeekTrack_) {
        if (device.OrderPos <= 0)
            device.SetOrderEnd(1);
        else
            device.StepOrderBack();
    }
    SeekTrack_ = TrackAtCursor(device);
    // From the end of the previous track; its length is also the one a later forward step
    // measures against.
    SeekSeconds_ = TrackLength(device, SeekTrack_);
    SeekTrackLength_ = SeekSeconds_;
    SeekLengthStale_ = 0;
}

void HeldSeek::LookUpShownTrack(CDControl& device) {
    if (SeekTrack_ == ShownSeekTrack_)
        return;
    ShownSeekStart_ = TrackStart(device, SeekTrack_);
    ShownSeekLength_ = TrackLength(device, SeekTrack_);
    ShownSeekTrack_ = SeekTrack_;
}
