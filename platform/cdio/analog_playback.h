#pragma once

#include "platform/cdio/playback.h"

#include <memory>

class PhysicalDrive;
class QObject;

// The drive plays by itself, to its own audio output (a cable to the sound card or the
// headphone socket): play, pause, resume and stop are the drive's commands, sent on the
// drive's watch thread, and the sub-channel, read four times a second, gives the position
// and tells when a range has been played to its end.
class AnalogPlayback final : public Playback {
public:
    explicit AnalogPlayback(PhysicalDrive& drive);
    ~AnalogPlayback() override;

    void setEndHandler(std::function<void(PlayNotice)> handler) override;
    // The drive's own output plays at full level at once: there is no fade in.
    DriveError play(const DiscSession& disc, int firstLba, int endLba,
                    std::chrono::milliseconds fadeIn) override;
    void park(int lba) override;
    void stop() override;
    void pause() override;
    DriveError resume() override;
    State state() const override;
    int positionLba() const override;

    struct Shared; // what the watch thread and the GUI thread share

private:
    void deliver(uint64_t play, PlayNotice notice);

    PhysicalDrive& drive_;
    std::unique_ptr<QObject> context_; // lives on the GUI thread; notices are queued to it
    std::shared_ptr<Shared> shared_;
    std::function<void(PlayNotice)> handler_;
};
