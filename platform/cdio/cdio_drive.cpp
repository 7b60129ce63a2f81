#include "platform/cdio/cdio_drive.h"

#include "cd/disc_geometry.h"
#include "cd/disc_identity.h"

#include <algorithm>

namespace {

constexpr size_t kMaxErrorText = 255;

} // namespace

CdioDrive::CdioDrive(std::unique_ptr<DiscAccess> access, std::unique_ptr<Playback> playback)
    : access_(std::move(access)), playback_(std::move(playback)) {
    playback_->setEndHandler([this](PlayNotice notice) {
        if (notify_ && open_)
            notify_->driveNotify(notice, deviceId_);
    });
    access_->setTrayFailureHandler([this](const std::string& why) {
        detailed_ = DriveError::HardwareError;
        detailText_ = why;
        if (notify_ && open_)
            notify_->driveDoorFailed(DriveError::HardwareError, deviceId_);
    });
}

CdioDrive::~CdioDrive() {
    playback_->setEndHandler({});
    access_->setTrayFailureHandler({});
    // Released, not stopped: a drive that plays by itself goes on as the close query left it
    // (digital playback ends with its engine anyway).
    if (open_)
        access_->close();
}

void CdioDrive::setNotifyTarget(DriveNotifyTarget* target) {
    notify_ = target;
}

DriveError CdioDrive::open(uint32_t& deviceId) {
    if (!open_) {
        if (const DriveError error = access_->open(); error != DriveError::None) {
            detailed_ = error;
            detailText_ = access_->lastError();
            return error;
        }
        open_ = true;
        deviceId_ = ++lastDeviceId_;
        detailed_ = DriveError::None;
        detailText_.clear();
    }
    deviceId = deviceId_;
    return DriveError::None;
}

void CdioDrive::close() {
    if (!open_)
        return;
    playback_->stop();
    access_->close();
    session_.reset();
    open_ = false;
}

const DiscSession* CdioDrive::disc(DriveError& error) {
    if (!open_) {
        error = DriveError::NotOpen;
        return nullptr;
    }
    std::shared_ptr<const DiscSession> current = access_->session();
    if (current != session_) {
        playback_->stop();
        session_ = std::move(current);
        if (session_)
            playback_->park(session_->toc.tracks.front().startLba);
    }
    if (!session_) {
        error = DriveError::NotReady;
        return nullptr;
    }
    error = DriveError::None;
    return session_.get();
}

DriveError CdioDrive::mode(DriveMode& mode) {
    if (!open_)
        return DriveError::NotOpen;
    switch (access_->medium()) {
    case DiscAccess::Medium::None:
    case DiscAccess::Medium::DoorOpen:
        mode = DriveMode::Open;
        break;
    case DiscAccess::Medium::SpinningUp:
    case DiscAccess::Medium::Unreadable:
        mode = DriveMode::NotReady;
        break;
    case DiscAccess::Medium::Ready:
        mode = DriveMode::Stopped;
        break;
    }
    DriveError error;
    if (!disc(error) || mode != DriveMode::Stopped)
        return DriveError::None;
    switch (playback_->state()) {
    case Playback::State::Playing:
        mode = DriveMode::Playing;
        break;
    case Playback::State::Paused:
        mode = DriveMode::Paused;
        break;
    case Playback::State::Stopped:
        break;
    }
    return DriveError::None;
}

DriveError CdioDrive::ready(bool& ready) {
    DriveError error;
    ready = disc(error) != nullptr;
    return error == DriveError::NotOpen ? error : DriveError::None;
}

DriveError CdioDrive::trackCount(int& count) {
    DriveError error;
    if (const DiscSession* d = disc(error))
        count = d->toc.trackCount();
    return error;
}

DriveError CdioDrive::currentTrack(int& track) {
    return fromHead(&HeadPlace::track, track);
}

DriveError CdioDrive::position(MinSec& position) {
    return fromHead(&HeadPlace::position, position);
}

DriveError CdioDrive::headPlace(HeadPlace& place) {
    DriveError error;
    if (const DiscSession* d = disc(error)) {
        // The playback moves the head on its own threads: one reading for both answers.
        const int lba = playback_->positionLba();
        place.track = d->trackAt(lba) + 1;
        place.position = FramesToMinSec(lba + kLeadInFrames);
    }
    return error;
}

