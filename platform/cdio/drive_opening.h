#pragma once

#include "cd/audio_sink.h"
#include "cd/drive_port.h"
#include "core/time_service.h"
#include "platform/cdio/drive_options.h"

#include <memory>
#include <string>

// The drive the choice names, as CreateDrive() makes it, with the CD adapter loaded as its
// module only when the choice may need it (not for the virtual drive). When the module cannot
// be loaded, the virtual drive with its demo disc, and `notice` says why in words (empty
// otherwise). `sink` plays the digital audio and must outlive the drive. GUI thread.
std::unique_ptr<DrivePort> OpenDrive(const DriveChoice& choice, TimeService& time, AudioSink& sink,
                                     std::string& notice);
