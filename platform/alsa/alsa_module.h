#pragma once

#include "panel/mixer_port.h"
#include "platform/alsa/audio_output.h"

#include <memory>
#include <string>

// The ALSA adapter as a module of the program (spindlo-alsa.so), so that the sound library is
// loaded after the first frame, by the threads that open the sound output and look for the
// mixer, and not at every exec. Its entry point, spindlo_alsa_module(), returns this table;
// the program and the module are built together, so the table is the same on both sides.
struct AlsaModule {
    // OpenAudioOutput(). Any thread.
    AudioOutput (*openAudioOutput)(const std::string& device);
    // A new AlsaMixer on the default cards. Any thread; the mixer's own contract holds.
    std::unique_ptr<MixerPort> (*createMixer)();
};

inline constexpr const char* kAlsaModuleFile = "spindlo-alsa.so";
inline constexpr const char* kAlsaModuleEntry = "spindlo_alsa_module";

// Through the module: OpenAudioOutput(), or, when the module cannot be loaded, the silent sink
// with a notice that says why; a new AlsaMixer, or null (no volume control) without the
// module. Any thread.
AudioOutput OpenModuleAudioOutput(const std::string& device);
std::unique_ptr<MixerPort> CreateModuleMixer();
