#include "platform/alsa/late_audio_output.h"

#include "platform/alsa/audio_output.h"

LateAudioOutput::LateAudioOutput(std::function<void(const std::string&)> opened, std::string device)
    : opening_([this, opened = std::move(opened), device = std::move(device)] {
          AudioOutput output = OpenAudioOutput(device);
          bool wake = false;
          {
              const std::lock_guard lock(mutex_);
              sink_ = std::move(output.sink);
              wake = wakeupPending_;
          }
          if (wake)
              sink_->wakeup();
          openedCv_.notify_all();
          if (opened)
              opened(output.notice);
      }) {}

LateAudioOutput::~LateAudioOutput() {
    opening_.join();
}

AudioSink& LateAudioOutput::ready() const {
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
        sink = sink_.get();
    }
    sink->wakeup();
}

std::string LateAudioOutput::errorText() const {
    return ready().errorText();
}
