#include "cd/cd_control.h"

#include "cd/disc_record_loader.h"
#include "core/player_state.h"
#include "core/prompter.h"

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>

namespace {

// Captions of the error box, by label code.
constexpr std::array<const char*, 10> kErrorLabels = {
    "",         "GetStatus()",     "GetTrackCount()", "GetCurrentTrack()", "GetTMSF_Info()",
    "OpenCD()", "GetDeviceInfo()", "Eject()",         "GetInfo()",         "PlayRange()",
};

// The identity has at most 15 characters, as the record keys and the titles file expect.
constexpr std::size_t kIdentityMax = 15;

std::function<uint32_t()> ClockSeededSource() {
    // Seeded at the first draw: most runs never shuffle, and the seeding fills the whole
    // state of the generator.
    return [generator = std::optional<std::mt19937>()]() mutable {
        if (!generator) {
            std::random_device device;
            const auto clock =
                static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
            std::seed_seq seed{device(), clock};
            generator.emplace(seed);
        }
        return static_cast<uint32_t>((*generator)() >> 1);
    };
}

// Decimal text to its 32-bit value, as the C library reads it: leading blanks and a sign,
// digits taken modulo 2^32, reading stops at the first non-digit.
uint32_t DecimalValue(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    }
    return negative ? 0u - value : value;
}

} // namespace

CDControl::CDControl(DrivePort& drive, TPlayerState& state, TimeService& time, Prompter& prompter,
                     DiscRecordLoader* records)
    : drive_(drive), state_(state), time_(time), prompter_(prompter), records_(records),
      random_(ClockSeededSource()) {
    drive_.setNotifyTarget(this);
    OpenCD();
    // The disc watch takes the disc in on its first tick; until then the object claims no
    // audio disc, even when opening found one.
    Playing = 0;
    OrderPos = 0;
    PlayOn = 1;
    IsAudio = 0;
}

CDControl::~CDControl() {
    // The device is not closed here: CanClose decided whether the disc goes on playing.
    time_.killAllTimers(*this);
    drive_.setNotifyTarget(nullptr);
}

void CDControl::OpenCD() {
    if (DeviceOpen) {
        return;
    }
    uint32_t id = 0;
    if (const DriveError error = drive_.open(id); error != DriveError::None) {
        ReportError(error, LabelOpenCD);
        return;
    }
    DeviceOpen = 1;
    state_.DeviceId = id;
    GetDeviceInfo();
    LoadDiscRecord();
    if (IsAudio) {
        CurrentTrack = static_cast<uint8_t>(Order.front());
    }
}

void CDControl::CloseCD() {
    if (!DeviceOpen) {
        return;
    }
    drive_.stop();
    drive_.close();
    DeviceOpen = 0;
    Playing = 0;
}

int32_t CDControl::GetStatus() {
    if (!DeviceOpen) {
        return -1;
    }
    DriveMode mode = DriveMode::NotReady;
    if (const DriveError error = drive_.mode(mode); error != DriveError::None) {
        // A drive that cannot tell its mode is given up; the next Play reopens it.
        drive_.close();
        DeviceOpen = 0;
        Playing = 0;
        ReportError(error, LabelGetStatus);
        return -1;
    }
    return static_cast<int32_t>(mode);
}

bool CDControl::IsReady() {
    bool ready = false;
    // A drive that cannot be asked (a closed device, say) counts as ready, so that
    // GetTrackCount goes on to open it.
    if (drive_.ready(ready) != DriveError::None) {
        return true;
    }
    return ready;
}

void CDControl::GetDeviceInfo() {
    // A failed query counts as the answer "no".
    bool eject = false;
    if (const DriveError error = drive_.canEject(eject); error != DriveError::None) {
        ReportError(error, LabelGetDeviceInfo);
        eject = false;
    }
    CanEject = eject ? 1 : 0;

    bool present = false;
    if (const DriveError error = drive_.mediaPresent(present); error != DriveError::None) {
        ReportError(error, LabelGetDeviceInfo);
        present = false;
    }
    MediaPresent = present ? 1 : 0;
    if (!MediaPresent) {
        return;
    }

    bool audio = false;
    if (const DriveError error = drive_.firstTrackIsAudio(audio); error != DriveError::None) {
        // A disc still spinning up (or one whose contents cannot be read) is no fault of the
        // drive: the disc watch asks again on its next tick, and a box now would use up the
        // run's one error report.
        if (error != DriveError::NotReady) {
            ReportError(error, LabelGetDeviceInfo);
        }
        audio = false;
    }
    IsAudio = audio ? 1 : 0;
}

