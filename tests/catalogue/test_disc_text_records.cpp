/*
 * Puts a disc carrying CD-Text into the catalogue rig and reads its stored record back, to pin
 * down which source of titles wins. One test covers a disc seen for the first time, one a record
 * that was already there, and two run ImportTitles over a file that does or does not have a
 * section for the disc. The disc's length and track count decide which record an insert meets, so
 * the tests choose them with care.
 */
#include "catalogue_rig.h"

#include <string>
#include <vector>

using namespace std::string_literals;

// A disc's own CD-Text in its record on first sight: after the other players' files, before
// the defaults, and never over a record that exists.

namespace {

DiscToc WithText(DiscToc disc, DiscText text) {
    disc.text = std::move(text);
    return disc;
}

class DiscTextRecordTest : public CatalogueTest {
protected:
    QString windowsDir() const { return dir_.filePath("wine/drive_c/windows"); }
    std::vector<std::optional<std::string>> titles(int tracks) {
        // A value missing from the record stays nullopt here, so a comparison tells a missing
        // title from an empty one.
        std::vector<std::optional<std::string>> values = {text("title"), text("artist")};
        for (int i = 0; i < tracks; ++i)
            values.push_back(text(std::to_string(i)));
        return values;
    }
};

} // namespace

TEST_F(DiscTextRecordTest, ANewRecordTakesWhatTheDiscNames) {
    struct Case {
        const char* name;
        DiscText text;
        std::vector<std::optional<std::string>> titles; // title, artist, "0" … "3"
    };
    // An empty disc text falls back to the default, which counts from one: value "1" becomes
    // "Track 2". The fifth title of the second case has no track on a four-track disc and must be
    // dropped.
    const std::vector<Case> cases = {
        {"disc and some tracks",
         {"Blue Train", "John C", {{"Blue Train", ""}, {"", "Lee M"}, {"Locomotion", ""}}},
         {"Blue Train", "John C", "Blue Train", "Track 2", "Locomotion", "Track 4"}},
        {"tracks only",
         {"", "", {{"One", ""}, {"Two", ""}, {"Three", ""}, {"Four", ""}, {"Five", ""}}},
         {"Unknown", "Unknown", "One", "Two", "Three", "Four"}},
    };
    // Keep c a reference: its address less cases.data() is the case's index, which makes the
    // lengths 200 and 201.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Discs of different lengths: a record each.
        insert(WithText(AudioDisc(4, 200 + static_cast<int>(&c - cases.data())), c.text));
        EXPECT_EQ(titles(4), c.titles);
        EXPECT_EQ(text("4"), std::nullopt) << "a title for a track the disc lacks";
        EXPECT_EQ(text("Written"), "1");
        EXPECT_EQ(text("Count"), "4");
        EXPECT_EQ(text("Playlist"), "0 1 2 3");
        // The s suffix keeps the zero byte; a plain "\0" would convert to an empty string.
        EXPECT_EQ(raw("Checked"), "\0"s) << "the import from files is still to come";
    }
}

TEST_F(DiscTextRecordTest, ARecordThatExistsIsLeftAsItIs) {
    insert(AudioDisc(3));
    setText("title", "Typed by hand");
    setText("1", "My favourite");
    const auto before = titles(3);

    // The same disc as the first insert, so it meets the record edited by hand.
    insert(WithText(AudioDisc(3), {"From the disc", "Someone", {{"A", ""}, {"B", ""}}}));
    EXPECT_TRUE(store->writes.empty());
    EXPECT_EQ(titles(3), before);
    EXPECT_EQ(text("Written"), std::nullopt);
}

TEST_F(DiscTextRecordTest, AnImportFileThatKnowsTheDiscWins) {
    insert(WithText(AudioDisc(2), {"From the disc", "Someone", {{"A", ""}, {"B", ""}}}));
    writeFile(windowsDir() + "/musicbox.ini",
              "[" + identity() + "]\nDiscTitle=From the file\nTrack1=One\nTrack2=Two\n");
    catalogue->ImportTitles();
    // The file names no artist, and the default appears, not the disc's "Someone": the two sources
    // are not mixed.
    EXPECT_EQ(titles(2),
              (std::vector<std::optional<std::string>>{"From the file", "Unknown", "One", "Two"}));
}

TEST_F(DiscTextRecordTest, WithoutAnImportFileTheDiscsTitlesStay) {
    insert(WithText(AudioDisc(2), {"From the disc", "Someone", {{"A", ""}, {"B", ""}}}));
    writeFile(windowsDir() + "/musicbox.ini", "[1]\nTrack1=Other disc\n");
    catalogue->ImportTitles();
    EXPECT_EQ(titles(2),
              (std::vector<std::optional<std::string>>{"From the disc", "Someone", "A", "B"}));
    EXPECT_EQ(catalogue->ShowDiscTitle(), "From the disc / Someone");
}
