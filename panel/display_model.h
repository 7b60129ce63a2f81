#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class CDControl;

// What the display shows and what of it must be drawn again: the ten digits (as wanted and
// as on the screen), the disc's track table with the position read from it, and the dirty
// flags of the pictures and the title. The panel draws; this part decides. GUI thread only.
class DisplayModel {
public:
    // The play-mode indicators, each with a dirty flag.
    enum class Indicator { Continuous, Intro, Random };
    // A slot that shows nothing yet.
    static constexpr int kNothingShown = 50;

    DisplayModel();

    // The digits to show in slots 0–9 (track, disc m:s, track m:s) and the ones shown.
    const std::array<int, 10>& DisplayDigits() const { return DisplayDigits_; }
    const std::array<int, 10>& ShownDigits() const { return ShownDigits_; }
    void SetDigits(const std::array<int, 10>& digits) { DisplayDigits_ = digits; }
    // The slots that need their picture copied, bit i for slot i: their value changed, or
    // everything is drawn again. Spelt out for every slot at once, as every refresh asks.
    uint16_t DueDigits() const {
        if (FullRedraw_)
            return (1u << 10) - 1;
        return DueOf(std::make_index_sequence<10>());
    }
    void DigitsShown() { ShownDigits_ = DisplayDigits_; }

    // The whole digit area is drawn again, colons and labels included, at the next refresh.
    uint8_t FullRedraw() const { return FullRedraw_; }
    void RequestFullRedraw() { FullRedraw_ = 1; }
    void FullRedrawDone() { FullRedraw_ = 0; }

    uint8_t IndicatorDirty(Indicator indicator) const;
    void MarkIndicatorDirty(Indicator indicator);
    void IndicatorDrawn(Indicator indicator);
    uint8_t TitleDirty() const { return TitleDirty_; }
    void MarkTitleDirty() { TitleDirty_ = 1; }
    void TitleDrawn() { TitleDirty_ = 0; }
    // A whole paint: every picture and the title are drawn again.
    void MarkAllDirty();

    // Per track (start minute, start second), then the disc's length; empty means none.
    const std::vector<int8_t>& TrackTable() const { return TrackTable_; }
    // Also keeps each track's start and length as the drive tells them, for the progress bar.
    void BuildTrackTable(CDControl& device);
    void ClearTrackTable() {
        TrackTable_.clear();
        DriveTimes_.clear();
    }
    // The start of `track` and the start of what follows it, in seconds from the disc's start;
    // none for a track the table lacks.
    struct TrackBounds {
        int start = 0;
        int next = 0;
    };
    std::optional<TrackBounds> BoundsOf(int track) const;
    // The start and length of `track` in seconds as the drive answered when the table was
    // built; none for a track it gave no answer for, or that the table lacks.
    struct DriveTrackTimes {
        int start = 0;
        int length = 0;
    };
    std::optional<DriveTrackTimes> DriveTimesOf(int track) const;

    // The position the digits show, at `position` seconds on the disc into a track of
    // `bounds`: the track time counts down to the track's end with `remaining`, else up.
    void TakePosition(int position, const TrackBounds& bounds, bool remaining);
    int32_t TrackSeconds() const { return TrackSeconds_; }
    int32_t DiscMinutes() const { return DiscMinutes_; }
    int32_t DiscSeconds() const { return DiscSeconds_; }

private:
    template <std::size_t... Slots> uint16_t DueOf(std::index_sequence<Slots...>) const {
        return uint16_t(((unsigned(DisplayDigits_[Slots] != ShownDigits_[Slots]) << Slots) | ...));
    }

    std::array<int, 10> DisplayDigits_{};
    std::array<int, 10> ShownDigits_{};
    uint8_t FullRedraw_ = 0;
    uint8_t ContinuousDirty_ = 0;
    uint8_t IntroDirty_ = 0;
    uint8_t RandomDirty_ = 0;
    uint8_t TitleDirty_ = 0;
    std::vector<int8_t> TrackTable_;
    // By track, from 1 at index 0.
    std::vector<std::optional<DriveTrackTimes>> DriveTimes_;
    // Track time in slots 6–9, seconds: remaining with TrackTime set, else elapsed.
    int32_t TrackSeconds_ = 0;
    // The disc position in slots 2–5, read together with TrackSeconds.
    int32_t DiscMinutes_ = 0;
    int32_t DiscSeconds_ = 0;
};
