/*
 * Fills the table of the module's two factories and hands out its address through one exported C
 * symbol; being static, the table outlives the call.
 */
#include "platform/alsa/alsa_module.h"

#include "platform/alsa/alsa_mixer.h"

namespace {

AudioOutput OpenOutput(const std::string& device) {
    return OpenAudioOutput(device);
}

std::unique_ptr<MixerPort> CreateMixer() {
    return std::make_unique<AlsaMixer>();
}

} // namespace

extern "C" __attribute__((visibility("default"))) const AlsaModule* spindlo_alsa_module() {
    static const AlsaModule module{&OpenOutput, &CreateMixer};
    return &module;
}
