#include "platform/cdio/image_disc.h"

#include "platform/cdio/cdio_log.h"
#include "platform/cdio/cdio_toc.h"
#include "platform/cdio/cue_image.h"
#include "platform/cdio/image_probe.h"
#include "platform/cdio/image_sheet.h"
#include "platform/cdio/plain_sector_source.h"

#include <cdio/cdio.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The first read of an image takes milliseconds; this bounds the GUI thread's wait for one
// that libcdio never finishes.
constexpr auto kFirstReadDeadline = 2000ms;
// A sheet is a few kilobytes; a bigger one is not a sheet.
constexpr std::uintmax_t kSheetLimit = 1 << 20;

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// A sheet for libcdio to read, removed with this object.
class TempSheet {
public:
    ~TempSheet() {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    // Empty on success, else why the sheet could not be written.
    std::string write(const std::string& text) {
        std::string name = (fs::temp_directory_path() / "zavivozo-sheet-XXXXXX.toc").string();
        const int fd = ::mkstemps(name.data(), 4);
        if (fd < 0)
            return "no temporary copy of its sheet could be written";
        path_ = name;
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::close(fd);
        return done == text.size() ? std::string()
                                   : "no temporary copy of its sheet could be written";
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// What libcdio is given, once the image's files have been checked.
struct ImagePlan {
    std::string open; // the file libcdio opens
    driver_id_t driver = DRIVER_UNKNOWN;
    std::vector<std::string> files; // every file the image is made of, sheets included
    std::unique_ptr<TempSheet> sheet;
};

std::string ReadSheet(const fs::path& path, std::string& text) {
    std::error_code error;
    if (fs::file_size(path, error) > kSheetLimit || error)
        return "its sheet is too large to be a sheet";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof())
        return "its sheet cannot be read";
    text = bytes.str();
    return {};
}

std::string CheckNrg(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return "it cannot be opened";
    struct stat info {};
    std::string why;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "it is not a regular file";
    } else {
        why = CheckNrgLayout(static_cast<uint64_t>(info.st_size), [fd](uint64_t offset, char* out,
                                                                       std::size_t size) {
            return ::pread(fd, out, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
        });
    }
    ::close(fd);
    return why;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Why the image named on the command line cannot be opened as a file; empty when it can.
// stat, never open: a FIFO would block the open.
std::string CheckImageFile(const std::string& name) {
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0)
        return "it does not exist";
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    return {};
}

// Checks the files of the image at `path` (absolute) without handing any to libcdio.
std::string PlanImage(const fs::path& path, ImagePlan& plan) {
    const std::string name = path.string();
    if (std::string why = CheckImageFile(name); !why.empty())
        return why;
    const ImageKind kind = ImageKindOf(name);
    switch (kind) {
    case ImageKind::Cue:
    case ImageKind::Bin: {
        const std::string pair = PairedImageFile(name, kind);
        if (pair.empty())
            return kind == ImageKind::Cue ? "a sheet's name must end in .cue or .CUE"
                                          : "a data file's name must end in .bin or .BIN";
        const std::string pairName = fs::path(pair).filename().string();
        if (kind == ImageKind::Bin && !Exists(pair))
            return "a .bin plays through the sheet " + Quoted(pairName) +
                   " beside it, which does not exist";
        const std::string& bin = kind == ImageKind::Cue ? pair : name;
        if (std::string why = CheckDataFile(pair, pairName); !why.empty())
            return why;
        std::string text;
        if (std::string why = ReadSheet(kind == ImageKind::Cue ? name : pair, text); !why.empty())
            return why;
        plan.open = kind == ImageKind::Cue ? name : pair;
        plan.driver = DRIVER_BINCUE;
        plan.files = {plan.open, bin};
        return {};
    }
    case ImageKind::Toc: {
        std::string text;
        if (std::string why = ReadSheet(path, text); !why.empty())
            return why;
        TocSheet sheet;
        if (std::string why = ReadTocSheet(text, path.parent_path().string(), sheet); !why.empty())
            return why;
        for (const std::string& file : sheet.dataFiles)
            if (std::string why = CheckDataFile(file, fs::path(file).filename().string());
                !why.empty())
                return why;
        // libcdio takes a .toc's file names from the current directory; a copy of the sheet
        // with absolute names spares changing the directory of a threaded process.
        plan.sheet = std::make_unique<TempSheet>();
        if (std::string why = plan.sheet->write(sheet.text); !why.empty())
            return why;
        plan.open = plan.sheet->path();
        plan.driver = DRIVER_CDRDAO;
        plan.files = {name};
        plan.files.insert(plan.files.end(), sheet.dataFiles.begin(), sheet.dataFiles.end());
        return {};
    }
    case ImageKind::Nrg:
        if (std::string why = CheckNrg(name); !why.empty())
            return why;
        plan.open = name;
        plan.driver = DRIVER_NRG;
        plan.files = {name};
        return {};
    case ImageKind::Unknown:
        break;
    }
    return "only .cue, .bin, .toc and .nrg images can be played";
}

// The files as they are now: a failed image is read again when this changes.
std::string Stamp(const std::vector<std::string>& files) {
    std::string stamp;
    for (const std::string& file : files) {
        struct stat info {};
        ::stat(file.c_str(), &info);
        stamp += file + ':' + std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino) +
                 ':' + std::to_string(info.st_size) + ':' + std::to_string(info.st_mtim.tv_sec) +
                 '.' + std::to_string(info.st_mtim.tv_nsec) + '\n';
    }
    return stamp;
}

struct ImageRead {
    std::shared_ptr<CdIo_t> image;
    DiscToc toc;
};

// libcdio's reading of a planned image: its table of contents and its first audio block.
std::string ReadImage(const ImagePlan& plan, ImageRead& read) {
    CdIo_t* image = cdio_open(plan.open.c_str(), plan.driver);
    if (!image)
        return "its sheet is damaged or names files that are missing";
    read.image.reset(image, cdio_destroy);
    std::string tocError;
    std::optional<DiscToc> toc = ReadCdioToc(image, tocError);
    if (!toc)
        return "its table of contents is unusable. " + tocError;
    std::vector<int16_t> probe(kSamplesPerSector);
    if (cdio_read_audio_sectors(image, probe.data(), toc->tracks.front().startLba, 1) !=
        DRIVER_OP_SUCCESS)
        return "it lists its tracks, but their data cannot be read";
    read.toc = std::move(*toc);
    return {};
}

// The first read happens in a child process; only an image that it read is read here.
std::string ReadImageSafely(const ImagePlan& plan, ImageRead& read) {
    std::string why = ReadInChild(
        [&plan] {
            InstallChildCdioLogHandler();
            for (const int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL})
                ::signal(signal, SIG_DFL);
            ImageRead scratch;
            return ReadImage(plan, scratch);
        },
        kFirstReadDeadline);
    if (why.empty())
        why = ReadImage(plan, read);
    return why;
}

