/*
 * Frames move from a queue to the heard list, either at once or when the test calls play().
 * Samples are interleaved stereo, so a frame is two of them and counts are halved or doubled
 * accordingly. One mutex guards the queue, the counters and the flags, and the condition variable
 * wakes a blocked write() or drain() when frames leave or wakeup() is called.
 */
#include "recording_sink.h"

#include <algorithm>

RecordingSink::RecordingSink() : RecordingSink(Options{}) {}

RecordingSink::RecordingSink(Options options) : options_(options) {}

long RecordingSink::play(long frames) {
    std::lock_guard lock(m_);
    const long played = playLocked(frames);
    cv_.notify_all();
    return played;
}

long RecordingSink::playAll() {
    // The count and the play take the lock separately, as the mutex isn't recursive; frames
    // written in between stay queued.
    return play(queuedFrames());
}

// The caller must hold m_. Asking for more than is queued plays what there is: with 6 samples
// queued, 5 frames requested give 3.
long RecordingSink::playLocked(long frames) {
    if (paused_) {
        return 0;
    }
    const long played = std::min<long>(frames, static_cast<long>(queued_.size() / 2));
    heard_.insert(heard_.end(), queued_.begin(), queued_.begin() + played * 2);
    queued_.erase(queued_.begin(), queued_.begin() + played * 2);
    return played;
}

std::vector<int16_t> RecordingSink::heard() const {
    std::lock_guard lock(m_);
    return heard_;
}

long RecordingSink::heardFrames() const {
    std::lock_guard lock(m_);
    return static_cast<long>(heard_.size() / 2);
}

long RecordingSink::queuedFrames() const {
    std::lock_guard lock(m_);
    return static_cast<long>(queued_.size() / 2);
}

long RecordingSink::writtenFrames() const {
    std::lock_guard lock(m_);
    return written_;
}

long RecordingSink::droppedFrames() const {
    std::lock_guard lock(m_);
    return dropped_;
}

bool RecordingSink::paused() const {
    std::lock_guard lock(m_);
    return paused_;
}

bool RecordingSink::open() {
    std::lock_guard lock(m_);
    open_ = options_.opens;
    return open_;
}

void RecordingSink::close() {
    std::lock_guard lock(m_);
    dropped_ += static_cast<long>(queued_.size() / 2);
    queued_.clear();
    open_ = false;
}

long RecordingSink::write(const int16_t* samples, long frames) {
    std::unique_lock lock(m_);
    if (!open_) {
        return -1;
    }
    const auto room = [&] {
        // Unpaced, the room equals the request, so capacity never limits a write.
        return options_.paced ? options_.capacity - static_cast<long>(queued_.size() / 2) : frames;
    };
    cv_.wait(lock, [&] { return woken_ || room() > 0; });
    // A wakeup is used up by the one call that sees it, even if it came before the call. Returning
    // 0 tells it apart from the -1 of a failure.
    if (woken_) {
        woken_ = false;
        return 0;
    }
    // A write may be partial: with a capacity of 4410 and 4000 frames queued, a write of 1000
    // takes 410.
    long taken = std::min(frames, room());
    if (options_.failAfter >= 0) {
        // The write that reaches the limit is cut short and the next one fails. With failAfter
        // 1000 and 900 written, a write of 441 takes 100, then the following one returns -1.
        taken = std::min(taken, options_.failAfter - written_);
        if (taken <= 0) {
            return -1;
        }
    }
    queued_.insert(queued_.end(), samples, samples + taken * 2);
    written_ += taken;
    if (!options_.paced) {
        // Does nothing while paused, so frames pile up in the queue until pause(false) plays them.
        playLocked(taken);
    }
    return taken;
}

long RecordingSink::delay() {
    std::lock_guard lock(m_);
    return static_cast<long>(queued_.size() / 2);
}

bool RecordingSink::pause(bool paused) {
    std::lock_guard lock(m_);
    if (!options_.canPause) {
        return false;
    }
    paused_ = paused;
    if (!paused_ && !options_.paced) {
        playLocked(static_cast<long>(queued_.size() / 2));
    }
    return true;
}

void RecordingSink::drop() {
    std::lock_guard lock(m_);
    dropped_ += static_cast<long>(queued_.size() / 2);
    queued_.clear();
    // Dropping also ends a pause, and the emptied queue lets a blocked writer go on.
    paused_ = false;
    cv_.notify_all();
}

bool RecordingSink::drain(std::chrono::milliseconds wait) {
    std::unique_lock lock(m_);
    cv_.wait_for(lock, wait, [&] { return woken_ || queued_.empty(); });
    woken_ = false;
    return queued_.empty();
}

void RecordingSink::wakeup() {
    std::lock_guard lock(m_);
    woken_ = true;
    cv_.notify_all();
}

std::string RecordingSink::errorText() const {
    return open_ ? "The recording sink failed as it was told to." : "The recording sink is closed.";
}
