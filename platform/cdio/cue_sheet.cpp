#include "platform/cdio/cue_sheet.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kBlocksPerSecond = 75;
constexpr int kMaxTrack = 99;
constexpr size_t kCatalogDigits = 13;

struct Mode {
    std::string_view word;
    int sectorBytes;
};
constexpr std::array<Mode, 10> kModes = {{
    {"AUDIO", 2352},
    {"CDG", 2448},
    {"MODE1/2048", 2048},
    {"MODE1/2352", 2352},
    {"MODE2/2048", 2048},
    {"MODE2/2324", 2324},
    {"MODE2/2336", 2336},
    {"MODE2/2352", 2352},
    {"CDI/2336", 2336},
    {"CDI/2352", 2352},
}};

std::string Upper(std::string_view word) {
    std::string upper(word);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// Words of a line; a quoted word keeps its spaces and loses its quotes.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i == line.size())
            break;
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            const size_t end = close == std::string_view::npos ? line.size() : close;
            words.emplace_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < 0)
        return std::nullopt;
    return value;
}

// "mm:ss:ff" in blocks.
std::optional<int> Msf(std::string_view text) {
    const size_t first = text.find(':');
    const size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const auto minutes = Number(text.substr(0, first));
    const auto seconds = Number(text.substr(first + 1, second - first - 1));
    const auto frames = Number(text.substr(second + 1));
    if (!minutes || !seconds || !frames || *seconds >= kSecondsPerMinute ||
        *frames >= kBlocksPerSecond || *minutes > 1000)
        return std::nullopt;
    return (*minutes * kSecondsPerMinute + *seconds) * kBlocksPerSecond + *frames;
}

// Strict: overlong forms, surrogates and code points past U+10FFFF are not UTF-8, so a
// Latin-1 sheet that happens to contain such bytes is read as Latin-1.
bool ValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i++]);
        if (lead < 0x80)
            continue;
        size_t follow = 0;
        unsigned char low = 0x80, high = 0xbf; // the range of the first continuation byte
        if (lead >= 0xc2 && lead <= 0xdf) {
            follow = 1;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            follow = 2;
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            follow = 3;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        } else {
            return false;
        }
        if (bytes.size() - i < follow)
            return false;
        const auto first = static_cast<unsigned char>(bytes[i]);
        if (first < low || first > high)
            return false;
        for (; follow > 0; --follow)
            if ((static_cast<unsigned char>(bytes[i++]) & 0xc0) != 0x80)
                return false;
    }
    return true;
}

std::string Track(int number) {
    return "track " + std::to_string(number);
}

class Reader {
public:
    explicit Reader(CueSheet& sheet) : sheet_(sheet) {}

    std::string line(const std::vector<std::string>& words) {
        const std::string command = Upper(words[0]);
        if (command == "REM")
            return {};
        if (command == "FILE")
            return file(words);
        if (command == "TRACK")
            return track(words);
        if (command == "INDEX")
            return index(words);
        if (command == "PREGAP" || command == "POSTGAP")
            return gap(command, words);
        if (command == "FLAGS") {
            if (CueTrack* t = current())
                for (size_t i = 1; i < words.size(); ++i)
                    t->preEmphasis = t->preEmphasis || Upper(words[i]) == "PRE";
            return {};
        }
        if (command == "TITLE" || command == "PERFORMER") {
            const std::string text = words.size() > 1 ? words[1] : std::string();
            CueTrack* t = current();
            std::string& field = command == "TITLE" ? (t ? t->title : sheet_.title)
                                                    : (t ? t->performer : sheet_.performer);
            field = text;
            return {};
        }
        if (command == "CDTEXTFILE") {
            sheet_.cdTextFile = words.size() > 1 ? words[1] : std::string();
            return {};
        }
        if (command == "CATALOG") {
            const std::string number = words.size() > 1 ? words[1] : std::string();
            if (number.size() != kCatalogDigits ||
                !std::all_of(number.begin(), number.end(),
                             [](unsigned char c) { return std::isdigit(c); }))
                return "its CATALOG is not a number of 13 digits";
            return {};
        }
        return {}; // SONGWRITER, ISRC and the like say nothing that is played
    }

