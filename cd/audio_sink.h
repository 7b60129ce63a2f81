#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// PCM output for digital playback: 44.1 kHz, signed 16-bit, two channels interleaved (left
// first), host byte order. A frame is one left and one right sample.
//
// Threads: open() and close() are called by the owner before and after the sink is used.
// Everything else is called by one thread at a time — the playback engine's writer thread —
// except wakeup(), which any thread may call. Blocking calls block only that thread.
//
// Failures: a sink recovers from underruns by itself. A call that fails beyond recovery
// returns the failure value stated below and errorText() says why in words.
class AudioSink {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    virtual ~AudioSink() = default;

    // Mandatory before any other call. False when the device cannot be opened.
    virtual bool open() = 0;
    // Discards what is not yet heard and releases the device. Safe to call when closed.
    virtual void close() = 0;

    // Queues up to `frames` frames. Blocks while the device has no room, at the device's own
    // pace, and returns as soon as it has taken some: the number taken (1 … frames), 0 when
    // wakeup() ended the wait first, -1 on a failure. The device starts playing by itself
    // once it holds enough frames; drain() starts it for a short tail.
    virtual long write(const int16_t* samples, long frames) = 0;

    // Frames queued and not yet heard (0 when idle). Never negative.
    virtual long delay() = 0;

    // Holds (true) or continues (false) the queued frames where they stand. Optional: false
    // when the device cannot pause; the caller then drops and writes again from the heard
    // position.
    virtual bool pause(bool paused) = 0;

    // Discards every queued frame at once; the next write() starts afresh.
    virtual void drop() = 0;

    // Plays out the queued frames. Blocks for at most `wait` (or until wakeup()); true once
    // everything queued has been heard, false while frames remain. Call again to go on
    // waiting.
    virtual bool drain(std::chrono::milliseconds wait) = 0;

    // Ends a blocking write() or drain() early; if none is in progress, the next one returns
    // at once. Any thread.
    virtual void wakeup() = 0;

    // Why the last call failed, in words for the user.
    virtual std::string errorText() const = 0;
};
