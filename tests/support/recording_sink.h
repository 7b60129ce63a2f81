#pragma once

#include "cd/audio_sink.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// An AudioSink that records what is heard. Unpaced, every frame is heard the moment it is
// written. Paced, it holds up to `capacity` frames like a device buffer and nothing is heard
// until the test plays frames out with play(): the writer blocks while the buffer is full,
// as it would on a real device, so the test decides when time passes for the audio.
class RecordingSink final : public AudioSink {
public:
    struct Options {
        bool paced = false;
        long capacity = 4410;
        bool canPause = true;
        bool opens = true;
        long failAfter = -1; // write() fails once this many frames were taken (-1: never)
    };

    RecordingSink();
    explicit RecordingSink(Options options);

    // Test side, any thread.
    long play(long frames); // hears up to `frames` queued frames; returns how many
    long playAll();
    std::vector<int16_t> heard() const; // every sample heard, in order
    long heardFrames() const;
    long queuedFrames() const;
    long writtenFrames() const; // taken by write(), heard or not
    long droppedFrames() const;
    bool paused() const;

    // AudioSink
    bool open() override;
    void close() override;
    long write(const int16_t* samples, long frames) override;
    long delay() override;
    bool pause(bool paused) override;
    void drop() override;
    bool drain(std::chrono::milliseconds wait) override;
    void wakeup() override;
    std::string errorText() const override;

private:
    long playLocked(long frames);

    const Options options_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::vector<int16_t> queued_;
    std::vector<int16_t> heard_;
    long written_ = 0;
    long dropped_ = 0;
    bool paused_ = false;
    bool woken_ = false;
    bool open_ = false;
};
