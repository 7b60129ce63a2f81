#include "platform/cdio/image_sheet.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// libcdio reads a .toc in lines of at most this many bytes; a longer line is cut in two.
constexpr std::size_t kTocLineLimit = 255;
// A Nero image has a few chunks per session; far more is a file made to wear the parser out.
constexpr int kNrgChunkLimit = 1024;

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

uint64_t BigEndian(const char* bytes, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

bool IsTocDelimiter(char c) {
    return c == '"' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

ImageKind ImageKindOf(const std::string& path) {
    const std::string extension = Lowercase(fs::path(path).extension().string());
    if (extension == ".cue")
        return ImageKind::Cue;
    if (extension == ".bin")
        return ImageKind::Bin;
    if (extension == ".toc")
        return ImageKind::Toc;
    if (extension == ".nrg")
        return ImageKind::Nrg;
    return ImageKind::Unknown;
}

std::string PairedImageFile(const std::string& path, ImageKind kind) {
    if (path.size() < 4 || (kind != ImageKind::Cue && kind != ImageKind::Bin))
        return {};
    const std::string_view ending = std::string_view(path).substr(path.size() - 3);
    const char* lower = kind == ImageKind::Cue ? "cue" : "bin";
    const char* upper = kind == ImageKind::Cue ? "CUE" : "BIN";
    const char* pairLower = kind == ImageKind::Cue ? "bin" : "cue";
    const char* pairUpper = kind == ImageKind::Cue ? "BIN" : "CUE";
    if (ending == lower)
        return path.substr(0, path.size() - 3) + pairLower;
    if (ending == upper)
        return path.substr(0, path.size() - 3) + pairUpper;
    return {};
}

std::string ReadTocSheet(std::string_view sheet, const std::string& directory, TocSheet& out) {
    out = TocSheet{};
    std::size_t start = 0;
    while (start < sheet.size()) {
        std::size_t end = sheet.find('\n', start);
        if (end == std::string_view::npos)
            end = sheet.size();
        std::string line(sheet.substr(start, end - start));
        start = end + 1;
        // As libcdio reads it: a comment runs from "//" to the end of the line, wherever it is.
        if (const std::size_t comment = line.find("//"); comment != std::string::npos)
            line.resize(comment);

        const std::size_t keyStart = line.find_first_not_of(" \t\r");
        const std::size_t keyEnd = line.find_first_of(" \t\r", keyStart);
        const std::string keyword = keyStart == std::string::npos
                                        ? std::string()
                                        : line.substr(keyStart, keyEnd - keyStart);
        const bool names = keyword == "FILE" || keyword == "AUDIOFILE" || keyword == "DATAFILE";
        if (!names || keyEnd == std::string::npos) {
            out.text += line + '\n';
            continue;
        }
        // The name is the next run of characters other than quotes, tabs and line ends.
        std::size_t nameStart = keyEnd + 1;
        while (nameStart < line.size() && IsTocDelimiter(line[nameStart]))
            ++nameStart;
        std::size_t nameEnd = nameStart;
        while (nameEnd < line.size() && !IsTocDelimiter(line[nameEnd]))
            ++nameEnd;
        if (nameStart >= line.size())
            return "the sheet has a " + keyword + " line without a file name";
        const std::string name = line.substr(nameStart, nameEnd - nameStart);
        const fs::path absolute = fs::path(name).is_absolute()
                                      ? fs::path(name).lexically_normal()
                                      : (fs::path(directory) / name).lexically_normal();
        const std::string path = absolute.string();
        if (std::any_of(path.begin(), path.end(), IsTocDelimiter) ||
            path.find("//") != std::string::npos)
            return "the path of its data file " + Quoted(name) + " cannot be written in a sheet";
        const std::string rest = nameEnd < line.size() ? line.substr(nameEnd + 1) : std::string();
        std::string rewritten = keyword + " " + Quoted(path) + rest;
        if (rewritten.size() > kTocLineLimit)
            return "the path of its data file " + Quoted(name) + " is too long";
        out.text += rewritten + '\n';
        out.dataFiles.push_back(path);
    }
    if (out.dataFiles.empty())
        return "the sheet names no data file";
    return {};
}

std::string CheckNrgLayout(uint64_t fileSize, const ImageBytes& read) {
    std::array<char, 12> footer{};
    if (fileSize < footer.size() || !read(fileSize - footer.size(), footer.data(), footer.size()))
        return "it is too short to be a Nero image";
    uint64_t tableStart = 0;
    uint64_t tableEnd = 0;
    if (std::memcmp(footer.data(), "NER5", 4) == 0) {
        tableStart = BigEndian(footer.data() + 4, 8);
        tableEnd = fileSize - 12;
    } else if (std::memcmp(footer.data() + 4, "NERO", 4) == 0) {
        tableStart = BigEndian(footer.data() + 8, 4);
        tableEnd = fileSize - 8;
    } else {
        return "it has no Nero footer at its end";
    }
    if (tableStart >= tableEnd)
        return "its footer points outside the file";
    uint64_t at = tableStart;
    for (int chunks = 0; chunks < kNrgChunkLimit; ++chunks) {
        std::array<char, 8> header{};
        if (tableEnd - at < header.size() || !read(at, header.data(), header.size()))
            return "its chunk table runs past the end of the file";
        const uint64_t length = BigEndian(header.data() + 4, 4);
        if (std::memcmp(header.data(), "END!", 4) == 0)
            return {};
        at += header.size();
        if (length > tableEnd - at)
            return "a chunk of its table is larger than the file";
        at += length;
    }
    return "its chunk table has too many chunks";
}

std::string CheckDataFile(const std::string& path, const std::string& name) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return "its data file " + Quoted(name) + " does not exist";
    if (!S_ISREG(info.st_mode))
        return "its data file " + Quoted(name) + " is not a regular file";
    return {};
}
