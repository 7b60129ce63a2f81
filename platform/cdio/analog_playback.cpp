#include "platform/cdio/analog_playback.h"

#include "platform/cdio/physical_drive.h"

#include <cdio/cdio.h>
// After cdio.h, which it needs.
#include <cdio/audio.h>
#include <cdio/mmc.h>

#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

// A drive that reports the end of a play before its sub-channel ever said "playing" (a
// range shorter than one look) is believed after this long.
constexpr auto kBelieveEnd = std::chrono::seconds{1};

} // namespace

struct AnalogPlayback::Shared {
    std::mutex m;
    QObject* context = nullptr; // null once the playback is gone
    AnalogPlayback* owner = nullptr;
    uint64_t plays = 0;
    uint64_t play = 0; // the play whose end may still be reported
    State state = State::Stopped;
    int end = 0;
    int position = 0;
    bool seenPlaying = false;
    Clock::time_point commandedAt{};

    // With m held, on the watch thread: play `id` has ended.
    void endLocked(uint64_t id, PlayNotice notice) {
        if (id != play || !context)
            return;
        state = State::Stopped;
        if (notice == PlayNotice::Successful)
            position = end;
        AnalogPlayback* self = owner;
        QMetaObject::invokeMethod(
            context, [self, id, notice] { self->deliver(id, notice); }, Qt::QueuedConnection);
    }
    void finish(uint64_t id, PlayNotice notice) {
        std::lock_guard lock(m);
        endLocked(id, notice);
    }
    bool current(uint64_t id) {
        std::lock_guard lock(m);
        return id == play;
    }

    // Watch thread: starts the drive on [from, end) of play `id`.
    void start(CdIo_t* cdio, uint64_t id, int from, int to) {
        if (!current(id))
            return;
        if (from >= to) {
            finish(id, PlayNotice::Successful);
            return;
        }
        msf_t start, stop;
        cdio_lsn_to_msf(from, &start);
        cdio_lsn_to_msf(to, &stop);
        if (!cdio || cdio_audio_play_msf(cdio, &start, &stop) != DRIVER_OP_SUCCESS) {
            finish(id, PlayNotice::Failure);
            return;
        }
        std::lock_guard lock(m);
        commandedAt = Clock::now();
    }

    // Watch thread, four times a second: where the drive is, and whether it is done.
    void look(CdIo_t* cdio) {
        uint64_t id;
        {
            std::lock_guard lock(m);
            if (state == State::Stopped || !cdio)
                return;
            id = play;
        }
        cdio_subchannel_t sub{};
        if (cdio_audio_read_subchannel(cdio, &sub) != DRIVER_OP_SUCCESS)
            return;
        const int lba = cdio_msf_to_lsn(&sub.abs_addr);
        std::lock_guard lock(m);
        if (id != play)
            return;
        switch (sub.audio_status) {
        case CDIO_MMC_READ_SUB_ST_PLAY:
            seenPlaying = true;
            position = std::min(lba, end);
            return;
        case CDIO_MMC_READ_SUB_ST_PAUSED:
            position = std::min(lba, end);
            return;
        case CDIO_MMC_READ_SUB_ST_COMPLETED:
            if (state == State::Playing &&
                (seenPlaying || Clock::now() - commandedAt > kBelieveEnd))
                endLocked(id, PlayNotice::Successful);
            return;
        case CDIO_MMC_READ_SUB_ST_ERROR:
            endLocked(id, PlayNotice::Failure);
            return;
        default:
            return;
        }
    }
};

AnalogPlayback::AnalogPlayback(PhysicalDrive& drive)
    : drive_(drive), context_(std::make_unique<QObject>()), shared_(std::make_shared<Shared>()) {
    shared_->context = context_.get();
    shared_->owner = this;
    drive_.setTicker([shared = shared_](CdIo_t* cdio) { shared->look(cdio); });
}

AnalogPlayback::~AnalogPlayback() {
    drive_.setTicker({});
    std::lock_guard lock(shared_->m);
    shared_->context = nullptr;
    shared_->owner = nullptr;
}

void AnalogPlayback::setEndHandler(std::function<void(PlayNotice)> handler) {
    handler_ = std::move(handler);
}

DriveError AnalogPlayback::play(const DiscSession&, int firstLba, int endLba,
                                std::chrono::milliseconds) {
    uint64_t id;
    {
        std::lock_guard lock(shared_->m);
        id = shared_->play = ++shared_->plays;
        shared_->state = State::Playing;
        shared_->end = std::max(firstLba, endLba);
        shared_->position = firstLba;
        shared_->seenPlaying = false;
        shared_->commandedAt = Clock::now();
    }
    const int end = std::max(firstLba, endLba);
    drive_.post([shared = shared_, id, firstLba, end](CdIo_t* cdio) {
        shared->start(cdio, id, firstLba, end);
    });
    return DriveError::None;
}

void AnalogPlayback::park(int lba) {
    std::lock_guard lock(shared_->m);
    shared_->play = ++shared_->plays;
    shared_->state = State::Stopped;
    shared_->position = shared_->end = lba;
}

void AnalogPlayback::stop() {
    {
        std::lock_guard lock(shared_->m);
        shared_->play = ++shared_->plays;
        if (shared_->state == State::Stopped)
            return;
        shared_->state = State::Stopped;
    }
    drive_.post([](CdIo_t* cdio) {
        if (cdio)
            cdio_audio_stop(cdio);
    });
}

void AnalogPlayback::pause() {
    {
        std::lock_guard lock(shared_->m);
        if (shared_->state != State::Playing)
            return;
        shared_->state = State::Paused;
    }
    drive_.post([](CdIo_t* cdio) {
        if (cdio)
            cdio_audio_pause(cdio);
    });
}

DriveError AnalogPlayback::resume() {
    uint64_t id;
    {
        std::lock_guard lock(shared_->m);
        if (shared_->state != State::Paused)
            return DriveError::None;
        shared_->state = State::Playing;
        id = shared_->play;
    }
    drive_.post([shared = shared_, id](CdIo_t* cdio) {
        if (!shared->current(id) || (cdio && cdio_audio_resume(cdio) == DRIVER_OP_SUCCESS))
            return;
        // Some drives forget a paused play: start it again where it stood.
        int from, to;
        {
            std::lock_guard lock(shared->m);
            from = shared->position;
            to = shared->end;
        }
        shared->start(cdio, id, from, to);
    });
    return DriveError::None;
}

Playback::State AnalogPlayback::state() const {
    std::lock_guard lock(shared_->m);
    return shared_->state;
}

int AnalogPlayback::positionLba() const {
    std::lock_guard lock(shared_->m);
    return shared_->position;
}

void AnalogPlayback::deliver(uint64_t play, PlayNotice notice) {
    {
        std::lock_guard lock(shared_->m);
        if (play != shared_->play)
            return; // stopped or replaced after its end was seen
        shared_->play = ++shared_->plays;
    }
    if (handler_)
        handler_(notice);
}
