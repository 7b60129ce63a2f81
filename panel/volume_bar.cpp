/*
 * Converts between bar levels and mixer values of 0 to 65535, and walks from the mixer's lines to
 * the volume fader at each access. OpenMixer() opens the device, then FindSpeakerLine() hands the
 * line's id to FindVolumeControl(), which hands the fader to ApplyVolumeLevel(), where the level
 * is read or written. HasVolumeControl is the state they share: a step that fails clears it and
 * ends the walk, and the entry points test it before they touch the mixer.
 */
#include "panel/volume_bar.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

constexpr int kFullValue = 65535;
// With at most 32767 steps, neighbouring levels lie about two mixer values or more apart, so a
// level survives the conversion to a value and back.
constexpr int kMostSteps = 32767;

} // namespace

int MulDiv(int x, int y, int z) {
    if (z == 0)
        return -1;
    const int64_t product = int64_t{x} * y;
    // Rounds the magnitude and restores the sign afterwards, because integer division cuts towards
    // zero: -7 × 1 / 2 gives (7 + 1) / 2 = 4, then -4.
    const int64_t magnitude = (std::llabs(product) + std::llabs(int64_t{z}) / 2) / std::llabs(z);
    const int64_t result = (product < 0) != (z < 0) ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(result);
}

uint32_t VolumeControl::ValueFromLevel(int level, int steps) {
    level = std::clamp(level, 0, steps);
    // Scales the distance from the top, so full is exactly 65535. Level 1 of 3 gives 65535 - 43690
    // = 21845.
    return static_cast<uint32_t>(kFullValue - MulDiv(steps - level, kFullValue, steps));
}

int VolumeControl::LevelFromValue(uint32_t value, int steps) {
    // A port may not stray beyond full, but the bar's scale would break if it did.
    const int v = static_cast<int>(std::min<uint32_t>(value, kFullValue));
    return MulDiv(v, steps, kFullValue);
}

void VolumeControl::OpenMixer() {
    if (!HasVolumeControl)
        return;
    if (Mixer.deviceCount() == 0 || !Mixer.open(MixerId)) {
        HasVolumeControl = 0;
        return;
    }
    // Must be set before the search, which switches the volume off when the mixer is not open.
    MixerOpen = true;
    FindSpeakerLine();
}

bool VolumeControl::OpenMixerIfReady() {
    if (!Mixer.ready()) {
        MixerLate = HasVolumeControl != 0;
        HasVolumeControl = 0;
        return false;
    }
    OpenMixer();
    return true;
}

bool VolumeControl::OpenLateMixer() {
    // Clearing the flag here limits the late opening to one attempt.
    if (!std::exchange(MixerLate, false))
        return false;
    // OpenMixer() returns at once while this is 0, as OpenMixerIfReady() left it.
    HasVolumeControl = 1;
    OpenMixer();
    return HasVolumeControl != 0;
}

void VolumeControl::FindSpeakerLine() {
    if (!HasVolumeControl || !MixerOpen) {
        HasVolumeControl = 0;
        return;
    }
    uint32_t destinations = 0;
    if (!Mixer.destinationCount(MixerId, destinations))
        destinations = 0;
    for (uint32_t i = 0; i < destinations; ++i) {
        MixerLineInfo line;
        if (Mixer.destination(i, line) && line.component == MixerComponent::Speakers) {
            FindVolumeControl(line.lineId);
            return;
        }
    }
    HasVolumeControl = 0;
}

void VolumeControl::FindVolumeControl(uint32_t lineId) {
    MixerLineInfo line;
    if (!Mixer.lineById(lineId, line) || line.controls == 0) {
        HasVolumeControl = 0;
        return;
    }
    std::vector<MixerControlInfo> controls;
    try {
        controls.reserve(line.controls);
    } catch (const std::exception&) {
        HasVolumeControl = 0;
        return;
    }
    if (!Mixer.lineControls(line.lineId, controls)) {
        HasVolumeControl = 0;
        return;
    }
    // A fader without steps has no scale to convert through: it counts as absent.
    const auto volume = std::find_if(controls.begin(), controls.end(), [](const auto& c) {
        return c.type == MixerControlType::Volume && c.steps > 0;
    });
    if (volume == controls.end() || (volume->flags & MixerControlFlag::Disabled)) {
        HasVolumeControl = 0;
        return;
    }
    ApplyVolumeLevel(line, *volume);
}

void VolumeControl::ApplyVolumeLevel(const MixerLineInfo& line, const MixerControlInfo& control) {
    const int s = static_cast<int>(std::min<uint32_t>(kMostSteps, control.steps));
    if (s <= 0) {
        HasVolumeControl = 0;
        return;
    }
    VolumeSteps = s;
    const uint32_t channels = (control.flags & MixerControlFlag::Uniform) ? 1 : line.channels;
    const uint32_t items = (control.flags & MixerControlFlag::Multiple) ? control.items : 1;
    std::vector<uint32_t> values;
    try {
        values.assign(size_t{channels} * items, 0);
    } catch (const std::exception&) {
        HasVolumeControl = 0;
        return;
    }
    if (values.empty()) {
        HasVolumeControl = 0;
        return;
    }
    if (VolumeWritePending) {
        // Cleared before the write, so a failed write is not tried again. The return below skips
        // the read, and VolumeLevel keeps the level that was asked for.
        VolumeWritePending = 0;
        // Every channel gets the same value: a balance set elsewhere is lost.
        std::fill(values.begin(), values.end(), ValueFromLevel(VolumeLevel, s));
        if (!Mixer.writeValues(control.controlId, channels, items, values))
            HasVolumeControl = 0;
        return;
    }
    if (!Mixer.readValues(control.controlId, channels, items, values)) {
        HasVolumeControl = 0;
        return;
    }
    // Each value replaces the level before it, so the last one read decides the bar.
    for (const uint32_t value : values)
        VolumeLevel = LevelFromValue(value, s);
}
