#pragma once

#include "cd/disc_text.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// What the CD device object needs of a CD drive: the virtual drive and the libcdio backend
// implement it. Every method is called on the GUI thread and returns quickly: a backend
// never waits on the disc there (a drive still spinning up answers "not ready").
// Methods other than open() and errorText() fail with DriveError::NotOpen while closed.

enum class DriveError : uint32_t {
    None = 0,
    Failed = 257,        // unspecified failure of the drive or the backend
    HardwareError = 262, // the drive reported an error reading the disc
    OutOfRange = 264,    // a track or position that the disc does not have
    NotReady = 276,      // no disc, door open or still spinning up
    Unsupported = 274,   // the backend cannot do this (eject an image, resume)
    NotOpen = 280,       // the device is not open
    DeviceInUse = 291,   // another program holds the drive
};

// Values of the mode as the player's logic knows them.
enum class DriveMode : int32_t {
    NotReady = 524,
    Stopped = 525,
    Playing = 526,
    Recording = 527,
    Seeking = 528,
    Paused = 529,
    Open = 530, // door open or no disc
};

enum class PlayNotice : uint32_t {
    Successful = 1, // the range was played (heard) to its end
    Superseded = 2, // replaced by a new play
    Aborted = 4,    // stopped
    Failure = 8,    // the drive or the image gave up (a read that failed or came up short);
                    // the play has ended and the drive stands stopped
};

struct MinSec {
    int minutes = 0;
    int seconds = 0;
};

// Where the head is: the track under it, counted from 1, and its position on the disc.
struct HeadPlace {
    int track = 0;
    MinSec position;
};

// A position inside a track: track counted from 1, minutes and seconds from the track start.
struct TrackPosition {
    int track = 0;
    int minutes = 0;
    int seconds = 0;
};

struct PlayRequest {
    std::optional<TrackPosition> from; // none: the current position
    std::optional<TrackPosition> to;   // none: the end of the disc
    // Digital playback rises from silence to full gain over this span (0: at once); analog
    // playback, which the program cannot make quieter, plays at once.
    std::chrono::milliseconds fadeIn{0};
};

// Receives the completion notice of a play. Called on the GUI thread from the event loop,
// never from inside a DrivePort call.
class DriveNotifyTarget {
public:
    virtual void driveNotify(PlayNotice notice, uint32_t deviceId) = 0;
    // A door request that openDoor() or closeDoor() accepted could not be carried out (a
    // tray that does not move); errorText(error) says so in words.
    virtual void driveDoorFailed(DriveError /*error*/, uint32_t /*deviceId*/) {}

protected:
    ~DriveNotifyTarget() = default;
};

class DrivePort {
public:
    virtual ~DrivePort() = default;

    // Where completion notices go; set once, before open().
    virtual void setNotifyTarget(DriveNotifyTarget* target) = 0;

    // Opens the drive for shared use. DeviceInUse when another program holds it.
    virtual DriveError open(uint32_t& deviceId) = 0;
    // Stops play and releases the drive; never fails.
    virtual void close() = 0;

    virtual DriveError mode(DriveMode& mode) = 0;
    virtual DriveError ready(bool& ready) = 0;
    virtual DriveError trackCount(int& count) = 0;
    // The track under the current position, counted from 1.
    virtual DriveError currentTrack(int& track) = 0;

    virtual DriveError position(MinSec& position) = 0; // on the disc
    // Both of the above from one reading of the head, which a backend whose head moves on
    // another thread gives consistently: the poll asks it every second.
    virtual DriveError headPlace(HeadPlace& place) {
        if (const DriveError error = currentTrack(place.track); error != DriveError::None)
            return error;
        return position(place.position);
    }
    virtual DriveError trackStart(int track, MinSec& start) = 0;
    virtual DriveError trackLength(int track, MinSec& length) = 0;
    virtual DriveError discLength(MinSec& length) = 0;

    virtual DriveError firstTrackIsAudio(bool& audio) = 0;
    virtual DriveError mediaPresent(bool& present) = 0;
    virtual DriveError canEject(bool& canEject) = 0;

    // Starts a play and returns at once. A range heard to its end gives one Successful notice
    // with the device id; a play that is stopped, paused for good or replaced gives none.
    // A range that ends on a track the disc lacks (track 0 included) is refused.
    virtual DriveError play(const PlayRequest& request) = 0;
    virtual DriveError stop() = 0;
    virtual DriveError pause() = 0;
    // May fail (Unsupported); the caller then plays from the current position to the end.
    virtual DriveError resume() = 0;
    // Refused at once where the drive has no tray; a drive whose tray moves by itself later
    // tells a failure through driveDoorFailed().
    virtual DriveError openDoor() = 0;
    virtual DriveError closeDoor() = 0;

    // The disc's CD-Text, in UTF-8; empty texts where the disc has none.
    virtual DriveError discText(DiscText& text) = 0;
    // Whether track `track` (counted from 1) was mastered with pre-emphasis.
    virtual DriveError trackPreEmphasis(int track, bool& preEmphasis) = 0;

    // The disc identity in decimal, stable across runs and backends (DiscIdentity()).
    virtual DriveError identity(std::string& decimal) = 0;
    // At most 255 characters.
    virtual std::string errorText(DriveError error) const = 0;

protected:
    // For a backend that overrides headPlace with its own one reading: currentTrack and
    // position answered from it, `part` of the place.
    template <typename T> DriveError fromHead(T HeadPlace::*part, T& answer) {
        HeadPlace place;
        const DriveError error = headPlace(place);
        if (error == DriveError::None)
            answer = place.*part;
        return error;
    }
};

// The default texts of the error values, for backends that have nothing more precise.
std::string DefaultDriveErrorText(DriveError error);
