#include "cd/virtual_drive.h"

#include "cd/disc_geometry.h"
#include "cd/disc_identity.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

using std::chrono::milliseconds;

namespace {

constexpr int kNoticeTimer = 1;

// Rounded up: the notice must not come before the last frame has been heard.
milliseconds PlayTime(int frames) {
    return milliseconds{(int64_t{frames} * 1000 + kFramesPerSecond - 1) / kFramesPerSecond};
}

int FramesIn(milliseconds span) {
    return static_cast<int>(span.count() * kFramesPerSecond / 1000);
}

std::string Describe(const TrackPosition& at, bool withMinutes) {
    char text[48];
    if (withMinutes)
        std::snprintf(text, sizeof text, "%d %02d:%02d", at.track, at.minutes, at.seconds);
    else
        std::snprintf(text, sizeof text, "%d %02d", at.track, at.seconds);
    return text;
}

std::string Describe(const PlayRequest& request) {
    std::string text =
        "play " + (request.from ? Describe(*request.from, true) : std::string("current")) + " to " +
        (request.to ? Describe(*request.to, request.to->minutes != 0) : "end");
    if (request.fadeIn.count() > 0)
        text += " fading in over " + std::to_string(request.fadeIn.count()) + " ms";
    return text;
}

} // namespace

struct VirtualDrive::State {
    State(TimeService& time, TimerTarget& owner) : time(time), owner(owner) {}

    TimeService& time;
    TimerTarget& owner;

    std::optional<DiscToc> tray;
    bool doorOpen = false;
    bool deviceOpen = false;
    uint32_t deviceId = 0;
    uint32_t lastDeviceId = 0;
    milliseconds readyAt{0};

    HeadActivity activity = HeadActivity::Stopped;
    int restLba = 0; // the head while it does not move
    int fromLba = 0;
    int toLba = 0;
    milliseconds heard{0};        // of the range, before the current stretch of play
    milliseconds stretchStart{0}; // when the head last started moving

    // A disc with no tracks is as unreadable as an empty tray.
    const DiscToc* readable() const {
        return tray && !doorOpen && !tray->tracks.empty() ? &*tray : nullptr;
    }
    bool spunUp() const { return time.monotonic() >= readyAt; }

    DriveError usable(bool needDisc) const {
        if (!deviceOpen)
            return DriveError::NotOpen;
        if (needDisc && (!readable() || !spunUp()))
            return DriveError::NotReady;
        return DriveError::None;
    }

    milliseconds heardSoFar() const {
        return activity == HeadActivity::Playing ? heard + (time.monotonic() - stretchStart)
                                                 : heard;
    }
    milliseconds remaining() const {
        return std::max(PlayTime(toLba - fromLba) - heardSoFar(), milliseconds{0});
    }
    int headLba() const {
        if (activity == HeadActivity::Stopped)
            return restLba;
        return std::min(toLba, fromLba + FramesIn(heardSoFar()));
    }

    // Ends any play without a notice; the head stays where it is.
    void halt() {
        restLba = headLba();
        activity = HeadActivity::Stopped;
        time.killTimer(owner, kNoticeTimer);
    }

    // A disc arrives under the head: it waits at the first track, once the drive has spun up.
    void takeIn(milliseconds spinUp) {
        halt();
        restLba = readable() ? tray->tracks.front().startLba : 0;
        fromLba = toLba = restLba;
        readyAt = time.monotonic() + spinUp;
    }

    void startPlay(int from, int to) {
        fromLba = from;
        toLba = to;
        heard = milliseconds{0};
        stretchStart = time.monotonic();
        activity = HeadActivity::Playing;
        // Restarting the timer drops the notice of the play this one replaces.
        time.startTimer(owner, kNoticeTimer, remaining());
    }
};

VirtualDrive::VirtualDrive(TimeService& time, std::optional<DiscToc> disc)
    : time_(time), s_(std::make_unique<State>(time, static_cast<TimerTarget&>(*this))) {
    s_->tray = std::move(disc);
    s_->takeIn(milliseconds{0});
}

VirtualDrive::~VirtualDrive() {
    time_.killAllTimers(*this);
}

void VirtualDrive::insertDisc(DiscToc disc) {
    s_->tray = std::move(disc);
    if (!s_->doorOpen)
        s_->takeIn(faults_.spinUp);
}

