#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A private-profile (ini) file, read the way its home platform reads one: sections and keys
// compare without regard to ASCII case; blanks around names and values are dropped; a line
// starting with ';' is a comment; only the first section of a name and the first key of a
// name in it count; a value enclosed in a matching pair of single or double quotes loses the
// pair; a line without '=' names a key without a value, which reads as the default. Texts
// are UTF-8 (see ProfileTextToUtf8).
//
// The text is kept as it is and searched on each read, with the section found last
// remembered, so that a file of any shape costs no more memory than its text. GUI thread.
class PrivateProfile {
public:
    // Files larger than this are not profiles of a disc player and read as absent.
    static constexpr std::size_t kMaxFileSize = 8 * 1024 * 1024;

    PrivateProfile() = default; // an absent file: every read gives the default

    static PrivateProfile Parse(std::string_view bytes);
    // The file at path. A missing, unreadable or oversized file, or one that is not a regular
    // file (a pipe would block), reads as absent.
    static PrivateProfile Load(const QString& path);

    // The key's value cut to `limit` characters, or the default (without its trailing
    // blanks) when the section or the key is absent.
    std::string getString(std::string_view section, std::string_view key,
                          std::string_view defaultText, std::size_t limit) const;
    // The value's leading decimal number, or the default when the value is absent or empty.
    int32_t getInt(std::string_view section, std::string_view key, int32_t defaultValue) const;

    // The names of all section headers, and the key names of the section that a read of
    // `section` uses, in file order.
    std::vector<std::string> sectionNames() const;
    std::vector<std::string> keyNames(std::string_view section) const;

private:
    struct Body {
        std::size_t begin = 0; // the line after the section's header
        std::size_t end = 0;   // the next header, or the end of the text
    };
    std::optional<Body> findSection(std::string_view name) const;

    std::string text_;
    mutable std::optional<std::string> foundName_;
    mutable std::optional<Body> foundBody_;
};
