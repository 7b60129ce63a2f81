/*
 * Sends both factory calls through the table that the module's entry point returns. Module() keeps
 * that table, or null, together with the loader's error text for the life of the process, so a
 * failed load is not tried again.
 */
#include "platform/alsa/alsa_module.h"

#include "platform/alsa/silent_sink.h"
#include "platform/modules/adapter_module.h"

namespace {

// Loaded once, by whichever thread asks first.
const AlsaModule* Module(std::string& error) {
    // Declared before `module`, whose initializer fills it. Other threads block until that
    // initializer has run, so the copy below reads a finished text.
    static std::string why;
    static const AlsaModule* const module = [] {
        using Entry = const AlsaModule* (*)();
        const auto entry =
            reinterpret_cast<Entry>(LoadAdapterModule(kAlsaModuleFile, kAlsaModuleEntry, why));
        return entry ? entry() : nullptr;
    }();
    error = why;
    return module;
}

} // namespace

AudioOutput OpenModuleAudioOutput(const std::string& device) {
    std::string error;
    if (const AlsaModule* module = Module(error))
        return module->openAudioOutput(device);
    auto silent = std::make_unique<SilentSink>();
    silent->open();
    return {std::move(silent), "Spindlo cannot load its sound output (" + error +
                                   "). It plays discs without sound until it is started again "
                                   "with its sound output in place."};
}

std::unique_ptr<MixerPort> CreateModuleMixer() {
    std::string error;
    const AlsaModule* module = Module(error);
    return module ? module->createMixer() : nullptr;
}