void CDControl::GetTrackCount() {
    if (!IsReady()) {
        return;
    }
    if (!DeviceOpen) {
        OpenCD();
        if (!DeviceOpen) {
            return;
        }
    }
    // A failed count is not reported and keeps the cached one.
    int count = 0;
    if (drive_.trackCount(count) == DriveError::None) {
        NumTracks = count;
    }
}

int32_t CDControl::GetNumTracks() {
    // Paints ask this: a closed device is left to the disc wait to reopen, or a drive or an
    // image that fails to open would be tried again at every repaint.
    if (DeviceOpen) {
        GetTrackCount();
    }
    return NumTracks;
}

uint32_t CDControl::GetCurrentTrack() {
    // A closed device is no new fault: its closing was reported, or "CD in use " shows it.
    if (!DeviceOpen) {
        return 0;
    }
    int track = 0;
    if (const DriveError error = drive_.currentTrack(track); error != DriveError::None) {
        ReportError(error, LabelGetCurrentTrack);
        return 0;
    }
    return static_cast<uint32_t>(track);
}

CDControl::TTimeInfo& CDControl::GetTimeInfo(int32_t item, int32_t flags, int32_t track,
                                             bool* answered, int* headTrack) {
    // A failed query is not reported and leaves the last answer in place.
    const std::optional<TTimeInfo> answer = QueryTimeInfo(item, flags, track, headTrack);
    if (answer) {
        TimeInfo = *answer;
    } else {
        TimeInfo.Track = CurrentTrack;
    }
    if (answered != nullptr) {
        *answered = answer.has_value();
    }
    return TimeInfo;
}

std::optional<CDControl::TTimeInfo> CDControl::QueryTimeInfo(int32_t item, int32_t flags,
                                                             int32_t track, int* headTrack) {
    if (!IsReady()) {
        return std::nullopt;
    }
    if (!state_.DoorClosed) {
        return TTimeInfo{1, 1, 1};
    }
    const int ofTrack = track != 0 ? track : CurrentTrack;
    const bool perTrack = (flags & StatusTrack) != 0;

    MinSec answer;
    DriveError error = DriveError::Failed;
    if (item == StatusPosition && !perTrack && headTrack != nullptr) {
        HeadPlace place;
        error = drive_.headPlace(place);
        if (error == DriveError::None) {
            answer = place.position;
            *headTrack = place.track;
        }
    } else if (item == StatusPosition) {
        error = perTrack ? drive_.trackStart(ofTrack, answer) : drive_.position(answer);
    } else if (item == StatusLength) {
        error = perTrack ? drive_.trackLength(ofTrack, answer) : drive_.discLength(answer);
    }
    if (error != DriveError::None) {
        return std::nullopt;
    }
    return TTimeInfo{answer.minutes, answer.seconds, CurrentTrack};
}

DriveError CDControl::PlayRange(uint8_t fromTrack, uint8_t toTrack, uint8_t fromMinutes,
                                uint8_t fromSeconds, uint8_t toSeconds,
                                std::chrono::milliseconds fadeIn) {
    PlayRequest request;
    request.fadeIn = fadeIn;
    if (fromTrack != 0) {
        request.from = TrackPosition{fromTrack, fromMinutes, fromSeconds};
    }
    // Introduction play always bounds the range, except that a range ending on track 0 means
    // "to the end of the disc": an end position on track 0 would be refused, and the last
    // track would then not play at all.
    const bool introEnd = state_.IntroPlay && toTrack != 0;
    if (introEnd || fromTrack < toTrack) {
        request.to = TrackPosition{toTrack, 0, toSeconds};
    }
    Playing = 1;
    noticeWanted_ = true;
    // A new play: an order that ran out before it is no longer to be shown as ended.
    state_.PlayEnded = 0;
    return drive_.play(request);
}

