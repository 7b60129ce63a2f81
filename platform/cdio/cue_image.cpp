#include "platform/cdio/cue_image.h"

#include "platform/cdio/cdio_text.h"
#include "platform/cdio/cue_sheet.h"
#include "platform/cdio/plain_sector_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

// A sheet is a few kilobytes, a CD-Text file at most eight blocks of 256 packs.
constexpr off_t kSheetLimit = 1 << 20;
constexpr off_t kCdTextLimit = 64 << 10;
// Longer than any disc by far; it keeps block numbers well inside an int.
constexpr int kMaxBlocks = 24 * 3600 * kFramesPerSecond;
// How far into a WAVE file its audio may begin.
constexpr uint64_t kWaveHeaderLimit = 1 << 20;

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// An open file, closed with its last owner.
class File {
public:
    explicit File(int fd) : fd_(fd) {}
    ~File() { ::close(fd_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool readAt(uint64_t offset, void* out, size_t size) const {
        auto* bytes = static_cast<char*>(out);
        while (size > 0) {
            const ssize_t n = ::pread(fd_, bytes, size, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            bytes += n;
            offset += static_cast<uint64_t>(n);
            size -= static_cast<size_t>(n);
        }
        return true;
    }

private:
    int fd_;
};

// Opens `path` for reading if it is a regular file (a FIFO or a device never blocks here).
std::shared_ptr<File> OpenRegular(const fs::path& path, uint64_t& size, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = "cannot be opened";
        return nullptr;
    }
    auto file = std::make_shared<File>(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "is not a regular file";
        return nullptr;
    }
    size = static_cast<uint64_t>(info.st_size);
    return file;
}

std::string FileNameOf(const std::string& named) {
    std::string name = named;
    std::replace(name.begin(), name.end(), '\\', '/');
    // "C:/rips/x.bin" from another system: only the name can be beside the sheet.
    if (name.size() > 2 && name[1] == ':' && name[2] == '/')
        name = fs::path(name).filename().string();
    return name;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The file a sheet in `directory` names: the exact name, else the one name that matches it
// when case is ignored.
std::optional<fs::path> Resolve(const fs::path& directory, const std::string& named) {
    const fs::path wanted = directory / FileNameOf(named);
    std::error_code error;
    if (fs::exists(wanted, error))
        return wanted;
    const fs::path parent = wanted.parent_path();
    const std::string leaf = Lower(wanted.filename().string());
    std::optional<fs::path> match;
    for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
        if (Lower(it->path().filename().string()) != leaf)
            continue;
        if (match)
            return std::nullopt; // two candidates: neither is surely meant
        match = it->path();
    }
    return match;
}

uint32_t Le32(const unsigned char* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t Le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Where a WAVE file's PCM lies; empty `why` when it is CD audio.
std::string ReadWaveLayout(const File& file, uint64_t size, uint64_t& offset, uint64_t& bytes) {
    std::array<unsigned char, 12> riff{};
    if (!file.readAt(0, riff.data(), riff.size()) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
        return "is not a WAVE file";
    bool format = false;
    uint64_t at = riff.size();
    while (at + 8 <= size && at < kWaveHeaderLimit) {
        std::array<unsigned char, 8> chunk{};
        if (!file.readAt(at, chunk.data(), chunk.size()))
            break;
        const uint64_t length = Le32(chunk.data() + 4);
        const uint64_t body = at + chunk.size();
        if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
            std::array<unsigned char, 16> fmt{};
            if (length < fmt.size() || !file.readAt(body, fmt.data(), fmt.size()))
                return "is a damaged WAVE file";
            const uint16_t tag = Le16(fmt.data());
            std::array<unsigned char, 2> subformat{};
            constexpr uint16_t kPcm = 1;
            constexpr uint16_t kExtensible = 0xfffe;
            const bool pcm = tag == kPcm || (tag == kExtensible && length >= 26 &&
                                             file.readAt(body + 24, subformat.data(), 2) &&
                                             Le16(subformat.data()) == kPcm);
            if (!pcm || Le16(fmt.data() + 2) != 2 || Le32(fmt.data() + 4) != 44100 ||
                Le16(fmt.data() + 14) != 16)
                return "is not CD audio (44.1 kHz, 16-bit, stereo PCM)";
            format = true;
        } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
            if (!format)
                return "is a damaged WAVE file";
            offset = body;
            // Streamed writers leave the length open; the data then runs to the file's end.
            bytes = std::min(length, size - body);
            return {};
        }
        at = body + length + (length & 1);
    }
    return "is a damaged WAVE file";
}

// A stretch of the disc: blocks [startLba, startLba + blocks) from a file, or silence.
struct Segment {
    int startLba = 0;
    int blocks = 0;
    std::shared_ptr<File> file; // none: silence, or a data track's blocks
    uint64_t offset = 0;        // of the segment's first block in the file
    bool bigEndian = false;
};

class CueSectorSource final : public SectorSource {
public:
    CueSectorSource(std::vector<Segment> segments, int leadOut)
        : segments_(std::move(segments)), leadOut_(leadOut) {}

    Result read(int lba, int count, int16_t* out, std::stop_token) override {
        if (lba < 0 || count < 0 || lba + count > leadOut_)
            return Result::Lost;
        std::fill(out, out + static_cast<size_t>(count) * kSamplesPerSector, int16_t{0});
        for (const Segment& s : segments_) {
            const int from = std::max(lba, s.startLba);
            const int to = std::min(lba + count, s.startLba + s.blocks);
            if (from >= to || !s.file)
                continue;
            int16_t* at = out + static_cast<size_t>(from - lba) * kSamplesPerSector;
            const uint64_t offset =
                s.offset + static_cast<uint64_t>(from - s.startLba) * kBytesPerSector;
            if (!s.file->readAt(offset, at, static_cast<size_t>(to - from) * kBytesPerSector))
                return Result::Lost;
            if (s.bigEndian)
                for (int16_t* p = at; p != at + (to - from) * kSamplesPerSector; ++p)
                    *p = static_cast<int16_t>(static_cast<uint16_t>(
                        static_cast<uint16_t>(*p) << 8 | static_cast<uint16_t>(*p) >> 8));
            AudioToHostOrder(at, to - from);
        }
        return Result::Ok;
    }

private:
    const std::vector<Segment> segments_;
    const int leadOut_;
};

struct OpenedFile {
    std::shared_ptr<File> file;
    uint64_t offset = 0; // of the first block
    uint64_t bytes = 0;
};

std::string OpenDataFile(const fs::path& directory, const CueFile& named, OpenedFile& opened) {
    const std::string name = Quoted(named.name);
    if (named.type == CueFile::Type::Other)
        return "it names " + name + " as " + named.typeWord + ", which is not CD audio";
    const std::optional<fs::path> path = Resolve(directory, named.name);
    if (!path)
        return "the file " + name + " that it names is missing";
    std::string why;
    uint64_t size = 0;
    opened.file = OpenRegular(*path, size, why);
    if (!opened.file)
        return name + " " + why;
    opened.bytes = size;
    if (named.type == CueFile::Type::Wave) {
        why = ReadWaveLayout(*opened.file, size, opened.offset, opened.bytes);
        if (!why.empty())
            return name + " " + why;
    }
    return {};
}

std::string ReadSmallFile(const fs::path& path, off_t limit, std::string& bytes) {
    std::string why;
    uint64_t size = 0;
    const std::shared_ptr<File> file = OpenRegular(path, size, why);
    if (!file)
        return why;
    if (size > static_cast<uint64_t>(limit))
        return "is too large";
    bytes.resize(size);
    return file->readAt(0, bytes.data(), bytes.size()) ? std::string() : "cannot be read";
}

DiscText SheetText(const CueSheet& sheet, const fs::path& directory) {
    DiscText text;
    const int first = sheet.tracks.front().number;
    const int count = static_cast<int>(sheet.tracks.size());
    if (!sheet.cdTextFile.empty()) {
        std::string bytes;
        if (const auto path = Resolve(directory, sheet.cdTextFile);
            path && ReadSmallFile(*path, kCdTextLimit, bytes).empty())
            text = DecodeCdText(std::vector<uint8_t>(bytes.begin(), bytes.end()), first, count,
                                UserLanguage());
    }
    text.tracks.resize(sheet.tracks.size());
    const auto over = [](std::string& field, const std::string& value) {
        if (!value.empty())
            field = value;
    };
    over(text.title, sheet.title);
    over(text.performer, sheet.performer);
    for (size_t i = 0; i < sheet.tracks.size(); ++i) {
        over(text.tracks[i].title, sheet.tracks[i].title);
        over(text.tracks[i].performer, sheet.tracks[i].performer);
    }
    return text.empty() ? DiscText{} : text;
}

} // namespace

std::string OpenCueImage(const std::string& path, CueImage& image) {
    std::string bytes;
    if (std::string why = ReadSmallFile(path, kSheetLimit, bytes); !why.empty())
        return "its sheet " + why;
    CueSheet sheet;
    if (std::string why = ReadCueSheet(bytes, sheet); !why.empty())
        return why;
    const fs::path directory = fs::path(path).parent_path();

    std::vector<OpenedFile> files(sheet.files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        // A FILE line that no track uses names nothing that is played.
        const bool used = std::any_of(sheet.tracks.begin(), sheet.tracks.end(),
                                      [&](const CueTrack& t) { return t.file == int(i); });
        if (used)
            if (std::string why = OpenDataFile(directory, sheet.files[i], files[i]); !why.empty())
                return why;
    }

    // Lay the tracks out one after another. A track's blocks run from its first index (the
    // file's start, for the first track in a file) to the next track's first, or the file's
    // end; its start on the disc is its INDEX 01.
    DiscToc toc;
    toc.firstTrackNumber = sheet.tracks.front().number;
    std::vector<Segment> segments;
    int lba = 0;
    uint64_t fileOffset = 0;
    for (size_t i = 0; i < sheet.tracks.size(); ++i) {
        const CueTrack& t = sheet.tracks[i];
        const CueFile& named = sheet.files[t.file];
        const OpenedFile& file = files[t.file];
        const bool firstInFile = i == 0 || sheet.tracks[i - 1].file != t.file;
        const CueTrack* next = i + 1 < sheet.tracks.size() && sheet.tracks[i + 1].file == t.file
                                   ? &sheet.tracks[i + 1]
                                   : nullptr;
        const int first = firstInFile ? 0 : t.index0.value_or(t.index1);
        if (firstInFile)
            fileOffset = file.offset;
        const uint64_t left =
            file.offset + file.bytes - std::min(fileOffset, file.offset + file.bytes);
        const int blocks = next ? next->index0.value_or(next->index1) - first
                                : static_cast<int>(std::min<uint64_t>(
                                      left / static_cast<uint64_t>(t.sectorBytes), 1 << 24));
        if (t.index1 - first >= blocks || left < static_cast<uint64_t>(blocks) * t.sectorBytes)
            return "track " + std::to_string(t.number) + " lies beyond the end of " +
                   Quoted(named.name);
        lba += t.pregap;
        const bool audio = t.audio && t.sectorBytes == kBytesPerSector;
        segments.push_back(Segment{lba, blocks, audio ? file.file : nullptr, fileOffset,
                                   named.type == CueFile::Type::Motorola});
        toc.tracks.push_back(DiscTrack{lba + t.index1 - first, t.audio, t.audio && t.preEmphasis});
        lba += blocks + t.postgap;
        if (lba > kMaxBlocks)
            return "it lasts longer than a day";
        fileOffset += static_cast<uint64_t>(blocks) * t.sectorBytes;
    }
    toc.leadOutLba = lba;
    toc.text = SheetText(sheet, directory);
    image.audio = std::make_shared<CueSectorSource>(std::move(segments), lba);
    image.toc = std::move(toc);
    return {};
}
