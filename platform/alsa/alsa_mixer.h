#pragma once

#include "panel/mixer_port.h"

#include <memory>
#include <string>
#include <vector>

// The mixer port on ALSA's simple mixer.
//
// Devices: the control cards of `cards` (by default "default", then "pipewire", then "pulse")
// that open and have an element with a playback volume, in that order; device 0 is the first.
// An opened device has one destination line, the master output (MixerComponent::Speakers),
// with one volume control: the playback volume of the "Master" element, else of "PCM",
// "Speaker" or "Headphone", else of the first element that has one. The element is looked up
// again at every call, after the device's pending change notices are taken in, so a change by
// another program shows at the next read.
//
// The element's range min … max becomes max − min steps and the port's values 0 … 65535,
// rounded to the nearest raw value and clamped to the range (the simple mixer ignores values
// outside it). A mono element or one whose channels share a single volume is uniform; an
// inactive element is reported disabled.
//
// The cards are looked for at the first call, which may take a while: opening one reads the
// sound system's configuration and may load a sound-server plugin and connect to the server
// (the program makes that call on a thread of its own, through LateMixer). The first card
// found stays open for open(0).
//
// One thread at a time; the GUI thread only once the first call has been made.
class AlsaMixer final : public MixerPort {
public:
    AlsaMixer();
    explicit AlsaMixer(std::vector<std::string> cards);
    ~AlsaMixer() override;
    AlsaMixer(const AlsaMixer&) = delete;
    AlsaMixer& operator=(const AlsaMixer&) = delete;

    uint32_t deviceCount() override;
    bool open(uint32_t deviceId) override;
    bool destinationCount(uint32_t deviceId, uint32_t& count) override;
    bool destination(uint32_t index, MixerLineInfo& line) override;
    bool lineById(uint32_t lineId, MixerLineInfo& line) override;
    bool lineControls(uint32_t lineId, std::vector<MixerControlInfo>& controls) override;
    bool readValues(uint32_t controlId, uint32_t channels, uint32_t items,
                    std::span<uint32_t> values) override;
    bool writeValues(uint32_t controlId, uint32_t channels, uint32_t items,
                     std::span<const uint32_t> values) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};
