/*
 * Looks up ini values by scanning the text itself instead of building a table. Load reads a file's
 * bytes, and Parse converts them to UTF-8 in text_. ForEachLine cuts that text into lines and
 * ParseLine sorts them into headers, keys and the rest. findSection turns a section name into a
 * range of offsets, and getString and keyNames scan that range; getInt builds on getString.
 * Because the last section looked up is kept in mutable members, even const reads change the
 * object.
 */
#include "catalogue/private_profile.h"

#include "catalogue/ascii_case.h"
#include "catalogue/cut_to_characters.h"
#include "catalogue/profile_encoding.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Blanks as the platform's profile reader knows them, with CR and the DOS end-of-file mark.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1A;
}

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Names and values are zero-terminated strings on that platform: a zero byte ends them.
std::string_view UpToZero(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// The views point into the text being scanned, so a Line must not outlive it. A missing value
// means the line had no '='; "name=" gives an empty value instead.
struct Line {
    enum Kind { Other, Header, Key } kind = Other;
    std::string_view name;
    std::optional<std::string_view> value;
};

Line ParseLine(std::string_view line) {
    line = TrimLeft(line);
    if (line.empty() || line.front() == ';') {
        return {};
    }
    if (line.front() == '[') {
        // The name runs to the last ']' of the line; a header without one is read as a key
        // line of the section before.
        if (const std::size_t close = line.rfind(']'); close != std::string_view::npos) {
            // For "[a]b] x" the last ']' is at index 4, so the name is the three characters "a]b".
            return {Line::Header, UpToZero(line.substr(1, close - 1)), std::nullopt};
        }
    }
    // Lines are split at LF alone, so this is also what removes the CR of a CR LF ending.
    line = TrimRight(line);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return {Line::Key, UpToZero(line), std::nullopt};
    }
    // The first '=' divides the line: "a = b=c" gives the name "a" and the value "b=c".
    return {Line::Key, UpToZero(TrimRight(line.substr(0, equals))),
            UpToZero(TrimLeft(line.substr(equals + 1)))};
}

// Calls visit(line, start of the line, start of the next) for each line of text[from, to)
// until it answers false.
template <typename Visit>
void ForEachLine(std::string_view text, std::size_t from, std::size_t to, Visit visit) {
    while (from < to) {
        const std::size_t lf = text.find('\n', from);
        // The search runs over the whole text, so it can find an LF beyond the range; the line
        // then ends at `to`. A last line without an LF ends there too, and next becomes `to`,
        // which stops the loop.
        const std::size_t lineEnd = lf == std::string_view::npos || lf > to ? to : lf;
        const std::size_t next = lineEnd < to ? lineEnd + 1 : to;
        if (!visit(ParseLine(text.substr(from, lineEnd - from)), from, next)) {
            return;
        }
        from = next;
    }
}

std::string_view StripQuotes(std::string_view text) {
    // The size test keeps a lone quote character from serving as both ends of a pair. One pair is
    // removed, so quotes nested inside it stay.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front()) {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

int32_t LeadingNumber(std::string_view text) {
    text = TrimLeft(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The cap is 2^31, the magnitude of the smallest int32_t. Capping at every digit keeps the
    // product far below the int64_t limit, however long the number. "9999999999" ends as
    // 2147483647 and "-9999999999" as -2147483648.
    constexpr int64_t kCap = int64_t{1} << 31;
    int64_t magnitude = 0;
    for (; !text.empty() && text.front() >= '0' && text.front() <= '9'; text.remove_prefix(1)) {
        magnitude = std::min(kCap, magnitude * 10 + (text.front() - '0'));
    }
    if (negative) {
        return static_cast<int32_t>(-magnitude);
    }
    return static_cast<int32_t>(std::min(magnitude, kCap - 1));
}

// The whole file, read without blocking on anything that is not a regular file.
std::optional<std::string> ReadRegularFile(const QString& path, std::size_t maxSize) {
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty()) {
        return std::nullopt;
    }
    // O_NONBLOCK keeps the open from waiting for a writer on a pipe, and O_NOCTTY keeps a terminal
    // from becoming the controlling one. The file type is checked afterwards on the open
    // descriptor, so the check and the reads concern the same file.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> contents;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::size_t>(info.st_size) <= maxSize) {
        std::string data;
        char block[64 * 1024];
        bool failed = false;
        // The size is tested again here because the file may grow after fstat. The loop stops once
        // the data exceeds maxSize, and the result is then dropped.
        while (data.size() <= maxSize) {
            const ssize_t got = ::read(fd, block, sizeof block);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                // A read error discards what was already read, so a partial file is not mistaken
                // for a whole one.
                failed = true;
                break;
            }
            if (got == 0) {
                break;
            }
            data.append(block, static_cast<std::size_t>(got));
        }
        if (!failed && data.size() <= maxSize) {
            contents = std::move(data);
        }
    }
    ::close(fd);
    return contents;
}

} // namespace

