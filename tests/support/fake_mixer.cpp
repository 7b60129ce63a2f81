/*
 * An in-memory mixer for tests, which answers device, line and control calls from a list of lines.
 * A test builds a line with Fader, passes it to add, which numbers it and sizes its values, and
 * the code under test then opens the mixer and works by those numbers. Line and control calls fail
 * until open has succeeded, and separate flags make single calls fail on demand. The device calls
 * count themselves in `calls`, failed ones included, while add, values and find do not.
 */
#include "support/fake_mixer.h"

#include <algorithm>
#include <utility>

namespace {

// Without the Multiple flag a control has one value per channel, whatever its items field holds.
uint32_t ItemsOf(const MixerControlInfo& control) {
    return (control.flags & MixerControlFlag::Multiple) ? control.items : 1;
}

} // namespace

FakeMixer::Line FakeMixer::Fader(MixerComponent component, uint32_t channels, uint32_t steps,
                                 uint32_t flags, uint32_t value) {
    Line line;
    line.info.component = component;
    line.info.channels = channels;
    Control fader;
    fader.info.type = MixerControlType::Volume;
    fader.info.flags = flags;
    fader.info.steps = steps;
    fader.values.assign(channels, value);
    line.controls.push_back(fader);
    return line;
}

FakeMixer::Line& FakeMixer::add(Line line) {
    // Line ids are 0x10000 apart and a line's controls count up from its id: the second control of
    // the first line is 0x10002. Ids stay unique while a line has fewer than 65536 controls.
    line.info.lineId = 0x10000 * static_cast<uint32_t>(destinations.size() + 1);
    line.info.controls = static_cast<uint32_t>(line.controls.size());
    for (size_t i = 0; i < line.controls.size(); ++i) {
        Control& c = line.controls[i];
        c.info.controlId = line.info.lineId + static_cast<uint32_t>(i) + 1;
        const uint32_t fill = c.values.empty() ? 0 : c.values.front();
        // One value per channel and item, the channels one after another. Missing places take the
        // first value: two channels of three items starting from a single 5 become six fives.
        c.values.resize(size_t{line.info.channels} * ItemsOf(c.info), fill);
    }
    destinations.push_back(std::move(line));
    // The reference points into the vector, so a later add may leave it dangling.
    return destinations.back();
}

std::vector<uint32_t>& FakeMixer::values(size_t line, size_t control) {
    return destinations.at(line).controls.at(control).values;
}

uint32_t FakeMixer::deviceCount() {
    ++calls;
    return devices;
}

bool FakeMixer::open(uint32_t deviceId) {
    ++calls;
    if (openFails || deviceId >= devices)
        return false;
    opened = true;
    openedId = deviceId;
    return true;
}

bool FakeMixer::destinationCount(uint32_t deviceId, uint32_t& count) {
    ++calls;
    if (capsFail || deviceId >= devices)
        return false;
    count = static_cast<uint32_t>(destinations.size());
    return true;
}

bool FakeMixer::destination(uint32_t index, MixerLineInfo& line) {
    ++calls;
    if (!opened || index >= destinations.size() || destinations[index].queryFails)
        return false;
    line = destinations[index].info;
    return true;
}

bool FakeMixer::lineById(uint32_t lineId, MixerLineInfo& line) {
    ++calls;
    if (!opened || lineByIdFails)
        return false;
    for (const Line& l : destinations) {
        if (l.info.lineId == lineId) {
            line = l.info;
            return true;
        }
    }
    return false;
}

bool FakeMixer::lineControls(uint32_t lineId, std::vector<MixerControlInfo>& controls) {
    ++calls;
    if (!opened || controlsFail)
        return false;
    for (const Line& l : destinations) {
        if (l.info.lineId == lineId) {
            // The caller's list is emptied only once the line is found; a failed call leaves it as
            // it was.
            controls.clear();
            for (const Control& c : l.controls)
                controls.push_back(c.info);
            return true;
        }
    }
    return false;
}

FakeMixer::Found FakeMixer::find(uint32_t controlId, uint32_t channels, uint32_t items,
                                 size_t size) {
    if (!opened)
        return {};
    for (Line& l : destinations) {
        for (Control& c : l.controls) {
            if (c.info.controlId != controlId)
                continue;
            // A request covers either all channels or one set of values for the whole line. For
            // two channels of three items that means exactly 6 or 3 values; other shapes are
            // refused even when the id matches.
            const bool channelsFit = channels == 1 || channels == l.info.channels;
            if (!channelsFit || items != ItemsOf(c.info) || size != size_t{channels} * items)
                return {};
            return {&l, &c};
        }
    }
    return {};
}

bool FakeMixer::readValues(uint32_t controlId, uint32_t channels, uint32_t items,
                           std::span<uint32_t> values) {
    ++calls;
    const Found f = find(controlId, channels, items, values.size());
    if (readFails || !f.control)
        return false;
    // A one-channel request gets the first channel's values, not an average over the channels.
    std::copy_n(f.control->values.begin(), values.size(), values.begin());
    return true;
}

bool FakeMixer::writeValues(uint32_t controlId, uint32_t channels, uint32_t items,
                            std::span<const uint32_t> values) {
    ++calls;
    const Found f = find(controlId, channels, items, values.size());
    if (writeFails || !f.control)
        return false;
    std::vector<uint32_t>& stored = f.control->values;
    for (size_t i = 0; i < stored.size(); ++i) {
        // A one-channel write is repeated for each channel: with three items, stored[4] takes
        // values[1].
        const size_t from = channels == 1 ? i % items : i;
        // Larger values are cut to 65535 without failing the call, so a later read returns the
        // limited value.
        stored[i] = std::min<uint32_t>(values[from], 65535);
    }
    return true;
}
