#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <string>

class CDControl;
class KeyValueStore;
class TSDIDecFrame;
class TWakoraApp;
class TWakoraDlgClient;
struct TPlayerState;

// The player as a desktop media-control client sees it, and what such a client may ask of
// it. Every request runs the panel's own command behind its gate, so a media key does exactly
// what the button does; a seek plays from the new position as a drag on the progress bar
// does. Times are microseconds, as the media-control interface counts them; the drive
// answers in whole seconds. GUI thread only.
class MprisPlayer {
public:
    // What decides the change signals: read from the player's state and the panel's fields
    // without asking the drive, so it can be compared every second for nothing.
    struct Snapshot {
        QString playbackStatus;
        bool canPlay = false;
        bool canPause = false;
        bool canGoNext = false;
        bool canGoPrevious = false;
        bool canSeek = false;
        bool shuffle = false;
        QString loopStatus;
        double volume = 1.0;
        // The track the metadata describes (0: none) and the panel's title line, which
        // changes when another disc is taken in or its titles are edited.
        int track = 0;
        QString discLine;
        // A drag on the progress bar or a held seek button is under way.
        bool seeking = false;

        bool operator==(const Snapshot&) const = default;
    };

    // `app` must have its main window; both outlive this object.
    MprisPlayer(TWakoraApp& app, KeyValueStore& store);

    Snapshot snapshot() const;

    // "Playing" and "Paused" follow what the panel shows (Stop usable), so a disc whose play
    // order has run out counts as stopped although the device still remembers a play.
    QString playbackStatus() const;
    // There is a track that plays or could play: Play usable, or Pause (playing or paused).
    bool canPlay() const;
    bool canPause() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canSeek() const;
    bool shuffle() const;
    // "Playlist" while continuous play is on, else "None".
    QString loopStatus() const;
    // The panel's volume bar as a fraction; 1.0 while there is no mixer to follow.
    double volume() const;

    // The current track from the disc record and the drive: mpris:trackid, xesam:title,
    // xesam:album (the disc title), xesam:artist (the track's CD-Text performer, else the
    // record's artist), xesam:trackNumber, mpris:length. Only the track id (the no-track
    // path) without an audio disc. Read again when the snapshot's track or title line has
    // changed since the last reading.
    QVariantMap metadata();
    // Where the play stands in the current track; 0 while stopped. One position query.
    int64_t position();

    // The object path that names track `track` (counted from 1).
    static QString trackPath(int track);
    static QString noTrackPath();

    // Starts, or resumes a paused play.
    void play();
    // Pauses a play; a paused or stopped player is left as it is.
    void pause();
    void playPause();
    void stop();
    void next();
    // To the previous entry of the play order at once, as the remote's "Previous Track".
    void previous();
    // Moves by `offset` within the current track, from its start at the earliest; past its end
    // it goes to the next track. The new position, or none when nothing was played from one.
    std::optional<int64_t> seek(int64_t offset);
    // Plays the track named by `trackId` from `position`; ignored unless it is the current
    // track and the position lies within it.
    std::optional<int64_t> setPosition(const QString& trackId, int64_t position);
    void setShuffle(bool on);
    // "None" or "Playlist"; "Track" (repeat one track) is not a mode of this player.
    void setLoopStatus(const QString& status);

    void raise();
    // The panel's Exit.
    void quit();

private:
    struct TrackInfo {
        int track = 0;
        QString discLine;
        std::string title;
        std::string album;
        std::string artist;
        int startSeconds = 0; // on the disc
        int lengthSeconds = 0;
    };

    bool discReady() const;
    // The track the panel shows.
    int currentTrack() const;
    const TrackInfo& trackInfo();
    // Minutes and seconds of a time query as seconds; 0 when the drive gave no answer.
    int querySeconds(int32_t item, int32_t flags, int32_t track);

    TSDIDecFrame& frame_;
    TWakoraDlgClient& panel_;
    CDControl& device_;
    TPlayerState& state_;
    KeyValueStore& store_;
    std::optional<TrackInfo> info_;
    // What currentTrack() last answered while no order end was waiting for the panel.
    mutable int shownTrack_ = 0;
};
