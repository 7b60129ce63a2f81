#pragma once

#include "cd/drive_port.h"
#include "platform/cdio/disc_session.h"

#include <chrono>
#include <functional>

// How the drive adapter plays a range: digitally through the audio sink, or by the drive's
// own analog output. GUI thread; every call returns at once. The end handler is called on
// the GUI thread from the event loop, once per range heard to its end (Successful) or given
// up (Failure); never for a range that was stopped or replaced.
class Playback {
public:
    enum class State { Stopped, Playing, Paused };

    virtual ~Playback() = default;

    virtual void setEndHandler(std::function<void(PlayNotice)> handler) = 0;

    // Plays [firstLba, endLba) of the disc, replacing whatever played, rising from silence
    // over `fadeIn` where the samples pass through the program.
    virtual DriveError play(const DiscSession& disc, int firstLba, int endLba,
                            std::chrono::milliseconds fadeIn) = 0;
    // Stops and puts the position on `lba`.
    virtual void park(int lba) = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    // Unsupported when the play cannot go on where it paused.
    virtual DriveError resume() = 0;

    virtual State state() const = 0;
    virtual int positionLba() const = 0;
};
