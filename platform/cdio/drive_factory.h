#pragma once

#include "cd/audio_sink.h"
#include "cd/drive_port.h"
#include "core/time_service.h"
#include "platform/cdio/drive_options.h"

#include <memory>
#include <string>

// The drive the choice names. With no choice: the first CD drive libcdio finds, and when it
// finds none, the virtual drive with its demo disc (heard through `sink`), so the player
// always has something to play. A named drive or image is used even if it cannot be opened: the
// player then says why. `sink` plays the digital audio and must outlive the drive.
std::unique_ptr<DrivePort> CreateDrive(const DriveChoice& choice, TimeService& time,
                                       AudioSink& sink);
// The same for a real drive or an image only: null for the virtual drive, and for no choice
// when libcdio finds no drive.
std::unique_ptr<DrivePort> CreateCdDrive(const DriveChoice& choice, AudioSink& sink);
