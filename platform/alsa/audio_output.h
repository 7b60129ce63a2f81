#pragma once

#include "cd/audio_sink.h"

#include <memory>
#include <string>

// The sound output of the program, chosen once at start.
struct AudioOutput {
    std::unique_ptr<AudioSink> sink; // always set and open
    // Empty when sound plays; otherwise what to tell the user, once: that the player plays
    // silently, and why.
    std::string notice;
};

// The ALSA PCM `device`; when it cannot be opened, a silent sink that keeps real time.
AudioOutput OpenAudioOutput(const std::string& device = "default");