void VirtualDrive::removeDisc() {
    s_->halt();
    s_->tray.reset();
    s_->doorOpen = true;
}

void VirtualDrive::userOpensDoor() {
    s_->halt();
    s_->doorOpen = true;
}

void VirtualDrive::userClosesDoor() {
    if (!s_->doorOpen)
        return;
    s_->doorOpen = false;
    s_->takeIn(faults_.spinUp);
}

const DiscToc* VirtualDrive::disc() const {
    return s_->readable();
}

VirtualDrive::PlayHead VirtualDrive::playHead() const {
    return PlayHead{s_->activity, s_->headLba(), s_->fromLba, s_->toLba};
}

void VirtualDrive::setNotifyTarget(DriveNotifyTarget* target) {
    notify_ = target;
}

DriveError VirtualDrive::open(uint32_t& deviceId) {
    log_.push_back("open");
    if (faults_.deviceInUse)
        return DriveError::DeviceInUse;
    if (!s_->deviceOpen) {
        s_->deviceOpen = true;
        s_->deviceId = ++s_->lastDeviceId;
    }
    deviceId = s_->deviceId;
    return DriveError::None;
}

void VirtualDrive::close() {
    log_.push_back("close");
    s_->halt();
    s_->deviceOpen = false;
}

DriveError VirtualDrive::mode(DriveMode& mode) {
    if (const DriveError error = s_->usable(false); error != DriveError::None)
        return error;
    if (faults_.modeFails)
        return DriveError::Failed;
    if (!s_->readable())
        mode = DriveMode::Open;
    else if (!s_->spunUp())
        mode = DriveMode::NotReady;
    else if (s_->activity == HeadActivity::Playing)
        mode = DriveMode::Playing;
    else if (s_->activity == HeadActivity::Paused)
        mode = DriveMode::Paused;
    else
        mode = DriveMode::Stopped;
    return DriveError::None;
}

DriveError VirtualDrive::ready(bool& ready) {
    if (const DriveError error = s_->usable(false); error != DriveError::None)
        return error;
    ready = s_->readable() && s_->spunUp();
    return DriveError::None;
}

DriveError VirtualDrive::trackCount(int& count) {
    if (const DriveError error = s_->usable(true); error != DriveError::None)
        return error;
    count = s_->readable()->trackCount();
    return DriveError::None;
}

DriveError VirtualDrive::currentTrack(int& track) {
    return fromHead(&HeadPlace::track, track);
}

DriveError VirtualDrive::position(MinSec& position) {
    return fromHead(&HeadPlace::position, position);
}

DriveError VirtualDrive::headPlace(HeadPlace& place) {
    if (const DriveError error = s_->usable(true); error != DriveError::None)
        return error;
    const int lba = s_->headLba();
    place.track = 1 + TrackIndexAt(*s_->readable(), lba);
    place.position = FramesToMinSec(lba + kLeadInFrames);
    return DriveError::None;
}

DriveError VirtualDrive::trackStart(int track, MinSec& start) {
    if (const DriveError error = s_->usable(true); error != DriveError::None)
        return error;
    return TrackStartOf(*s_->readable(), track, start);
}

DriveError VirtualDrive::trackLength(int track, MinSec& length) {
    if (const DriveError error = s_->usable(true); error != DriveError::None)
        return error;
    return TrackLengthOf(*s_->readable(), track, length);
}

DriveError VirtualDrive::discLength(MinSec& length) {
    if (const DriveError error = s_->usable(true); error != DriveError::None)
        return error;
    length = DiscLengthOf(*s_->readable());
    return DriveError::None;
}

DriveError VirtualDrive::firstTrackIsAudio(bool& audio) {
    if (const DriveError error = s_->usable(true); error != DriveError::None)
        return error;
    audio = s_->readable()->tracks.front().audio;
    return DriveError::None;
}

DriveError VirtualDrive::mediaPresent(bool& present) {
    if (const DriveError error = s_->usable(false); error != DriveError::None)
        return error;
    present = s_->tray && !s_->doorOpen;
    return DriveError::None;
}

DriveError VirtualDrive::canEject(bool& canEject) {
    if (const DriveError error = s_->usable(false); error != DriveError::None)
        return error;
    canEject = !faults_.cannotEject;
    return DriveError::None;
}

