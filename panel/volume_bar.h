#pragma once

#include "panel/mixer_port.h"

#include <cstdint>

// x × y / z rounded to the nearest integer, halves away from zero, in 64-bit arithmetic;
// -1 when z is 0 or the result does not fit in an int.
int MulDiv(int x, int y, int z);

// The output volume behind the panel's volume bar: the volume fader of the mixer's speakers
// line, found anew at every access. The panel owns one, opens it at set-up (or, when the
// mixer is not ready then, as soon as it is), reads at every paint and writes at every move
// of a volume drag.
//
// Every failure switches the volume off for the run (HasVolumeControl = 0), silently; from
// then on nothing reaches the mixer.
//
// GUI thread only.
class VolumeControl {
public:
    explicit VolumeControl(MixerPort& mixer) : Mixer(mixer) {}

    // Opens the first mixer device and reads the level.
    void OpenMixer();
    // At set-up: OpenMixer() if the mixer is ready; if not, the volume stays off (nothing
    // drawn, hinted or dragged) until OpenLateMixer(). False when it waits.
    bool OpenMixerIfReady();
    // OpenMixer() for a mixer that was not ready at set-up; false when there is none or the
    // volume was opened already.
    bool OpenLateMixer();
    // Writes VolumeLevel if VolumeWritePending is set, otherwise reads it.
    void FindSpeakerLine();
    void FindVolumeControl(uint32_t lineId);
    void ApplyVolumeLevel(const MixerLineInfo& line, const MixerControlInfo& control);

    // The mixer value for a level of `steps`, and back.
    static uint32_t ValueFromLevel(int level, int steps);
    static int LevelFromValue(uint32_t value, int steps);

    int32_t HasVolumeControl = 1;
    int VolumeSteps = 0;
    int VolumeLevel = 0; // 0 (silent, bottom of the bar) … VolumeSteps (full, top)
    uint8_t VolumeWritePending = 0;
    uint32_t MixerId = 0; // the first mixer device

private:
    MixerPort& Mixer;
    bool MixerOpen = false;
    bool MixerLate = false; // not ready at set-up, not opened yet
};
