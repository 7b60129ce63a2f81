#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The sound system's mixer as the volume logic sees it: numbered mixer devices; an opened
// device has destination lines (outputs), each with a component type, a channel count and
// controls; a control has a type, flags, an item count and a step count, and holds one value
// per channel and item in 0 … 65535 (0 silent, 65535 full), whatever the device's own range.
//
// Thread: GUI thread only. Every call is synchronous and returns without waiting on hardware
// beyond the sound system's own round trip.
// Order: deviceCount(), then open(); the line, control and value calls address the opened
// device and fail while none is open. An opened device stays open for the port's life.
// Failures: a failing call returns false (counts: 0) and leaves its out-parameter as it was;
// nothing is thrown, nothing is shown. Another program may change values at any time; a read
// always reports the device's current values.

enum class MixerComponent : uint32_t {
    Undefined = 0,
    Digital = 1,
    Line = 2,
    Monitor = 3,
    Speakers = 4, // the master output
    Headphones = 5,
};

enum class MixerControlType : uint32_t {
    Other = 0,
    Volume = 1, // a fader
    Mute = 2,
};

namespace MixerControlFlag {
inline constexpr uint32_t Uniform = 0x1;         // one value acts on every channel
inline constexpr uint32_t Multiple = 0x2;        // several items per channel (items)
inline constexpr uint32_t Disabled = 0x80000000; // present but not usable now
} // namespace MixerControlFlag

struct MixerLineInfo {
    uint32_t lineId = 0;
    MixerComponent component = MixerComponent::Undefined;
    uint32_t channels = 0;
    uint32_t controls = 0; // number of controls of the line
};

struct MixerControlInfo {
    uint32_t controlId = 0;
    MixerControlType type = MixerControlType::Other;
    uint32_t flags = 0; // MixerControlFlag bits
    uint32_t items = 0; // items per channel; meaningful with MixerControlFlag::Multiple
    uint32_t steps = 0; // distinct positions between silent and full, minus one
};

class MixerPort {
public:
    virtual ~MixerPort() = default;

    // False while the adapter is still finding its devices, so that any call now would wait
    // for the sound system; its owner then says when it is ready (the panel opens the mixer
    // at that moment instead of at its set-up). Never waits.
    virtual bool ready() { return true; }

    // Number of mixer devices, numbered from 0.
    virtual uint32_t deviceCount() = 0;
    // Opens device `deviceId`; true on success.
    virtual bool open(uint32_t deviceId) = 0;

    // Number of destination lines of device `deviceId`, numbered from 0.
    virtual bool destinationCount(uint32_t deviceId, uint32_t& count) = 0;
    // A destination line of the opened device, by its index.
    virtual bool destination(uint32_t index, MixerLineInfo& line) = 0;
    // A line of the opened device, by its identifier.
    virtual bool lineById(uint32_t lineId, MixerLineInfo& line) = 0;
    // Every control of a line, in the device's order.
    virtual bool lineControls(uint32_t lineId, std::vector<MixerControlInfo>& controls) = 0;

    // Values of a control, channel by channel and within a channel item by item:
    // values.size() is channels × items. channels is the line's channel count, or 1 for a
    // value that stands for every channel; items is 1 unless the control has several.
    // Values written above 65535 count as 65535.
    virtual bool readValues(uint32_t controlId, uint32_t channels, uint32_t items,
                            std::span<uint32_t> values) = 0;
    virtual bool writeValues(uint32_t controlId, uint32_t channels, uint32_t items,
                             std::span<const uint32_t> values) = 0;
};
