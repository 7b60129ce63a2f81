#pragma once

#include "cd/audio_sink.h"
#include "cd/drive_port.h"
#include "core/time_service.h"
#include "platform/cdio/drive_options.h"

#include <memory>
#include <string>

// The drive the choice names: CreateCdDrive()'s, through the CD adapter loaded as its module
// only when the choice may need it (not for the virtual drive); where that gives none, the
// virtual drive with its demo disc (heard through `sink`), so the player always has something
// to play. When the module cannot be loaded, the virtual drive too, and `notice` says why in
// words (empty otherwise). `sink` plays the digital audio and must outlive the drive. GUI
// thread.
std::unique_ptr<DrivePort> OpenDrive(const DriveChoice& choice, TimeService& time, AudioSink& sink,
                                     std::string& notice);
