#pragma once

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
