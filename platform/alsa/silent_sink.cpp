/*
 * Simulates a playing device with a frame counter instead of samples. advance() lowers queued_ by
 * the time passed since last_, and the calls that depend on the queue run it first, under m_.
 * write() and drain() sleep on the condition variable, which pause(), drop() and wakeup() notify
 * so that they look at the state again.
 */
#include "platform/alsa/silent_sink.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr long kCapacity = AudioSink::kRate / 4;
// A writer waits for at least this much room, as it would for a device's period.
constexpr long kPeriod = AudioSink::kRate / 20;

} // namespace

bool SilentSink::open() {
    std::lock_guard lock(m_);
    queued_ = 0;
    paused_ = false;
    last_ = Clock::now();
    return true;
}

void SilentSink::close() {
    drop();
}

void SilentSink::advance() {
    const Clock::time_point now = Clock::now();
    if (!paused_) {
        const double elapsed = std::chrono::duration<double>(now - last_).count();
        queued_ = std::max(0.0, queued_ - elapsed * kRate);
    }
    // Moves on during a pause too, so paused time is not counted as played after resuming. pause()
    // therefore calls advance() before it changes the flag.
    last_ = now;
}

SilentSink::Clock::duration SilentSink::timeFor(long frames) const {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(frames) / kRate));
}

long SilentSink::write(const int16_t*, long frames) {
    std::unique_lock lock(m_);
    // A short last write needs room only for its own length. At 44100 Hz the capacity is 11025
    // frames and the period 2205: with 10000.5 queued the room is 1024, so a large write sleeps
    // for the missing 1181 frames, about 27 ms.
    const long wanted = std::min(frames, kPeriod);
    for (;;) {
        advance();
        // The flag outlasts the wakeup() call, so one made between writes ends the next write with
        // 0 frames taken.
        if (woken_) {
            woken_ = false;
            return 0;
        }
        const long room = kCapacity - static_cast<long>(std::ceil(queued_));
        if (room >= wanted && !paused_) {
            const long taken = std::min(frames, room);
            queued_ += static_cast<double>(taken);
            return taken;
        }
        if (paused_)
            cv_.wait(lock);
        else
            cv_.wait_for(lock, timeFor(wanted - room));
    }
}

long SilentSink::delay() {
    std::lock_guard lock(m_);
    advance();
    return static_cast<long>(std::ceil(queued_));
}

bool SilentSink::pause(bool paused) {
    std::lock_guard lock(m_);
    advance();
    paused_ = paused;
    cv_.notify_all();
    return true;
}

void SilentSink::drop() {
    std::lock_guard lock(m_);
    queued_ = 0;
    paused_ = false;
    last_ = Clock::now();
    cv_.notify_all();
}

bool SilentSink::drain(std::chrono::milliseconds wait) {
    std::unique_lock lock(m_);
    const Clock::time_point deadline = Clock::now() + wait;
    for (;;) {
        advance();
        // Tested before the wakeup, so an empty queue reports true and leaves a pending wakeup for
        // the next write() or drain().
        if (queued_ <= 0)
            return true;
        if (woken_) {
            woken_ = false;
            return false;
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return false;
        // Nothing plays out while paused, so only the deadline or a notification can end that
        // wait.
        const Clock::time_point until =
            paused_ ? deadline
                    : std::min(deadline, now + timeFor(static_cast<long>(std::ceil(queued_))));
        cv_.wait_until(lock, until);
    }
}

void SilentSink::wakeup() {
    std::lock_guard lock(m_);
    woken_ = true;
    cv_.notify_all();
}

std::string SilentSink::errorText() const {
    return {};
}
