/*
 * Answers a media-control client from the player's live state and turns its requests into panel
 * commands. The plain getters read objects shared with the panel, while metadata, position and
 * seeks go through trackInfo, which caches what the disc record and the drive say about one track.
 * The current track underlies all of these, and working it out also remembers it, so even const
 * calls may update a field. Requests whose panel command is a toggle first compare the present
 * state with the wanted one.
 */
#include "app/mpris_player.h"

#include "app/main_frame.h"
#include "app/wakora_app.h"
#include "buttons/button_state.h"
#include "catalogue/disc_record.h"
#include "catalogue/store_port.h"
#include "cd/cd_control.h"
#include "core/command_ids.h"
#include "core/player_state.h"
#include "panel/player_panel.h"

#include <QDBusObjectPath>
#include <QLabel>

#include <algorithm>

namespace {

// The 64-bit type makes products with int seconds 64 bits wide. In 32 bits, anything over 2147
// seconds, about 36 minutes, would overflow.
constexpr int64_t kMicroseconds = 1'000'000;

int Seconds(const CDControl::TTimeInfo& time) {
    return time.Minutes * 60 + time.Seconds;
}

QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

MprisPlayer::MprisPlayer(TWakoraApp& app, KeyValueStore& store)
    : frame_(*app.Frame()), panel_(app.Frame()->Panel()), device_(app.Device()),
      state_(app.State()), store_(store) {}

MprisPlayer::Snapshot MprisPlayer::snapshot() const {
    Snapshot s;
    s.playbackStatus = playbackStatus();
    s.canPlay = canPlay();
    s.canPause = canPause();
    s.canGoNext = canGoNext();
    s.canGoPrevious = canGoPrevious();
    s.canSeek = canSeek();
    s.shuffle = shuffle();
    s.loopStatus = loopStatus();
    s.volume = volume();
    s.track = currentTrack();
    if (const QLabel* line = panel_.TitleLine())
        s.discLine = line->text();
    s.seeking = panel_.Drags().DraggingProgress() != 0 || panel_.Seek().SeekIdle() == 0;
    return s;
}

bool MprisPlayer::discReady() const {
    return device_.DeviceOpen && device_.IsAudio && state_.DoorClosed;
}

int MprisPlayer::currentTrack() const {
    // The device moves its cursor to the order's first entry the moment the order runs out;
    // the panel goes on showing the track that ended until its next poll takes the end in.
    if (state_.PlayEnded)
        return shownTrack_;
    const int track = device_.CurrentTrack;
    // A cursor outside 1 to NumTracks, or a disc that is not ready, gives 0. The answer is stored
    // for the early return above: if track 12 ends the order and the cursor jumps to 1, callers
    // still get 12 until PlayEnded is cleared, provided a call was made during track 12.
    shownTrack_ = discReady() && track >= 1 && track <= device_.NumTracks ? track : 0;
    return shownTrack_;
}

QString MprisPlayer::playbackStatus() const {
    if (!device_.Playing || !state_.StopEnabled)
        return QStringLiteral("Stopped");
    return device_.Paused ? QStringLiteral("Paused") : QStringLiteral("Playing");
}

int MprisPlayer::querySeconds(int32_t item, int32_t flags, int32_t track) {
    // Not GetTimeInfo: its record is the panel's, and a query here must not change it.
    const std::optional<CDControl::TTimeInfo> answer = device_.QueryTimeInfo(item, flags, track);
    // An unanswered query counts as 0. As a track length, that makes seek() refuse and holds
    // position() at 0.
    return answer ? Seconds(*answer) : 0;
}

bool MprisPlayer::canPlay() const {
    // Whether there is a track to play: also while it plays, as media-control clients expect.
    return state_.PlayEnabled || state_.PauseEnabled;
}

bool MprisPlayer::canPause() const {
    return state_.PauseEnabled;
}

bool MprisPlayer::canGoNext() const {
    return state_.SkipAheadEnabled;
}

bool MprisPlayer::canGoPrevious() const {
    return state_.SkipBackEnabled;
}

bool MprisPlayer::canSeek() const {
    return state_.SeekAheadEnabled && currentTrack() > 0;
}

bool MprisPlayer::shuffle() const {
    return state_.RandPlay;
}

QString MprisPlayer::loopStatus() const {
    return state_.ContPlay ? QStringLiteral("Playlist") : QStringLiteral("None");
}

double MprisPlayer::volume() const {
    const VolumeControl& v = panel_.Volume();
    // The step count is tested as well because it is the divisor below. With a level of 12 in 48
    // steps the result is 0.25.
    if (!v.HasVolumeControl || v.VolumeSteps <= 0)
        return 1.0;
    return std::clamp(double(v.VolumeLevel) / v.VolumeSteps, 0.0, 1.0);
}

QString MprisPlayer::trackPath(int track) {
    return QStringLiteral("/org/spindlo/track/%1").arg(track);
}

QString MprisPlayer::noTrackPath() {
    // The path the MPRIS interface reserves for "no track"; clients compare against it literally.
    return QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
}

const MprisPlayer::TrackInfo& MprisPlayer::trackInfo() {
    const int track = currentTrack();
    const QLabel* line = panel_.TitleLine();
    const QString discLine = line ? line->text() : QString();
    // The title line is part of the key because another disc can have the same track number. The
    // returned reference points into info_, whose contents are replaced on the next miss.
    if (info_ && info_->track == track && info_->discLine == discLine)
        return *info_;

    TrackInfo info;
    info.track = track;
    info.discLine = discLine;
    if (track > 0) {
        // openKey: reading a record never creates one.
        if (const auto record = store_.openKey(DiscRecord::KeyPath(device_.GetInfo()))) {
            // The record numbers its titles from 0, so track 1 is stored under "0". The disc text
            // further down takes the track number unchanged.
            info.title = ReadText(*record, std::to_string(track - 1)).value_or(std::string());
            info.album = ReadText(*record, DiscRecord::kTitle).value_or(std::string());
            info.artist = ReadText(*record, DiscRecord::kArtist).value_or(std::string());
            record->close();
        }
        // A guest on a compilation: the track's own performer, where the disc names one.
        if (DiscText text; device_.drive().discText(text) == DriveError::None) {
            if (std::string performer = text.track(track).performer; !performer.empty())
                info.artist = std::move(performer);
        }
        // With StatusTrack the answers concern the given track: where it starts on the disc and
        // how long it is. position() leaves the flag out to get the place on the whole disc.
        const int32_t perTrack = CDControl::StatusItem | CDControl::StatusTrack;
        info.startSeconds = querySeconds(CDControl::StatusPosition, perTrack, track);
        info.lengthSeconds = querySeconds(CDControl::StatusLength, perTrack, track);
    }
    info_ = std::move(info);
    return *info_;
}

QVariantMap MprisPlayer::metadata() {
    const TrackInfo& info = trackInfo();
    QVariantMap map;
    if (info.track == 0) {
        map.insert(QStringLiteral("mpris:trackid"),
                   QVariant::fromValue(QDBusObjectPath(noTrackPath())));
        return map;
    }
    map.insert(QStringLiteral("mpris:trackid"),
               QVariant::fromValue(QDBusObjectPath(trackPath(info.track))));
    map.insert(QStringLiteral("xesam:trackNumber"), info.track);
    // Qt D-Bus sends qlonglong as a 64-bit integer; int64_t may be a different C++ type.
    map.insert(QStringLiteral("mpris:length"),
               QVariant::fromValue(qlonglong(info.lengthSeconds * kMicroseconds)));
    // Unknown texts are left out of the map rather than sent as empty strings.
    if (!info.title.empty())
        map.insert(QStringLiteral("xesam:title"), Utf8(info.title));
    if (!info.album.empty())
        map.insert(QStringLiteral("xesam:album"), Utf8(info.album));
    // The artist entry is defined as a list, so a single name is wrapped in one.
    if (!info.artist.empty())
        map.insert(QStringLiteral("xesam:artist"), QStringList{Utf8(info.artist)});
    return map;
}

int64_t MprisPlayer::position() {
    if (playbackStatus() == QLatin1String("Stopped"))
        return 0;
    const TrackInfo& info = trackInfo();
    if (info.track == 0)
        return 0;
    const int disc = querySeconds(CDControl::StatusPosition, CDControl::StatusItem, 0);
    // With the disc at 500 s and a track that starts at 420 s and lasts 200 s, the result is 80 s,
    // or 80,000,000. The clamp covers readings that fall just outside the track, as around a track
    // change.
    return std::clamp(disc - info.startSeconds, 0, info.lengthSeconds) * kMicroseconds;
}

void MprisPlayer::play() {
    if (state_.PlayEnabled)
        panel_.Command(ControlId::Play);
    else if (device_.Paused)
        panel_.Command(ControlId::Pause);
}

void MprisPlayer::pause() {
    // Pause toggles, so sending it to a paused player would start it again.
    if (!device_.Paused)
        panel_.Command(ControlId::Pause);
}

void MprisPlayer::playPause() {
    panel_.Command(state_.PlayEnabled ? ControlId::Play : ControlId::Pause);
}

void MprisPlayer::stop() {
    panel_.Command(ControlId::Stop);
}

void MprisPlayer::next() {
    panel_.Command(ControlId::SkipAhead);
}

void MprisPlayer::previous() {
    panel_.Command(MenuId::PreviousTrack);
}

std::optional<int64_t> MprisPlayer::seek(int64_t offset) {
    if (!canSeek())
        return std::nullopt;
    const int64_t length = trackInfo().lengthSeconds * kMicroseconds;
    if (length <= 0)
        return std::nullopt;
    // From 50 s, an offset of -80 s stops at 0. In a 200 s track, +15 s from 190 s gives 205 s and
    // goes to the next track; exactly 200 s is still played from.
    const int64_t target = std::max<int64_t>(position() + offset, 0);
    if (target > length) {
        next();
        return std::nullopt;
    }
    // The panel takes whole seconds, so 12.7 s becomes 12 s, and the rounded value is returned to
    // tell the client where play really starts.
    const int seconds = static_cast<int>(target / kMicroseconds);
    panel_.PlayCurrentTrackFrom(seconds);
    return seconds * kMicroseconds;
}

std::optional<int64_t> MprisPlayer::setPosition(const QString& trackId, int64_t position) {
    if (!canSeek())
        return std::nullopt;
    const TrackInfo& info = trackInfo();
    // Comparing paths discards a request meant for a track that has since changed. Unlike seek(),
    // a position past the end is ignored and does not move to the next track.
    if (trackId != trackPath(info.track) || position < 0 ||
        position > info.lengthSeconds * kMicroseconds)
        return std::nullopt;
    const int seconds = static_cast<int>(position / kMicroseconds);
    panel_.PlayCurrentTrackFrom(seconds);
    return seconds * kMicroseconds;
}

void MprisPlayer::setShuffle(bool on) {
    // The panel command flips the mode, so it is sent only when the mode differs from the one
    // wanted.
    if (shuffle() != on)
        panel_.Command(MenuId::RandomOrder);
}

void MprisPlayer::setLoopStatus(const QString& status) {
    const bool wanted = status == QLatin1String("Playlist");
    // Any other value, "Track" included, leaves the mode as it is.
    if (!wanted && status != QLatin1String("None"))
        return;
    if ((state_.ContPlay != 0) != wanted)
        panel_.Command(MenuId::ContinuousPlay);
}

void MprisPlayer::raise() {
    frame_.ActivateInstance();
}

void MprisPlayer::quit() {
    panel_.Command(ControlId::Power);
}
