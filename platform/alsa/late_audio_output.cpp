/*
 * Opens the real sink on a second thread and forwards the AudioSink calls to it. ready() starts
 * that thread if need be and blocks on the condition variable until sink_ is set; wakeup() alone
 * goes round it and leaves a flag instead. The mutex guards sink_ and that flag.
 */
#include "platform/alsa/late_audio_output.h"

LateAudioOutput::LateAudioOutput(Opener open, std::function<void(const std::string&)> opened,
                                 std::string device)
    : open_(open), opened_(std::move(opened)), device_(std::move(device)) {}

LateAudioOutput::~LateAudioOutput() {
    if (opening_.joinable())
        opening_.join();
}

void LateAudioOutput::start() {
    std::call_once(started_, [this] {
        opening_ = std::thread([this] {
            AudioOutput output = open_(device_);
            bool wake = false;
            {
                // Setting the sink and reading the flag under one lock loses no wakeup: a
                // concurrent wakeup() either set the flag before this or finds the sink after it.
                const std::lock_guard lock(mutex_);
                sink_ = std::move(output.sink);
                wake = wakeupPending_;
            }
            if (wake)
                sink_->wakeup();
            openedCv_.notify_all();
            if (opened_)
                opened_(output.notice);
        });
    });
}

AudioSink& LateAudioOutput::ready() const {
    const_cast<LateAudioOutput*>(this)->start();
    std::unique_lock lock(mutex_);
    openedCv_.wait(lock, [this] { return sink_ != nullptr; });
    return *sink_;
}

bool LateAudioOutput::open() {
    ready();
    return true;
}

void LateAudioOutput::close() {
    ready().close();
}

long LateAudioOutput::write(const int16_t* samples, long frames) {
    return ready().write(samples, frames);
}

long LateAudioOutput::delay() {
    return ready().delay();
}

bool LateAudioOutput::pause(bool paused) {
    return ready().pause(paused);
}

void LateAudioOutput::drop() {
    ready().drop();
}

bool LateAudioOutput::drain(std::chrono::milliseconds wait) {
    return ready().drain(wait);
}

void LateAudioOutput::wakeup() {
    AudioSink* sink = nullptr;
    {
        const std::lock_guard lock(mutex_);
        if (!sink_) {
            wakeupPending_ = true;
            return;
        }
        // The pointer stays good after unlocking because sink_ is never replaced once set, and a
        // slow sink call does not hold the mutex.
        sink = sink_.get();
    }
    sink->wakeup();
}

std::string LateAudioOutput::errorText() const {
    return ready().errorText();
}