// A sheet as its FILE lines say, read by our own reader: libcdio would play the .bin named
// like the sheet, whatever the sheet names. A .bin plays through the sheet beside it.
std::string ReadSheetImage(const fs::path& path, ImageKind kind, CueImage& cue) {
    const std::string name = path.string();
    if (std::string why = CheckImageFile(name); !why.empty())
        return why;
    std::string sheet = name;
    if (kind == ImageKind::Bin) {
        sheet = PairedImageFile(name, kind);
        if (sheet.empty())
            return "a data file's name must end in .bin or .BIN";
        if (struct stat info{}; ::stat(sheet.c_str(), &info) != 0)
            return "a .bin plays through the sheet " + Quoted(fs::path(sheet).filename().string()) +
                   " beside it, which does not exist";
    }
    return OpenCueImage(sheet, cue);
}

} // namespace

std::shared_ptr<CdIo_t> OpenDiscImage(const std::string& path, std::string& error) {
    InstallCdioLogHandler();
    ImagePlan plan;
    ImageRead read;
    error = PlanImage(fs::absolute(path), plan);
    if (error.empty())
        error = ReadImageSafely(plan, read);
    return error.empty() ? read.image : nullptr;
}

ImageDisc::ImageDisc(std::string path) : path_(std::move(path)) {}

DriveError ImageDisc::open() {
    if (session_)
        return DriveError::None;
    InstallCdioLogHandler();
    const fs::path path = fs::absolute(path_);
    const std::string name = "The disc image " + Quoted(path.filename().string());
    if (const ImageKind kind = ImageKindOf(path.string());
        kind == ImageKind::Cue || kind == ImageKind::Bin) {
        CueImage cue;
        if (std::string why = ReadSheetImage(path, kind, cue); !why.empty()) {
            error_ = name + " cannot be read: " + why + ".";
            return DriveError::Failed;
        }
        return take(std::move(cue.toc), std::move(cue.audio));
    }
    ImagePlan plan;
    std::string why = PlanImage(path, plan);
    if (!why.empty()) {
        error_ = name + " cannot be read: " + why + ".";
        return DriveError::Failed;
    }
    const std::string stamp = Stamp(plan.files);
    if (!failedStamp_.empty() && stamp == failedStamp_)
        return DriveError::Failed; // unchanged since libcdio could not read it: same words
    ImageRead read;
    why = ReadImageSafely(plan, read);
    if (!why.empty()) {
        failedStamp_ = stamp;
        error_ = name + " cannot be read: " + why + (why.back() == '.' ? "" : ".");
        return DriveError::Failed;
    }
    auto audio = std::make_shared<PlainSectorSource>(read.image, read.toc.leadOutLba);
    return take(std::move(read.toc), std::move(audio));
}

DriveError ImageDisc::take(DiscToc toc, std::shared_ptr<SectorSource> audio) {
    auto session = std::make_shared<DiscSession>();
    session->audio = std::move(audio);
    session->toc = std::move(toc);
    session->serial = ++serial_;
    session_ = std::move(session);
    error_.clear();
    failedStamp_.clear();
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
