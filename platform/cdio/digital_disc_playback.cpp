#include "platform/cdio/digital_disc_playback.h"

#include "cd/deemphasized_source.h"

DigitalDiscPlayback::DigitalDiscPlayback(AudioSink& sink)
    : engine_(sink, [this](PlayNotice notice) {
          if (handler_)
              handler_(notice);
      }) {}

void DigitalDiscPlayback::setEndHandler(std::function<void(PlayNotice)> handler) {
    handler_ = std::move(handler);
}

DriveError DigitalDiscPlayback::play(const DiscSession& disc, int firstLba, int endLba,
                                     std::chrono::milliseconds fadeIn) {
    if (!disc.audio)
        return DriveError::Unsupported;
    engine_.play(WithDeemphasis(disc.audio, disc.toc), firstLba, endLba, fadeIn);
    return DriveError::None;
}

DriveError DigitalDiscPlayback::resume() {
    // Resuming what is not paused changes nothing.
    engine_.resume();
    return DriveError::None;
}

Playback::State DigitalDiscPlayback::state() const {
    switch (engine_.state()) {
    case DigitalPlayback::State::Playing:
        return State::Playing;
    case DigitalPlayback::State::Paused:
        return State::Paused;
    case DigitalPlayback::State::Stopped:
        break;
    }
    return State::Stopped;
}
