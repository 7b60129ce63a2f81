#pragma once

#include "cd/audio_sink.h"
#include "cd/drive_port.h"
#include "cd/sector_source.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class QObject;

// Plays a range of audio sectors: a reader thread fills a bounded ring (about 1.5 s) from a
// SectorSource, a writer thread feeds the AudioSink at the device's pace. The position it
// reports is what has been heard: frames written minus the sink's delay.
//
// Construct, call and destroy on the GUI thread; every method returns at once, whatever the
// disc or the device are doing. The end of a play reaches `onEnd` on the GUI thread, from
// the event loop: Successful once the range has been heard to its end, Failure when the
// source or the sink gave up. A play that is stopped or replaced before then reports
// nothing, even if its end was already on the way.
//
// Destruction does not wait for a read that is stuck in the drive: the reader is given a
// short deadline, then left to finish on its own with the state it shares (the source
// included); nothing it does afterwards reaches the sink or the GUI thread.
class DigitalPlayback {
public:
    enum class State { Stopped, Playing, Paused };

    DigitalPlayback(AudioSink& sink, std::function<void(PlayNotice)> onEnd);
    ~DigitalPlayback();
    DigitalPlayback(const DigitalPlayback&) = delete;
    DigitalPlayback& operator=(const DigitalPlayback&) = delete;

    // Plays sectors [firstLba, endLba) of `source`, replacing whatever played. With `fadeIn`
    // the samples' gain rises from silence to full over that span; a pause, a stop or the
    // next play ends the rise at full gain.
    void play(std::shared_ptr<SectorSource> source, int firstLba, int endLba,
              std::chrono::milliseconds fadeIn = {});
    // Stops and puts the position on `lba` (a new disc, a seek while stopped).
    void park(int lba);
    void stop();
    // Pausing while not playing does nothing; resume() is false unless paused.
    void pause();
    bool resume();

    State state() const;
    // The sector being heard; where play stopped or paused; the range's end once it is done.
    int positionLba() const;
    // Frames of the current (or last) range heard so far.
    int64_t heardFrames() const;

private:
    class Engine; // what the worker threads share; it outlives this object while one is stuck

    // The threads start with the first play: until then there is nothing to read or write, and
    // a run that never plays (or a start before its first frame) makes none.
    void startThreads();

    std::shared_ptr<Engine> engine_;
    std::unique_ptr<QObject> context_; // lives on the GUI thread; notices are queued to it
    std::thread reader_;
    std::thread writer_;
};
