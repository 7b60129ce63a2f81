#pragma once

#include "panel/mixer_port.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A MixerPort held in memory, with switches that make each call fail. A test builds the
// destination lines it wants (add()), changes values "from another program" through
// values(), and sees what reached the mixer through values() and calls.
//
// Values are kept per line channel and item, channel by channel. A read or write with one
// channel on a line of several addresses every channel at once, as a uniform control does.
class FakeMixer final : public MixerPort {
public:
    struct Control {
        MixerControlInfo info;
        std::vector<uint32_t> values; // sized by add(): line channels × items
    };
    struct Line {
        MixerLineInfo info; // lineId and controls are filled by add()
        std::vector<Control> controls;
        bool queryFails = false; // destination() of this line fails
    };

    // A line of `component` with one volume fader of `steps` steps, every value at `value`.
    static Line Fader(MixerComponent component, uint32_t channels, uint32_t steps,
                      uint32_t flags = 0, uint32_t value = 0);
    static Line Speakers(uint32_t channels, uint32_t steps, uint32_t flags = 0,
                         uint32_t value = 0) {
        return Fader(MixerComponent::Speakers, channels, steps, flags, value);
    }

    // Appends a destination line; gives it and its controls identifiers and sizes their values.
    Line& add(Line line);
    // The stored values of control `control` of destination `line`.
    std::vector<uint32_t>& values(size_t line, size_t control = 0);

    // Switches.
    bool isReady = true; // ready(): false as a mixer still looking for its cards
    uint32_t devices = 1;
    bool openFails = false;
    bool capsFail = false;
    bool lineByIdFails = false;
    bool controlsFail = false;
    bool readFails = false;
    bool writeFails = false;

    // What happened.
    int calls = 0; // every port call, failed or not
    bool opened = false;
    uint32_t openedId = 0;
    std::vector<Line> destinations;

    // MixerPort
    bool ready() override { return isReady; }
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
    struct Found {
        Line* line = nullptr;
        Control* control = nullptr;
    };
    Found find(uint32_t controlId, uint32_t channels, uint32_t items, size_t size);
};
