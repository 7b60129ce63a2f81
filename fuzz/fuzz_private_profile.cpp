#include "catalogue/private_profile.h"
#include "catalogue/title_import.h"
#include "fuzz_check.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <cstdint>
#include <string>
#include <string_view>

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
    for (const PrivateProfile::Section& section : profile.sections()) {
        for (const PrivateProfile::Entry& entry : section.entries) {
            const std::string value = profile.getString(section.name, entry.name, "Empty", 48);
            FUZZ_CHECK(CharacterCount(value) <= 48);
            FUZZ_CHECK(IsUtf8(value));
            profile.getInt(section.name, entry.name, -1);
        }
        TitleImport::Lists(profile, section.name, ProfileLayout::MusicBox);
        TitleImport::Lists(profile, section.name, ProfileLayout::CdPlayer);
        for (const char* key : {"numtracks", "order", "PlayList", "DiscTitle", "Track1", "0"}) {
            const std::string value = profile.getString(section.name, key, "0", 148);
            FUZZ_CHECK(CharacterCount(value) <= 148);
            FUZZ_CHECK(IsUtf8(value));
        }
    }
    return 0;
}
