#include "platform/cdio/cdio_text.h"

#include <cdio/cdio.h>
#include <cdio/cdtext.h>

#include <QLocale>

#include <memory>

namespace {

constexpr int kLanguageBlocks = 8;
constexpr size_t kPackSize = 18;
constexpr size_t kHeaderSize = 4;

std::string Field(const cdtext_t* text, cdtext_field_t field, int track) {
    const char* value = cdtext_get_const(text, field, static_cast<track_t>(track));
    return value ? std::string(value) : std::string();
}

void SelectLanguage(cdtext_t* text, const std::string& language) {
    const cdtext_lang_t wanted = cdtext_str2lang(language.c_str());
    if (const cdtext_lang_t* blocks = cdtext_list_languages_v2(text);
        blocks && wanted != CDTEXT_LANGUAGE_INVALID) {
        for (int index = 0; index < kLanguageBlocks; ++index) {
            if (blocks[index] == wanted && cdtext_set_language_index(text, index))
                return;
        }
    }
    cdtext_set_language_index(text, 0);
}

DiscText TextOf(cdtext_t* text, int firstTrack, int trackCount, const std::string& language) {
    DiscText disc;
    if (!text)
        return disc;
    SelectLanguage(text, language);
    disc.title = Field(text, CDTEXT_FIELD_TITLE, 0);
    disc.performer = Field(text, CDTEXT_FIELD_PERFORMER, 0);
    for (int track = firstTrack; track < firstTrack + trackCount; ++track)
        disc.tracks.push_back(TrackText{Field(text, CDTEXT_FIELD_TITLE, track),
                                        Field(text, CDTEXT_FIELD_PERFORMER, track)});
    if (disc.empty())
        return DiscText{};
    return disc;
}

} // namespace

DiscText ReadCdioText(CdIo_t* cdio, int firstTrack, int trackCount, const std::string& language) {
    // Owned by the CdIo_t object.
    return TextOf(cdio_get_cdtext(cdio), firstTrack, trackCount, language);
}

DiscText DecodeCdText(std::vector<uint8_t> bytes, int firstTrack, int trackCount,
                      const std::string& language) {
    size_t skip = 0;
    if (bytes.size() % kPackSize == kHeaderSize || bytes.size() % kPackSize == kHeaderSize + 1)
        skip = kHeaderSize; // the drive's header, perhaps with the terminating zero of a file
    const size_t packs = (bytes.size() - skip) / kPackSize;
    if (bytes.size() < skip || packs == 0)
        return DiscText{};
    const std::unique_ptr<cdtext_t, void (*)(cdtext_t*)> text(cdtext_init(), cdtext_destroy);
    if (!text || cdtext_data_init(text.get(), bytes.data() + skip, packs * kPackSize) != 0)
        return DiscText{};
    return TextOf(text.get(), firstTrack, trackCount, language);
}

std::string UserLanguage() {
    return QLocale::languageToString(QLocale::system().language()).toStdString();
}
