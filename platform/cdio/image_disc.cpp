#include "platform/cdio/image_disc.h"

#include "platform/cdio/cdio_toc.h"
#include "platform/cdio/plain_sector_source.h"

#include <cdio/cdio.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

driver_id_t DriverFor(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".cue" || extension == ".bin")
        return DRIVER_BINCUE;
    if (extension == ".toc")
        return DRIVER_CDRDAO;
    if (extension == ".nrg")
        return DRIVER_NRG;
    return DRIVER_UNKNOWN;
}

CdIo_t* OpenImage(const fs::path& path) {
    const driver_id_t driver = DriverFor(path);
    if (driver != DRIVER_CDRDAO)
        return cdio_open(path.c_str(), driver);
    // A .toc names its data files relative to the current directory, whatever directory
    // the .toc is in; the files are opened while the sheet is read.
    std::error_code error;
    const fs::path before = fs::current_path(error);
    fs::current_path(path.parent_path().empty() ? "." : path.parent_path(), error);
    CdIo_t* image = cdio_open(path.c_str(), driver);
    if (!before.empty())
        fs::current_path(before, error);
    return image;
}

} // namespace

std::shared_ptr<CdIo_t> OpenDiscImage(const std::string& path) {
    CdIo_t* image = OpenImage(fs::absolute(path));
    return image ? std::shared_ptr<CdIo_t>(image, cdio_destroy) : nullptr;
}

ImageDisc::ImageDisc(std::string path) : path_(std::move(path)) {}

DriveError ImageDisc::open() {
    if (session_)
        return DriveError::None;
    const fs::path path = fs::absolute(path_);
    const std::string name = "The disc image \"" + path.filename().string() + "\"";
    std::error_code exists;
    if (!fs::is_regular_file(path, exists)) {
        error_ = name + " does not exist.";
        return DriveError::Failed;
    }
    const std::shared_ptr<CdIo_t> image = OpenDiscImage(path.string());
    if (!image) {
        error_ = name + " cannot be read: its sheet is damaged or names files that are missing.";
        return DriveError::Failed;
    }
    std::string tocError;
    std::optional<DiscToc> toc = ReadCdioToc(image.get(), tocError);
    if (!toc) {
        error_ = name + " cannot be played. " + tocError;
        return DriveError::Failed;
    }
    std::vector<int16_t> probe(kSamplesPerSector);
    if (cdio_read_audio_sectors(image.get(), probe.data(), toc->tracks.front().startLba, 1) !=
        DRIVER_OP_SUCCESS) {
        error_ = name + " lists its tracks, but their data cannot be read.";
        return DriveError::Failed;
    }
    auto session = std::make_shared<DiscSession>();
    session->audio = std::make_shared<PlainSectorSource>(image, toc->leadOutLba);
    session->toc = std::move(*toc);
    session->serial = ++serial_;
    session_ = std::move(session);
    error_.clear();
    return DriveError::None;
}

void ImageDisc::close() {
    session_.reset();
}

DiscAccess::Medium ImageDisc::medium() const {
    return session_ ? Medium::Ready : Medium::None;
}

std::shared_ptr<const DiscSession> ImageDisc::session() const {
    return session_;
}