DriveError VirtualDrive::play(const PlayRequest& request) {
    log_.push_back(Describe(request));
    if (const DriveError error = s_->usable(true); error != DriveError::None)
        return error;
    if (faults_.playRefused)
        return DriveError::Failed;
    const DiscToc& toc = *s_->readable();
    const int from = request.from ? PositionLba(toc, *request.from) : s_->headLba();
    const int to = request.to ? PositionLba(toc, *request.to) : toc.leadOutLba;
    if (from < 0 || to < 0 || to < from)
        return DriveError::OutOfRange;
    if (from < toc.leadOutLba && !toc.tracks[TrackIndexAt(toc, from)].audio)
        return DriveError::HardwareError;
    s_->startPlay(from, to);
    return DriveError::None;
}

DriveError VirtualDrive::stop() {
    log_.push_back("stop");
    if (const DriveError error = s_->usable(false); error != DriveError::None)
        return error;
    s_->halt();
    return DriveError::None;
}

DriveError VirtualDrive::pause() {
    log_.push_back("pause");
    if (const DriveError error = s_->usable(true); error != DriveError::None)
        return error;
    if (s_->activity == HeadActivity::Playing) {
        s_->heard = s_->heardSoFar();
        s_->activity = HeadActivity::Paused;
        time_.killTimer(*this, kNoticeTimer);
    }
    return DriveError::None;
}

DriveError VirtualDrive::resume() {
    log_.push_back("resume");
    if (const DriveError error = s_->usable(false); error != DriveError::None)
        return error;
    if (faults_.resumeRefused)
        return DriveError::Unsupported;
    if (const DriveError error = s_->usable(true); error != DriveError::None)
        return error;
    if (s_->activity == HeadActivity::Paused) {
        s_->stretchStart = time_.monotonic();
        s_->activity = HeadActivity::Playing;
        time_.startTimer(*this, kNoticeTimer, s_->remaining());
    }
    return DriveError::None;
}

DriveError VirtualDrive::openDoor() {
    return moveTray(true);
}

DriveError VirtualDrive::closeDoor() {
    return moveTray(false);
}

DriveError VirtualDrive::moveTray(bool open) {
    log_.push_back(open ? "door open" : "door close");
    if (const DriveError error = s_->usable(false); error != DriveError::None)
        return error;
    if (faults_.cannotEject)
        return DriveError::Unsupported;
    if (open)
        userOpensDoor();
    else
        userClosesDoor();
    return DriveError::None;
}

DriveError VirtualDrive::identity(std::string& decimal) {
    if (const DriveError error = s_->usable(true); error != DriveError::None)
        return error;
    decimal = std::to_string(DiscIdentity(*s_->readable()));
    return DriveError::None;
}

DriveError VirtualDrive::discText(DiscText& text) {
    if (const DriveError error = s_->usable(true); error != DriveError::None)
        return error;
    text = s_->readable()->text;
    return DriveError::None;
}

DriveError VirtualDrive::trackPreEmphasis(int track, bool& preEmphasis) {
    if (const DriveError error = s_->usable(true); error != DriveError::None)
        return error;
    const DiscToc& disc = *s_->readable();
    if (track < 1 || track > disc.trackCount())
        return DriveError::OutOfRange;
    preEmphasis = disc.tracks[track - 1].preEmphasis;
    return DriveError::None;
}

std::string VirtualDrive::errorText(DriveError error) const {
    return DefaultDriveErrorText(error);
}

void VirtualDrive::timerFired(int id) {
    if (id != kNoticeTimer)
        return;
    if (s_->activity != HeadActivity::Playing) {
        time_.killTimer(*this, kNoticeTimer);
        return;
    }
    // A coarse real-time timer may tick a little early: wait for the rest.
    if (const milliseconds rest = s_->remaining(); rest > milliseconds{0}) {
        time_.startTimer(*this, kNoticeTimer, rest);
        return;
    }
    time_.killTimer(*this, kNoticeTimer);
    s_->restLba = s_->toLba;
    s_->activity = HeadActivity::Stopped;
    if (notify_)
        notify_->driveNotify(PlayNotice::Successful, s_->deviceId);
}
