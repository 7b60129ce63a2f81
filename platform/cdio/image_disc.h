#pragma once

#include "platform/cdio/disc_access.h"

#include <memory>
#include <string>

typedef struct _CdIo CdIo_t;

// Opens a disc image with the libcdio driver its extension names, after the checks that
// ImageDisc makes; null with `error` set (a clause in words) when it cannot be read.
std::shared_ptr<CdIo_t> OpenDiscImage(const std::string& path, std::string& error);

// A disc image: a .cue sheet with its .bin (the .bin named like the .cue), a cdrdao .toc
// or a Nero .nrg. Always ready while open; it has no tray.
//
// Opening checks the image's files first (only regular files, a sheet that names what it
// needs, a sound Nero layout) and lets libcdio read it first in a child process, so that a
// hostile image gives a message instead of ending or freezing the program. An image that
// failed is read again only once one of its files has changed.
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
    const std::string path_;
    std::shared_ptr<const DiscSession> session_;
    uint64_t serial_ = 0;
    std::string error_;
    std::string failedStamp_; // the files as they were when libcdio could not read them
};
