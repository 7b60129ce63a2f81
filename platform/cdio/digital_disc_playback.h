#pragma once

#include "cd/digital_playback.h"
#include "platform/cdio/playback.h"

// Digital playback: the disc's audio sectors streamed to the audio sink.
class DigitalDiscPlayback final : public Playback {
public:
    explicit DigitalDiscPlayback(AudioSink& sink);

    void setEndHandler(std::function<void(PlayNotice)> handler) override;
    DriveError play(const DiscSession& disc, int firstLba, int endLba,
                    std::chrono::milliseconds fadeIn) override;
    void park(int lba) override { engine_.park(lba); }
    void stop() override { engine_.stop(); }
    void pause() override { engine_.pause(); }
    DriveError resume() override;
    State state() const override;
    int positionLba() const override { return engine_.positionLba(); }

private:
    std::function<void(PlayNotice)> handler_;
    DigitalPlayback engine_;
};