DriveError CdioDrive::trackStart(int track, MinSec& start) {
    DriveError error;
    const DiscSession* d = disc(error);
    return d ? TrackStartOf(d->toc, track, start) : error;
}

DriveError CdioDrive::trackLength(int track, MinSec& length) {
    DriveError error;
    const DiscSession* d = disc(error);
    return d ? TrackLengthOf(d->toc, track, length) : error;
}

DriveError CdioDrive::discLength(MinSec& length) {
    DriveError error;
    if (const DiscSession* d = disc(error))
        length = DiscLengthOf(d->toc);
    return error;
}

DriveError CdioDrive::firstTrackIsAudio(bool& audio) {
    DriveError error;
    if (const DiscSession* d = disc(error))
        audio = d->toc.tracks.front().audio;
    return error;
}

DriveError CdioDrive::mediaPresent(bool& present) {
    if (!open_)
        return DriveError::NotOpen;
    const DiscAccess::Medium medium = access_->medium();
    present = medium != DiscAccess::Medium::None && medium != DiscAccess::Medium::DoorOpen;
    return DriveError::None;
}

DriveError CdioDrive::canEject(bool& canEject) {
    if (!open_)
        return DriveError::NotOpen;
    canEject = access_->canEject();
    return DriveError::None;
}

DriveError CdioDrive::play(const PlayRequest& request) {
    DriveError error;
    const DiscSession* d = disc(error);
    if (!d)
        return error;
    const DiscToc& toc = d->toc;
    const int from = request.from ? PositionLba(toc, *request.from) : playback_->positionLba();
    const int to = request.to ? PositionLba(toc, *request.to) : toc.leadOutLba;
    if (from < 0 || to < 0 || to < from)
        return DriveError::OutOfRange;
    int end = to;
    if (from < toc.leadOutLba) {
        const int index = d->trackAt(from);
        if (!toc.tracks[index].audio)
            return DriveError::HardwareError;
        end = std::clamp(d->audioRunEnd(index), from, to);
    }
    return playback_->play(*d, from, end, request.fadeIn);
}

DriveError CdioDrive::stop() {
    if (!open_)
        return DriveError::NotOpen;
    playback_->stop();
    return DriveError::None;
}

DriveError CdioDrive::pause() {
    DriveError error;
    if (disc(error))
        playback_->pause();
    return error;
}

DriveError CdioDrive::resume() {
    DriveError error;
    if (!disc(error))
        return error;
    return playback_->resume();
}

DriveError CdioDrive::door(bool open) {
    if (!open_)
        return DriveError::NotOpen;
    if (!access_->canEject())
        return DriveError::Unsupported;
    playback_->stop();
    // The tray moves only once nothing holds the disc any more.
    session_.reset();
    return open ? access_->openDoor() : access_->closeDoor();
}

DriveError CdioDrive::openDoor() {
    return door(true);
}

DriveError CdioDrive::closeDoor() {
    return door(false);
}

DriveError CdioDrive::identity(std::string& decimal) {
    DriveError error;
    if (const DiscSession* d = disc(error))
        decimal = std::to_string(DiscIdentity(d->toc));
    return error;
}

DriveError CdioDrive::discText(DiscText& text) {
    DriveError error;
    if (const DiscSession* d = disc(error))
        text = d->toc.text;
    return error;
}

DriveError CdioDrive::trackPreEmphasis(int track, bool& preEmphasis) {
    DriveError error;
    const DiscSession* d = disc(error);
    if (!d)
        return error;
    if (track < 1 || track > d->toc.trackCount())
        return DriveError::OutOfRange;
    preEmphasis = d->toc.tracks[track - 1].preEmphasis;
    return DriveError::None;
}

std::string CdioDrive::errorText(DriveError error) const {
    std::string text =
        error == detailed_ && !detailText_.empty() ? detailText_ : DefaultDriveErrorText(error);
    if (text.size() > kMaxErrorText) {
        // Cut on a character boundary: file names may hold any UTF-8.
        size_t cut = kMaxErrorText;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80)
            --cut;
        text.resize(cut);
    }
    return text;
}
