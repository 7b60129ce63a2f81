#pragma once

#include "cd/audio_sink.h"
#include "cd/drive_port.h"
#include "platform/cdio/drive_options.h"

#include <memory>

// The CD adapter as a module of the program (spindlo-cdio.so), so that libcdio is loaded only
// by a start that uses a real drive or a disc image, never by one on the virtual drive.
// Its entry point, spindlo_cdio_module(), returns this table; the program and the module are
// built together, so the table is the same on both sides.
struct CdioModule {
    // CreateCdDrive(): a real drive or an image; null for the virtual drive, and for no
    // choice when no drive is found. GUI thread.
    std::unique_ptr<DrivePort> (*createDrive)(const DriveChoice& choice, AudioSink& sink);
};

inline constexpr const char* kCdioModuleFile = "spindlo-cdio.so";
inline constexpr const char* kCdioModuleEntry = "spindlo_cdio_module";
