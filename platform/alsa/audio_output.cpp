/*
 * Tries the ALSA sink first and falls back to a SilentSink, whose open() always succeeds. The
 * notice is built from the failed sink's errorText(), so that sink lives until the return.
 */
#include "platform/alsa/audio_output.h"

#include "platform/alsa/alsa_pcm_sink.h"
#include "platform/alsa/silent_sink.h"

AudioOutput OpenAudioOutput(const std::string& device) {
    auto alsa = std::make_unique<AlsaPcmSink>(device);
    if (alsa->open())
        return {std::move(alsa), {}};
    auto silent = std::make_unique<SilentSink>();
    silent->open();
    return {std::move(silent), alsa->errorText() +
                                   " Spindlo plays discs without sound until it is started again "
                                   "with a working sound device."};
}