DriveError CDControl::Stop() {
    const DriveError error = drive_.stop();
    Playing = 0;
    return error;
}

void CDControl::PauseResume() {
    if (!Paused) {
        drive_.pause();
        Paused = 1;
        return;
    }
    if (drive_.resume() != DriveError::None) {
        // Plays on from where the disc stands to its end. That range belongs to no order
        // entry, so its end must not advance the order.
        noticeWanted_ = false;
        drive_.play(PlayRequest{});
    }
    Paused = 0;
}

void CDControl::Eject() {
    if (!CanEject) {
        return;
    }
    DriveError error;
    if (state_.DoorClosed) {
        error = drive_.openDoor();
        state_.DoorClosed = 0;
    } else {
        error = drive_.closeDoor();
        state_.DoorClosed = 1;
    }
    if (error != DriveError::None) {
        ReportError(error, LabelEject);
    }
}

std::string CDControl::GetInfo(int hex) {
    std::string text = "0";
    // As GetCurrentTrack: a device known to be closed is not asked, and nothing is reported.
    if (DeviceOpen) {
        if (const DriveError error = drive_.identity(text); error != DriveError::None) {
            ReportError(error, LabelGetInfo);
            text = "0";
        }
    }
    if (text.size() > kIdentityMax) {
        text.resize(kIdentityMax);
    }
    if (hex == 1) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%x", static_cast<unsigned>(DecimalValue(text)));
        text = buffer;
    }
    return text;
}

void CDControl::ReportError(DriveError error, int code) {
    // Another program holding the drive is shown on the display ("CD in use "), not in a box.
    if (error == DriveError::DeviceInUse) {
        return;
    }
    ReportOnce(drive_.errorText(error), code);
}

void CDControl::ReportOnce(const std::string& text, int code) {
    if (ErrorShown) {
        return;
    }
    ErrorShown = true;
    const bool known = code >= 1 && code < static_cast<int>(kErrorLabels.size());
    const char* caption = known ? kErrorLabels[static_cast<std::size_t>(code)] : "";
    prompter_.showMessage(QString::fromStdString(text), QString::fromUtf8(caption),
                          PromptIcon::Warning);
}

bool CDControl::CanClose() {
    if (state_.StopOnExit) {
        CloseCD();
    } else if (Playing && !Paused) {
        // A pause and a resume leave the disc playing after the program has gone.
        PauseResume();
        PauseResume();
    } else if (Playing && Paused) {
        PauseResume();
    }
    return true;
}

void CDControl::LoadDiscRecord() {
    if (!IsAudio) {
        return;
    }
    if (records_ != nullptr) {
        records_->LoadDiscRecord(*this);
        return;
    }
    // Without a catalogue the disc plays in disc order.
    const int32_t count = GetNumTracks();
    std::vector<int32_t> order;
    for (int32_t track = 1; track <= count; ++track) {
        order.push_back(track);
    }
    SetOrder(std::move(order));
}

void CDControl::SetOrder(std::vector<int32_t> order) {
    if (order.empty()) {
        order.push_back(1);
    }
    Order = std::move(order);
    OrderCount = static_cast<int32_t>(Order.size());
    // A shorter order must not leave the cursor beyond its end: the previous-track step and
    // random play index the order at the cursor before anything brings it back.
    if (OrderPos >= OrderCount) {
        OrderPos = OrderCount - 1;
    }
    if (OrderPos < 0) {
        OrderPos = 0;
    }
}

void CDControl::driveNotify(PlayNotice notice, uint32_t deviceId) {
    EvMciNotify(notice, deviceId);
}

void CDControl::driveDoorFailed(DriveError error, uint32_t deviceId) {
    // As a door request the drive refuses at once: told with the Eject label.
    if (DeviceOpen && deviceId == state_.DeviceId) {
        ReportError(error, LabelEject);
    }
}

void CDControl::timerFired(int id) {
    EvTimer(id);
}
