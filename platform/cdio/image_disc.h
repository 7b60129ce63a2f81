#pragma once

#include "platform/cdio/disc_access.h"

#include <memory>
#include <string>

typedef struct _CdIo CdIo_t;

// Opens a disc image with the libcdio driver its extension names, after the checks that
// ImageDisc makes; null with `error` set (a clause in words) when it cannot be read.
std::shared_ptr<CdIo_t> OpenDiscImage(const std::string& path, std::string& error);

// A disc image: a .cue sheet with the files it names (CueImage; a .bin plays through the
// sheet named like it), a cdrdao .toc or a Nero .nrg. Always ready while open; it has no
// tray.
//
// A sheet is read by our own reader, which opens regular files only. A .toc or .nrg has its
// files checked first (only regular files, a sheet that names what it needs, a sound Nero
// layout) and libcdio reads it first in a child process, so that a hostile image gives a
// message instead of ending or freezing the program. An image that failed is read again only
// once one of its files has changed.
class ImageDisc final : public DiscAccess {
public:
    explicit ImageDisc(std::string path);

    DriveError open() override;
    void close() override;
    Medium medium() const override;
    std::shared_ptr<const DiscSession> session() const override;
    bool canEject() const override { return false; }
    DriveError openDoor() override { return DriveError::Unsupported; }
    DriveError closeDoor() override { return DriveError::Unsupported; }
    std::string lastError() const override { return error_; }

private:
    // The disc is ready: a new session of it.
    DriveError take(DiscToc toc, std::shared_ptr<SectorSource> audio);

    const std::string path_;
    std::shared_ptr<const DiscSession> session_;
    uint64_t serial_ = 0;
    std::string error_;
    std::string failedStamp_; // the files as they were when libcdio could not read them
};
