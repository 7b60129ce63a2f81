#pragma once

#include "cd/audio_sink.h"

#include <atomic>
#include <string>

typedef struct _snd_pcm snd_pcm_t;

// The audio sink on an ALSA PCM ("default" unless told otherwise). The PCM runs in
// non-blocking mode; write() and drain() wait in poll() together with an event descriptor,
// so wakeup() can end any wait at once.
class AlsaPcmSink final : public AudioSink {
public:
    explicit AlsaPcmSink(std::string device = "default");
    ~AlsaPcmSink() override;
    AlsaPcmSink(const AlsaPcmSink&) = delete;
    AlsaPcmSink& operator=(const AlsaPcmSink&) = delete;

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
    bool configure();
    // Waits until the PCM can take frames (or has changed state) or `wait` passes; false
    // when woken.
    bool waitForDevice(std::chrono::milliseconds wait);
    bool takeWakeup();
    void clearWakeFd();
    void fail(const char* what, int error);

    const std::string device_;
    snd_pcm_t* pcm_ = nullptr;
    int wakeFd_ = -1;
    std::atomic<bool> woken_{false};
    bool canPause_ = false;
    std::string error_;
};
