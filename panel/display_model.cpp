#include "panel/display_model.h"

#include "cd/cd_control.h"

#include <algorithm>
#include <cstddef>

DisplayModel::DisplayModel() {
    ShownDigits_.fill(kNothingShown);
}

uint8_t DisplayModel::IndicatorDirty(Indicator indicator) const {
    switch (indicator) {
    case Indicator::Continuous:
        return ContinuousDirty_;
    case Indicator::Intro:
        return IntroDirty_;
    case Indicator::Random:
        return RandomDirty_;
    }
    return 0;
}

void DisplayModel::MarkIndicatorDirty(Indicator indicator) {
    switch (indicator) {
    case Indicator::Continuous:
        ContinuousDirty_ = 1;
        break;
    case Indicator::Intro:
        IntroDirty_ = 1;
        break;
    case Indicator::Random:
        RandomDirty_ = 1;
        break;
    }
}

void DisplayModel::IndicatorDrawn(Indicator indicator) {
    switch (indicator) {
    case Indicator::Continuous:
        ContinuousDirty_ = 0;
        break;
    case Indicator::Intro:
        IntroDirty_ = 0;
        break;
    case Indicator::Random:
        RandomDirty_ = 0;
        break;
    }
}

void DisplayModel::MarkAllDirty() {
    FullRedraw_ = ContinuousDirty_ = IntroDirty_ = RandomDirty_ = TitleDirty_ = 1;
}

void DisplayModel::BuildTrackTable(CDControl& device) {
    const int n = std::max(device.GetNumTracks(), 0);
    TrackTable_.assign(2 * static_cast<std::size_t>(n) + 2, 0);
    DriveTimes_.assign(static_cast<std::size_t>(n), std::nullopt);
    constexpr int32_t perTrack = CDControl::StatusItem | CDControl::StatusTrack;
    for (int k = 1; k <= n; ++k) {
        bool answered = false;
        const CDControl::TTimeInfo& start =
            device.GetTimeInfo(CDControl::StatusPosition, perTrack, k, &answered);
        TrackTable_[2 * k - 2] = static_cast<int8_t>(start.Minutes);
        TrackTable_[2 * k - 1] = static_cast<int8_t>(start.Seconds);
        // The shared record keeps its last answer: the length is asked beside it.
        const std::optional<CDControl::TTimeInfo> length =
            answered ? device.QueryTimeInfo(CDControl::StatusLength, perTrack, k) : std::nullopt;
        if (length)
            DriveTimes_[static_cast<std::size_t>(k - 1)] = DriveTrackTimes{
                start.Minutes * 60 + start.Seconds, length->Minutes * 60 + length->Seconds};
    }
    const CDControl::TTimeInfo& length =
        device.GetTimeInfo(CDControl::StatusLength, CDControl::StatusItem, 0);
    TrackTable_[2 * n] = static_cast<int8_t>(length.Minutes);
    TrackTable_[2 * n + 1] = static_cast<int8_t>(length.Seconds);
}

std::optional<DisplayModel::TrackBounds> DisplayModel::BoundsOf(int track) const {
    // Entry t − 1 is the track's start, entry t the next one's. After the last track comes
    // the disc's length, counted from the first track's start: the end of the last track
    // lies that far beyond entry 0.
    const int tracks = static_cast<int>(TrackTable_.size() / 2) - 1;
    if (track < 1 || track > tracks)
        return std::nullopt;
    const auto entry = [this](int i) {
        return TrackTable_[2 * static_cast<std::size_t>(i)] * 60 +
               TrackTable_[2 * static_cast<std::size_t>(i) + 1];
    };
    const int start = entry(track - 1);
    const int next = track < tracks ? entry(track) : entry(0) + entry(tracks);
    return TrackBounds{start, next};
}

std::optional<DisplayModel::DriveTrackTimes> DisplayModel::DriveTimesOf(int track) const {
    if (track < 1 || track > static_cast<int>(DriveTimes_.size()))
        return std::nullopt;
    return DriveTimes_[static_cast<std::size_t>(track - 1)];
}

void DisplayModel::TakePosition(int position, const TrackBounds& bounds, bool remaining) {
    DiscMinutes_ = position / 60;
    DiscSeconds_ = position % 60;
    TrackSeconds_ = remaining ? bounds.next - position : position - bounds.start;
}
