/*
 * Builds CD-Text packs from known texts and checks what DecodeCdText() makes of them: the choice
 * of the language block, the change from Latin-1 to UTF-8, and an empty DiscText for input that
 * cannot be decoded. In each block the first title and performer belong to the disc, the rest to
 * its tracks in order.
 */
#include "cd_text_packs.h"
#include "platform/cdio/cdio_text.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this by its name and argument type and uses it in failure messages; the quotes
// keep empty texts visible.
void PrintTo(const DiscText& text, std::ostream* out) {
    *out << '"' << text.title << "\" / \"" << text.performer << '"';
    for (const TrackText& track : text.tracks)
        *out << " [\"" << track.title << "\" / \"" << track.performer << "\"]";
}

// CD-Text packs as a drive or a CD-Text file gives them, decoded by libcdio.

TEST(CdioText, PacksDecodeIntoTheDiscsTextsInTheUsersLanguage) {
    // English is listed first although its code is the higher one, so the French case tells the
    // first block from the one with the lowest code.
    const std::vector<CdTextBlock> blocks = {
        {0x09, {"Songs of Winter", "Snow", "Frost", "Ice"}, {"The Choir", "", "", "Guest"}},
        {0x08, {"Lieder im Winter", "Schneefall", "Reif", "Eis"}, {"Der Chor", "", "", "Gast"}},
    };
    const std::vector<uint8_t> packs = CdTextPacks(blocks, 1, 3);
    struct Case {
        const char* language;
        DiscText expected;
    };
    const std::vector<Case> cases = {
        {"German",
         {"Lieder im Winter", "Der Chor", {{"Schneefall", ""}, {"Reif", ""}, {"Eis", "Gast"}}}},
        {"English",
         {"Songs of Winter", "The Choir", {{"Snow", ""}, {"Frost", ""}, {"Ice", "Guest"}}}},
        // No block in the user's language: the first.
        {"French",
         {"Songs of Winter", "The Choir", {{"Snow", ""}, {"Frost", ""}, {"Ice", "Guest"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(DecodeCdText(packs, 1, 3, c.language), c.expected);
    }
    // With the header a drive puts before them, as some CD-Text files keep it.
    std::vector<uint8_t> withHeader = {0, 0, 0, 0};
    withHeader.insert(withHeader.end(), packs.begin(), packs.end());
    EXPECT_EQ(DecodeCdText(withHeader, 1, 3, "English"), cases[1].expected);
}

TEST(CdioText, Latin1TextsComeOutAsUtf8AndDamageGivesNothing) {
    const std::vector<uint8_t> packs =
        CdTextPacks({{0x09, {"Caf\xe9", "M\xfcller"}, {"", ""}}}, 1, 1);
    EXPECT_EQ(DecodeCdText(packs, 1, 1, "English"),
              (DiscText{"Caf\u00e9", "", {{"M\u00fcller", ""}}}));
    EXPECT_EQ(DecodeCdText({}, 1, 1, "English"), DiscText{});
    // A CD-Text pack is 18 bytes long, so 17 bytes do not hold even one.
    EXPECT_EQ(DecodeCdText(std::vector<uint8_t>(packs.begin(), packs.begin() + 17), 1, 1, ""),
              DiscText{});
}