    std::string finish() {
        if (sheet_.tracks.empty())
            return "it lists no track";
        const CueTrack* previous = nullptr;
        for (const CueTrack& t : sheet_.tracks) {
            if (t.index1 < 0)
                return Track(t.number) + " has no INDEX 01";
            if (t.index0 && *t.index0 > t.index1)
                return Track(t.number) + " has its INDEX 01 before its INDEX 00";
            if (previous && previous->file == t.file &&
                t.index0.value_or(t.index1) <= previous->index1)
                return Track(t.number) + " starts before " + Track(previous->number);
            previous = &t;
        }
        return {};
    }

private:
    CueTrack* current() { return sheet_.tracks.empty() ? nullptr : &sheet_.tracks.back(); }

    std::string file(const std::vector<std::string>& words) {
        if (words.size() < 3)
            return "a FILE line names no file or no type";
        CueFile file;
        // An unquoted name with spaces: everything between FILE and the type.
        for (size_t i = 1; i + 1 < words.size(); ++i)
            file.name += (i > 1 ? " " : "") + words[i];
        file.typeWord = words.back();
        const std::string type = Upper(file.typeWord);
        file.type = type == "BINARY"     ? CueFile::Type::Binary
                    : type == "MOTOROLA" ? CueFile::Type::Motorola
                    : type == "WAVE"     ? CueFile::Type::Wave
                                         : CueFile::Type::Other;
        sheet_.files.push_back(std::move(file));
        return {};
    }

    std::string track(const std::vector<std::string>& words) {
        if (sheet_.files.empty())
            return "a TRACK comes before any FILE";
        const std::optional<int> number = words.size() > 2 ? Number(words[1]) : std::nullopt;
        if (!number || *number < 1 || *number > kMaxTrack)
            return "a TRACK line has no track number from 1 to 99";
        if (const CueTrack* last = current(); last && *number != last->number + 1)
            return Track(*number) + " follows " + Track(last->number);
        const std::string mode = Upper(words[2]);
        const auto known = std::find_if(kModes.begin(), kModes.end(),
                                        [&](const Mode& m) { return m.word == mode; });
        if (known == kModes.end())
            return Track(*number) + " has the unknown mode " + words[2];
        CueTrack t;
        t.number = *number;
        t.file = static_cast<int>(sheet_.files.size()) - 1;
        t.audio = known->word == "AUDIO";
        t.sectorBytes = known->sectorBytes;
        t.index1 = -1;
        sheet_.tracks.push_back(std::move(t));
        return {};
    }

    std::string index(const std::vector<std::string>& words) {
        CueTrack* t = current();
        if (!t)
            return "an INDEX comes before any TRACK";
        const std::optional<int> number = words.size() > 2 ? Number(words[1]) : std::nullopt;
        const std::optional<int> at = words.size() > 2 ? Msf(words[2]) : std::nullopt;
        if (!number || !at)
            return "an INDEX of " + Track(t->number) + " is not a number and a time mm:ss:ff";
        if (*number == 0)
            t->index0 = *at;
        else if (*number == 1)
            t->index1 = *at;
        return {};
    }

    std::string gap(const std::string& command, const std::vector<std::string>& words) {
        CueTrack* t = current();
        const std::optional<int> length = words.size() > 1 ? Msf(words[1]) : std::nullopt;
        if (!t || !length)
            return "a " + command + " belongs to no track or is not a time mm:ss:ff";
        (command == "PREGAP" ? t->pregap : t->postgap) = *length;
        return {};
    }

    CueSheet& sheet_;
};

} // namespace

std::string SheetTextToUtf8(std::string_view bytes) {
    if (ValidUtf8(bytes))
        return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(0xc0 | byte >> 6);
            text += static_cast<char>(0x80 | (byte & 0x3f));
        }
    }
    return text;
}

std::string ReadCueSheet(std::string_view bytes, CueSheet& sheet) {
    sheet = CueSheet{};
    std::string text = SheetTextToUtf8(bytes);
    if (text.starts_with("\xef\xbb\xbf"))
        text.erase(0, 3);
    Reader reader(sheet);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::vector<std::string> words =
            Words(std::string_view(text).substr(start, end - start));
        if (!words.empty())
            if (std::string why = reader.line(words); !why.empty())
                return why;
        start = end + 1;
    }
    return reader.finish();
}
