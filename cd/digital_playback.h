#pragma once

#include "cd/audio_sink.h"
#include "cd/drive_port.h"
#include "cd/sector_source.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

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
    struct Chunk {
        int64_t firstFrame = 0; // from the start of the range
        std::vector<int16_t> samples;
    };

    void readerLoop();
    void writerLoop();
    bool readerHasWork() const;
    // With m_ held, on a worker thread: the play ends with `notice`.
    void endPlay(PlayNotice notice);
    void post(uint64_t play, PlayNotice notice);
    void deliver(uint64_t play, PlayNotice notice);
    // With m_ held: a new play, a stop or a refill; what the sink holds is stale.
    void newFeed();

    AudioSink& sink_;
    std::function<void(PlayNotice)> onEnd_;
    std::unique_ptr<QObject> context_; // lives on the GUI thread; notices are queued to it

    mutable std::mutex m_;
    std::condition_variable readerCv_;
    std::condition_variable writerCv_;
    bool quit_ = false;

    uint64_t plays_ = 0;
    uint64_t play_ = 0; // the play whose end may still be reported
    uint64_t feed_ = 0; // what the sink should hold; changes on play, stop and refill
    State state_ = State::Stopped;
    std::shared_ptr<SectorSource> source_;
    std::stop_source stop_;
    int firstLba_ = 0;
    int endLba_ = 0;
    int readLba_ = 0;          // next sector for the reader
    int64_t writtenFrame_ = 0; // frames of the range handed to the sink
    int64_t heardFrame_ = 0;   // frames of the range heard, as last measured
    int64_t fadeFrames_ = 0;   // the gain is full from this frame of the range on
    std::deque<Chunk> ring_;

    std::thread reader_;
    std::thread writer_;
};
