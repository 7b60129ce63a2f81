#pragma once

#include "cd/audio_sink.h"
#include "cd/drive_port.h"
#include "core/time_service.h"

#include <memory>
#include <string>

class QCommandLineParser;

// Which drive the player uses, as the command line chooses it.
struct DriveChoice {
    enum class Kind {
        FirstDrive, // nothing chosen: the first CD drive found, else the virtual drive
        Drive,      // a CD drive by its device, e.g. /dev/sr0
        Image,      // a disc image: .cue (with the files it names), .toc or .nrg
        Virtual,    // the virtual drive with its demo disc
    };
    Kind kind = Kind::FirstDrive;
    std::string path;    // the device or the image file
    bool analog = false; // a drive plays to its own audio output instead of the sound card
};

// Adds --drive DEVICE, --image FILE, --virtual and --analog.
void AddDriveOptions(QCommandLineParser& parser);
// The choice the parsed options make; false with `error` when they contradict each other.
bool ReadDriveOptions(const QCommandLineParser& parser, DriveChoice& choice, std::string& error);

// The drive the choice names. With no choice: the first CD drive libcdio finds, and when it
// finds none, the virtual drive with its demo disc (heard through `sink`), so the player
// always has something to play. A named drive or image is used even if it cannot be opened: the
// player then says why. `sink` plays the digital audio and must outlive the drive.
std::unique_ptr<DrivePort> CreateDrive(const DriveChoice& choice, TimeService& time,
                                       AudioSink& sink);
