#include "platform/alsa/alsa_pcm_sink.h"

#include "platform/alsa/quiet_errors.h"

#include <alsa/asoundlib.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

// A second in the device, refilled every quarter of a second: four wakeups a second, with
// three quarters of a second still queued at each, and stop and pause still act at once
// (they drop or hold what the device has). Waking is most of what playing costs.
constexpr unsigned kBufferMicroseconds = 1000000;
constexpr unsigned kPeriodMicroseconds = 250000;
// Recovering from the same failure over and over is a failure.
constexpr int kMaxRecoveries = 4;

} // namespace

AlsaPcmSink::AlsaPcmSink(std::string device) : device_(std::move(device)) {}

AlsaPcmSink::~AlsaPcmSink() {
    close();
}

void AlsaPcmSink::fail(const char* what, int error) {
    error_ = "The sound device \"" + device_ + "\" " + what + ": " + snd_strerror(error) + ".";
}

bool AlsaPcmSink::open() {
    close();
    const QuietAlsaErrors quiet; // a missing device is told to the user by errorText()
    if (const int error =
            snd_pcm_open(&pcm_, device_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        error < 0) {
        pcm_ = nullptr;
        fail("cannot be opened", error);
        return false;
    }
    if (!configure()) {
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
        return false;
    }
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return true;
}

bool AlsaPcmSink::configure() {
    snd_pcm_hw_params_t* hw;
    snd_pcm_hw_params_alloca(&hw);
    unsigned rate = kRate;
    unsigned bufferTime = kBufferMicroseconds;
    unsigned periodTime = kPeriodMicroseconds;
    int error = snd_pcm_hw_params_any(pcm_, hw);
    if (error >= 0)
        error = snd_pcm_hw_params_set_rate_resample(pcm_, hw, 1);
    if (error >= 0)
        error = snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (error >= 0)
        error = snd_pcm_hw_params_set_format(pcm_, hw, SND_PCM_FORMAT_S16);
    if (error >= 0)
        error = snd_pcm_hw_params_set_channels(pcm_, hw, kChannels);
    if (error >= 0)
        error = snd_pcm_hw_params_set_rate_near(pcm_, hw, &rate, nullptr);
    if (error >= 0 && rate != kRate)
        error = -EINVAL;
    if (error >= 0)
        error = snd_pcm_hw_params_set_buffer_time_near(pcm_, hw, &bufferTime, nullptr);
    if (error >= 0)
        error = snd_pcm_hw_params_set_period_time_near(pcm_, hw, &periodTime, nullptr);
    if (error >= 0)
        error = snd_pcm_hw_params(pcm_, hw);
    if (error < 0) {
        fail("cannot play 44.1 kHz 16-bit stereo", error);
        return false;
    }
    canPause_ = snd_pcm_hw_params_can_pause(hw) == 1;

    snd_pcm_uframes_t buffer = 0;
    snd_pcm_uframes_t period = 0;
    snd_pcm_hw_params_get_buffer_size(hw, &buffer);
    snd_pcm_hw_params_get_period_size(hw, &period, nullptr);
    snd_pcm_sw_params_t* sw;
    snd_pcm_sw_params_alloca(&sw);
    error = snd_pcm_sw_params_current(pcm_, sw);
    // Start once a quarter of the buffer (a quarter second) is queued, not when it is full:
    // the sound of a slow disc starts no later for the larger buffer. drain() starts a
    // shorter tail.
    if (error >= 0)
        error = snd_pcm_sw_params_set_start_threshold(pcm_, sw, std::max(buffer / 4, period));
    if (error >= 0)
        error = snd_pcm_sw_params_set_avail_min(pcm_, sw, period);
    if (error >= 0)
        error = snd_pcm_sw_params(pcm_, sw);
    if (error < 0) {
        fail("cannot be set up", error);
        return false;
    }
    return true;
}

void AlsaPcmSink::close() {
    if (pcm_) {
        snd_pcm_drop(pcm_);
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
        wakeFd_ = -1;
    }
}

void AlsaPcmSink::wakeup() {
    woken_ = true;
    if (wakeFd_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
    }
}

void AlsaPcmSink::clearWakeFd() {
    uint64_t count = 0;
    if (wakeFd_ >= 0) {
        [[maybe_unused]] const ssize_t cleared = ::read(wakeFd_, &count, sizeof count);
    }
}

bool AlsaPcmSink::takeWakeup() {
    // The flag spares a system call on every write; the descriptor is for poll().
    if (!woken_.exchange(false))
        return false;
    clearWakeFd();
    return true;
}

bool AlsaPcmSink::waitForDevice(std::chrono::milliseconds wait) {
    const int count = snd_pcm_poll_descriptors_count(pcm_);
    std::vector<pollfd> fds(static_cast<size_t>(std::max(count, 0)) + 1);
    const int filled = count > 0 ? snd_pcm_poll_descriptors(pcm_, fds.data(), count) : 0;
    fds[filled] = pollfd{wakeFd_, POLLIN, 0};
    if (poll(fds.data(), filled + 1, static_cast<int>(wait.count())) < 0 && errno != EINTR)
        return true;
    if (fds[filled].revents & POLLIN) {
        if (takeWakeup())
            return false;
        clearWakeFd(); // left by a wakeup that was taken before it was written
    }
    unsigned short revents = 0;
    if (filled > 0)
        snd_pcm_poll_descriptors_revents(pcm_, fds.data(), filled, &revents);
    return true;
}

long AlsaPcmSink::write(const int16_t* samples, long frames) {
    if (!pcm_) {
        error_ = "The sound device \"" + device_ + "\" is not open.";
        return -1;
    }
    int recoveries = 0;
    for (;;) {
        if (takeWakeup())
            return 0;
        if (snd_pcm_state(pcm_) == SND_PCM_STATE_SETUP)
            snd_pcm_prepare(pcm_);
        const snd_pcm_sframes_t written = snd_pcm_writei(pcm_, samples, frames);
        if (written > 0)
            return written;
        if (written == 0 || written == -EAGAIN) {
            if (!waitForDevice(std::chrono::milliseconds{500}))
                return 0;
            continue;
        }
        // An underrun or a suspend: start again from here.
        const int error = snd_pcm_recover(pcm_, static_cast<int>(written), 1);
        if (error < 0 || ++recoveries > kMaxRecoveries) {
            fail("stopped working", error < 0 ? error : static_cast<int>(written));
            return -1;
        }
    }
}

long AlsaPcmSink::delay() {
    if (!pcm_)
        return 0;
    switch (snd_pcm_state(pcm_)) {
    case SND_PCM_STATE_PREPARED:
    case SND_PCM_STATE_RUNNING:
    case SND_PCM_STATE_DRAINING:
    case SND_PCM_STATE_PAUSED: {
        snd_pcm_sframes_t frames = 0;
        if (snd_pcm_delay(pcm_, &frames) < 0)
            return 0; // an underrun: everything was heard
        return std::max<long>(frames, 0);
    }
    default:
        return 0;
    }
}

bool AlsaPcmSink::pause(bool paused) {
    if (!pcm_ || !canPause_)
        return false;
    const snd_pcm_state_t state = snd_pcm_state(pcm_);
    if (paused) {
        if (state == SND_PCM_STATE_PREPARED || state == SND_PCM_STATE_PAUSED)
            return true; // not started: nothing plays until more is written
        return state == SND_PCM_STATE_RUNNING && snd_pcm_pause(pcm_, 1) == 0;
    }
    if (state == SND_PCM_STATE_PAUSED)
        return snd_pcm_pause(pcm_, 0) == 0;
    return true;
}

void AlsaPcmSink::drop() {
    if (!pcm_)
        return;
    snd_pcm_drop(pcm_);
    snd_pcm_prepare(pcm_);
}

bool AlsaPcmSink::drain(std::chrono::milliseconds wait) {
    if (!pcm_)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        switch (snd_pcm_state(pcm_)) {
        case SND_PCM_STATE_PREPARED:
            // Draining a PCM that holds nothing never ends on some drivers.
            if (delay() == 0)
                return true;
            [[fallthrough]];
        case SND_PCM_STATE_RUNNING:
            if (snd_pcm_drain(pcm_) == 0) {
                snd_pcm_prepare(pcm_);
                return true;
            }
            break;
        case SND_PCM_STATE_DRAINING:
            break;
        case SND_PCM_STATE_PAUSED:
            return false;
        default: // drained, or an underrun that played everything
            snd_pcm_prepare(pcm_);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !waitForDevice(std::min(left, std::chrono::milliseconds{10})))
            return false;
    }
}

std::string AlsaPcmSink::errorText() const {
    return error_;
}
