#pragma once

#include "cd/audio_sink.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// The sink for a machine without sound: it takes frames at the pace of a real device (a
// quarter-second buffer played out in real time) and makes no sound, so positions, pauses
// and the ends of plays behave as with a sound card.
class SilentSink final : public AudioSink {
public:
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
    using Clock = std::chrono::steady_clock;

    // With m_ held: plays out what the time since the last call allows.
    void advance();
    Clock::duration timeFor(long frames) const;

    std::mutex m_;
    std::condition_variable cv_;
    double queued_ = 0; // frames, fractional so that short steps add up exactly
    Clock::time_point last_ = Clock::now();
    bool paused_ = false;
    bool woken_ = false;
};
