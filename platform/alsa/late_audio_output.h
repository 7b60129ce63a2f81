#pragma once

#include "cd/audio_sink.h"
#include "platform/alsa/audio_output.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The program's sound output, opened on a thread of its own from start() on, so that the
// start of the program does not wait for the sound system (its configuration, a sound-server
// plugin and its libraries), nor does that thread compete with the first frame. It is what
// `open` returns for `device`: OpenAudioOutput (the ALSA PCM device, or, when that cannot be
// opened, a silent sink that keeps real time), or the same through the ALSA module.
//
// As an AudioSink it is open from the start: open() only waits for the opening (and begins
// it, if start() has not been called yet); every other call but wakeup() does the same, which
// only the playback engine's writer thread does in practice, and only if it plays within the
// opening's first moment. wakeup() never waits: a wakeup before the device is open is passed
// on once it is.
//
// `opened` is called once, on the opening thread, with what OpenAudioOutput's notice says
// (empty when sound plays).
class LateAudioOutput final : public AudioSink {
public:
    using Opener = AudioOutput (*)(const std::string& device);
    LateAudioOutput(Opener open, std::function<void(const std::string& notice)> opened,
                    std::string device = "default");
    ~LateAudioOutput() override;
    LateAudioOutput(const LateAudioOutput&) = delete;
    LateAudioOutput& operator=(const LateAudioOutput&) = delete;

    // Begins the opening; later calls do nothing. Any thread.
    void start();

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
    AudioSink& ready() const;

    const Opener open_;
    std::function<void(const std::string& notice)> opened_;
    const std::string device_;
    mutable std::mutex mutex_;
    mutable std::condition_variable openedCv_;
    std::unique_ptr<AudioSink> sink_; // set once, by the opening thread
    bool wakeupPending_ = false;
    std::once_flag started_;
    std::thread opening_;
};
