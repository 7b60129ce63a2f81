/*
 * Turns a cdda URI into the path of a device below /dev/, or into nothing when any step fails. The
 * scheme is matched first, then query and fragment are cut off, and the drive is taken from the
 * host or, if that is empty, from the path. Percent-decoding comes before the path check, so the
 * check sees the final characters.
 */
#include "settings/cdda_uri.h"

#include <cstddef>

namespace {

constexpr std::string_view kScheme = "cdda://";
constexpr std::string_view kDevices = "/dev/";
// Longer is no path the kernel would open.
constexpr std::size_t kPathMax = 4095;

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// Percent-decoding; none for a broken escape or a control character, either literal or
// decoded.
std::optional<std::string> Decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // Both digits must exist: "%4" at the end is refused, while "%2F" gives 2 * 16 + 15 =
            // 47, a slash.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            c = static_cast<unsigned char>(high * 16 + low);
            i += 2;
        }
        if (c < 0x20 || c == 0x7F)
            return std::nullopt;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// Below /dev/, every step named, none of them "." or "..".
bool IsDevicePath(std::string_view path) {
    if (path.size() > kPathMax || path.substr(0, kDevices.size()) != kDevices)
        return false;
    std::string_view rest = path.substr(kDevices.size());
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view step = rest.substr(0, slash);
        // An empty step also refuses "/dev/" alone, a doubled slash and a trailing one.
        if (step.empty() || step == "." || step == "..")
            return false;
        if (slash == std::string_view::npos)
            return true;
        rest = rest.substr(slash + 1);
    }
}

} // namespace

std::optional<std::string> CddaUriDevice(std::string_view uri) {
    if (!StartsWithIgnoringCase(uri, kScheme))
        return std::nullopt;
    std::string_view rest = uri.substr(kScheme.size());
    // Cut before decoding, so an escaped "%3F" stays part of the name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    std::string_view path =
        slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);

    std::optional<std::string> device;
    if (!host.empty()) {
        // The host names the drive; a path after it is a track file on the disc.
        device = Decoded(host);
        // A non-empty host decodes to at least one character, so front() is valid. "sr0" becomes
        // "/dev/sr0"; "%2Fdev%2Fsr0" is already absolute and stays.
        if (device && device->front() != '/')
            device = std::string(kDevices) + *device;
    } else {
        // Without this "/dev/sr0/" would fail on its empty last step.
        while (path.size() > 1 && path.back() == '/')
            path.remove_suffix(1);
        device = Decoded(path);
    }
    if (!device || !IsDevicePath(*device))
        return std::nullopt;
    return device;
}
