#pragma once

#include "cd/audio_sink.h"
#include "cd/drive_port.h"
#include "platform/cdio/drive_options.h"

#include <memory>
#include <string>

// The real drive or the image the choice names; with no choice, the first CD drive libcdio
// finds. Null for the virtual drive, and for no choice when libcdio finds no drive (OpenDrive
// then gives the virtual drive). A named drive or image is given even if it cannot be opened:
// the player then says why. `sink` plays the digital audio and must outlive the drive.
std::unique_ptr<DrivePort> CreateCdDrive(const DriveChoice& choice, AudioSink& sink);