PrivateProfile PrivateProfile::Parse(std::string_view bytes) {
    PrivateProfile profile;
    profile.text_ = ProfileTextToUtf8(bytes);
    return profile;
}

PrivateProfile PrivateProfile::Load(const QString& path) {
    const std::optional<std::string> bytes = ReadRegularFile(path, kMaxFileSize);
    return bytes ? Parse(*bytes) : PrivateProfile();
}

std::optional<PrivateProfile::Body> PrivateProfile::findSection(std::string_view name) const {
    name = TrimRight(TrimLeft(name));
    if (name.empty()) {
        return std::nullopt;
    }
    // A remembered name with no body means that the section was searched for and not found, so
    // repeated misses also avoid the scan.
    if (foundName_ && EqualIgnoringAsciiCase(*foundName_, name)) {
        return foundBody_;
    }
    std::optional<Body> body;
    ForEachLine(text_, 0, text_.size(), [&](const Line& line, std::size_t start, std::size_t next) {
        if (line.kind != Line::Header) {
            return true;
        }
        // An open body is checked before the name is compared, so the next header ends it even if
        // it repeats the same name. In "[a]\nx=1\n[b]\n" the body of "a" begins at offset 4 and
        // ends at 8.
        if (body) {
            body->end = start;
            return false;
        }
        if (EqualIgnoringAsciiCase(line.name, name)) {
            body = Body{next, text_.size()};
        }
        return true;
    });
    foundName_ = std::string(name);
    foundBody_ = body;
    return body;
}

std::vector<std::string> PrivateProfile::sectionNames() const {
    std::vector<std::string> names;
    ForEachLine(text_, 0, text_.size(), [&](const Line& line, std::size_t, std::size_t) {
        if (line.kind == Line::Header) {
            // Repeated headers are listed as often as they occur, though lookups use the first.
            names.emplace_back(line.name);
        }
        return true;
    });
    return names;
}

std::vector<std::string> PrivateProfile::keyNames(std::string_view section) const {
    std::vector<std::string> names;
    if (const std::optional<Body> body = findSection(section)) {
        ForEachLine(text_, body->begin, body->end, [&](const Line& line, std::size_t, std::size_t) {
            if (line.kind == Line::Key) {
                names.emplace_back(line.name);
            }
            return true;
        });
    }
    return names;
}

std::string PrivateProfile::getString(std::string_view section, std::string_view key,
                                      std::string_view defaultText, std::size_t limit) const {
    key = TrimRight(TrimLeft(key));
    if (key.empty()) {
        // An empty key gives an empty text, not the default.
        return {};
    }
    std::string_view text = defaultText;
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    if (const std::optional<Body> body = findSection(section)) {
        ForEachLine(text_, body->begin, body->end, [&](const Line& line, std::size_t, std::size_t) {
            if (line.kind != Line::Key || !EqualIgnoringAsciiCase(line.name, key)) {
                return true;
            }
            // A key without '=' leaves the default in place, yet still ends the search, so a later
            // line of the same name is not considered.
            if (line.value) {
                text = *line.value;
            }
            return false;
        });
    }
    // The default can lose a pair of quotes here as well. Stripping comes before cutting, so the
    // quotes do not count towards the limit.
    std::string result(StripQuotes(text));
    CutToCharacters(result, limit);
    return result;
}

int32_t PrivateProfile::getInt(std::string_view section, std::string_view key,
                               int32_t defaultValue) const {
    // The platform reads the number through a buffer of 30 characters.
    const std::string text = getString(section, key, {}, 29);
    // With an empty default passed above, an absent key and an empty value look the same. A value
    // without leading digits, such as "abc", gives 0 and not defaultValue.
    return text.empty() ? defaultValue : LeadingNumber(text);
}
