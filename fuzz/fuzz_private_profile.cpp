#include "catalogue/private_profile.h"
#include "catalogue/title_import.h"
#include "fuzz_check.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool IsUtf8(std::string_view text) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString decoded =
        decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return !decoder.hasError();
}

} // namespace

// Ini files of any content: every value that can be asked for comes back as UTF-8 within its
// limit, and asking for the keys the import asks for never fails.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const PrivateProfile profile = PrivateProfile::Parse(bytes);
    // A read may search the whole text: a few sections and keys reach every path.
    std::vector<std::string> sections = profile.sectionNames();
    sections.resize(std::min<std::size_t>(sections.size(), 16));
    for (const std::string& section : sections) {
        std::vector<std::string> keys = profile.keyNames(section);
        keys.resize(std::min<std::size_t>(keys.size(), 64));
        for (const std::string& key : keys) {
            const std::string value = profile.getString(section, key, "Empty", 48);
            FUZZ_CHECK(CharacterCount(value) <= 48);
            FUZZ_CHECK(IsUtf8(value));
            profile.getInt(section, key, -1);
        }
        TitleImport::Lists(profile, section, ProfileLayout::MusicBox);
        TitleImport::Lists(profile, section, ProfileLayout::CdPlayer);
        for (const char* key : {"numtracks", "order", "PlayList", "DiscTitle", "Track1", "0"}) {
            const std::string value = profile.getString(section, key, "0", 148);
            FUZZ_CHECK(CharacterCount(value) <= 148);
            FUZZ_CHECK(IsUtf8(value));
        }
    }
    return 0;
}
