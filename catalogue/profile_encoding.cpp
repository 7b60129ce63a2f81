/*
 * Converts a profile's bytes to UTF-8 after working out their encoding. A byte order mark settles
 * it as UTF-8 or as UTF-16 of either byte order. Without a mark, CopyUtf8 copies the text and
 * checks it in the same pass, and one malformed sequence makes the whole text be read as
 * Windows-1252. Whichever path is taken, the result is well-formed UTF-8, with U+FFFD standing
 * where a marked text could not be decoded.
 */
#include "catalogue/profile_encoding.h"

#include <array>
#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 from 0x80 to 0x9F; the five unassigned bytes map to the control characters
// of the same value, as the platform's own conversion does.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Surrogates are not checked here; callers must replace them first. U+20AC takes the three-byte
// branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The text must not be empty, which the loop in CopyUtf8 ensures.
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // These bounds apply to the second byte alone; later bytes may be anything from 0x80 to 0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing beyond U+10FFFF
    } else {
        // Continuation bytes end up here, as do 0xC0 and 0xC1, which could start only overlong
        // forms, and leads above 0xF4.
        return 0;
    }
    // The length is tested first so that a sequence cut off by the end of the text is refused
    // before byte(1) is read.
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Copies the UTF-8 text, each malformed byte replaced; answers whether it was well formed.
bool CopyUtf8(std::string_view text, std::string& out) {
    bool wellFormed = true;
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            AppendUtf8(out, kReplacement);
            // Dropping one byte lets the scan resume at the next valid start: E2 82 41 gives two
            // replacements and then "A".
            text.remove_prefix(1);
            wellFormed = false;
            continue;
        }
        out.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return wellFormed;
}

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](std::size_t i) -> char16_t {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char16_t u = unit(i);
        // The bound makes sure that the second unit has both its bytes.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char16_t next = unit(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is U+1F600. The extra step
                // below, with the loop's own, passes over both units.
                AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (next - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A surrogate without its partner is replaced by itself; the unit after it is then decoded
        // on its own.
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : char32_t(u));
    }
    if (i < bytes.size()) {
        AppendUtf8(out, kReplacement); // an odd byte at the end
    }
    return out;
}

std::string FromCp1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Outside the table's range a Windows-1252 byte equals its code point, so E9 becomes
        // U+00E9.
        AppendUtf8(out, (b >= 0x80 && b <= 0x9F) ? char32_t(kCp1252High[b - 0x80]) : char32_t(b));
    }
    return out;
}

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

} // namespace

std::string ProfileTextToUtf8(std::string_view bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        std::string out;
        // After a mark the answer of CopyUtf8 is ignored: malformed bytes stay replaced and there
        // is no fallback to Windows-1252.
        CopyUtf8(bytes.substr(3), out);
        return out;
    }
    if (StartsWith(bytes, "\xFF\xFE")) {
        return FromUtf16(bytes.substr(2), false);
    }
    if (StartsWith(bytes, "\xFE\xFF")) {
        return FromUtf16(bytes.substr(2), true);
    }
    std::string out;
    out.reserve(bytes.size());
    // Pure ASCII passes as UTF-8. A text ending in a lone E9 fails, and the partial copy is
    // dropped in favour of decoding the original bytes again.
    if (CopyUtf8(bytes, out)) {
        return out;
    }
    return FromCp1252(bytes);
}
