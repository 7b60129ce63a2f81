/*
 * Checks how a disc's stored record is created, completed and turned into the play order and the
 * display texts. A test inserts a disc, which loads its record, and then compares the logged
 * writes, the stored values and the device's order. Stored titles and playlists count tracks from
 * 0 while the order counts from 1, so playlist "3 2" means tracks 4 and 3. Records that should
 * already exist are written directly to the real store before the insert and so never appear in
 * the log.
 */
#include "catalogue_rig.h"

#include "cd/disc_identity.h"

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

using Write = RecordingStore::Write;

// Both ends are included: Range(1, 5) gives 1 2 3 4 5, and a first number above the last gives an
// empty list.
std::vector<int32_t> Range(int32_t first, int32_t last) {
    std::vector<int32_t> numbers;
    for (int32_t n = first; n <= last; ++n)
        numbers.push_back(n);
    return numbers;
}

// Stored texts include their terminating zero, so the expected bytes need it too.
Write Text(const std::string& name, const std::string& text) {
    return {name, StoreValueType::Text, text + '\0'};
}

class DiscRecords : public CatalogueTest {
protected:
    // Stores a record for the disc before the program first meets it; a value given as none
    // is left out.
    void seed(const DiscToc& disc,
              const std::vector<std::pair<std::string, std::optional<std::string>>>& values) {
        // The identity is computed from the disc itself, because recordKey() asks the device,
        // which does not hold this disc yet.
        auto key = realStore->createKey(DiscRecord::KeyPath(std::to_string(DiscIdentity(disc))));
        ASSERT_TRUE(key);
        for (const auto& [name, value] : values) {
            if (value) {
                ASSERT_TRUE(WriteText(*key, name, *value));
            }
        }
    }
};

TEST_F(DiscRecords, NewTwelveTrackDiscGetsTheDefaultRecordValueByValue) {
    CDControl& device = insert(AudioDisc(12));

    std::vector<Write> expected;
    for (int i = 0; i < 12; ++i)
        expected.push_back(Text(std::to_string(i), "Track " + std::to_string(i + 1)));
    expected.push_back(Text("Count", "12"));
    expected.push_back(Text("title", "Unknown"));
    expected.push_back(Text("artist", "Unknown"));
    expected.push_back(Text("Playlist", "0 1 2 3 4 5 6 7 8 9 10 11"));
    // The s suffix keeps the zero as one byte of data. A plain literal would end at it and give an
    // empty value.
    expected.push_back({"Checked", StoreValueType::Binary, "\0"s});
    EXPECT_EQ(store->writes, expected);

    EXPECT_EQ(device.Order, Range(1, 12));
    EXPECT_EQ(device.OrderCount, 12);

    // The record is in the file, under the disc's decimal identity.
    EXPECT_EQ(recordKey(), "Software\\Varnick\\Spindlo\\" + identity());
    // A second connection to the same file shows that the record was really written there and is
    // not just held by the first store object.
    auto reopened = SqliteStore::open(QFile::encodeName(dir_.filePath("store.db")).toStdString());
    auto key = reopened->openKey(recordKey());
    ASSERT_TRUE(key);
    EXPECT_EQ(ReadText(*key, "11"), "Track 12");
    EXPECT_EQ(key->valueSize("Checked"), 1u);
    // Titles are named from 0, so twelve tracks end at "11" and a value "12" must not exist.
    EXPECT_FALSE(key->valueSize("12"));
    EXPECT_FALSE(key->valueSize("Written"));
}

TEST_F(DiscRecords, AKnownDiscKeepsItsRecord) {
    insert(AudioDisc(4));
    setText("title", "Kept");
    setText("Playlist", "3 2");
    setText("Count", "2");

    // The second insert builds a new device and a new catalogue over the same store, so everything
    // known about the disc has to come from its record.
    CDControl& device = insert(AudioDisc(4));
    EXPECT_TRUE(store->writes.empty());
    EXPECT_EQ(text("title"), "Kept");
    EXPECT_EQ(device.Order, (std::vector<int32_t>{4, 3}));
}

TEST_F(DiscRecords, OneTrackDisc) {
    CDControl& device = insert(AudioDisc(1));
    EXPECT_EQ(text("Playlist"), "0");
    EXPECT_EQ(text("Count"), "1");
    EXPECT_EQ(device.Order, (std::vector<int32_t>{1}));
}

TEST_F(DiscRecords, PlayOrderFollowsCountAndPlaylistOfAnyShape) {
    struct Case {
        std::optional<std::string> count; // none: the value is missing
        std::optional<std::string> playList;
        std::vector<int32_t> order;
    };
    const std::vector<int32_t> discOrder = Range(1, 5);
    // Count limits how many playlist numbers are used, and a count that is zero, negative, missing
    // or not a number still takes one: "abc" with "4 0" gives track 5. On five tracks only 0 to 4
    // name a track, so "-1 7 2 5" leaves just 2, which is track 3.
    const std::vector<Case> cases = {
        {"3", "3 0 3", {4, 1, 4}},
        {"0", "2 1 0", {3}},
        {std::nullopt, "2 1 0", {3}},
        {"abc", "4 0", {5}},
        {"-4", "4 0", {5}},
        {"2", "4 3 2 1", {5, 4}},       // numbers beyond the count are ignored
        {"9", "1 2", {2, 3}},           // a count beyond the numbers is shortened to them
        {"99999999999", "0 1", {1, 2}}, // a count too long for 32 bits
        {" 2", "1   0", {2, 1}},
        {"4", "-1 7 2 5", {3}}, // entries that name no track are dropped
        {"2", "12345678901234567890 3", {4}},
        {"2", "-1 9", discOrder}, // nothing left: the disc order
        {"3", "", discOrder},
        {"3", "junk", discOrder},
        {"3", std::nullopt, discOrder},
    };
    int seconds = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE("Count " + c.count.value_or("(missing)") + ", Playlist " +
                     c.playList.value_or("(missing)"));
        const DiscToc disc = AudioDisc(5, ++seconds); // a disc of its own for each case
        seed(disc, {{"0", "a"},
                    {"1", "b"},
                    {"2", "c"},
                    {"3", "d"},
                    {"4", "e"},
                    {"Count", c.count},
                    {"Playlist", c.playList}});
        CDControl& device = insert(disc);
        // Loading only interprets the record. Even a playlist that cannot be used is not
        // rewritten.
        EXPECT_TRUE(store->writes.empty());
        EXPECT_EQ(device.Order, c.order);
        EXPECT_EQ(device.OrderCount, static_cast<int32_t>(c.order.size()));
        EXPECT_EQ(text("Playlist"), c.playList) << "the stored text stays as it is";
    }
}

TEST_F(DiscRecords, ValuesOfTheWrongTypeOrSizeReadLeniently) {
    CDControl& device = insert(AudioDisc(5));
    // "Count" as four bytes of a number, "Playlist" without its terminating zero.
    setRaw("Count", StoreValueType::Binary, "\x03\0\0\0"s);
    setRaw("Playlist", StoreValueType::Text, "4 3 2");
    // Read as text, the byte 3 is not a digit, so Count gives no number and one entry is taken, as
    // with "abc": 4 becomes track 5.
    device.LoadDiscRecord();
    EXPECT_EQ(device.Order, (std::vector<int32_t>{5}));

    // The text ends at its first zero byte, so this reads as 2 and the order takes two entries.
    setRaw("Count", StoreValueType::Text, "2\0garbage\0"s);
    device.LoadDiscRecord();
    EXPECT_EQ(device.Order, (std::vector<int32_t>{5, 4}));
}

TEST_F(DiscRecords, ADiscWithADataTrackFirstGetsNoRecord) {
    CDControl& device = insert(AudioDisc(6, 180, false));
    EXPECT_EQ(device.IsAudio, 0);
    EXPECT_TRUE(store->writes.empty());
    // Not even an empty key may be left behind for such a disc.
    EXPECT_FALSE(realStore->openKey(recordKey()));
    EXPECT_EQ(device.Order, (std::vector<int32_t>{1}));
}

TEST_F(DiscRecords, AnIncompleteRecordGetsOnlyItsMissingValuesWhenATitleIsShown) {
    // Titles of tracks 1 to 9 only on a 10-track disc, as a short import leaves them.
    const DiscToc disc = AudioDisc(10);
    // Everything is present except title "9" and "Checked", so these are the only two values that
    // may be added later.
    std::vector<std::pair<std::string, std::optional<std::string>>> values = {
        {"title", "Mine"},   {"artist", "Me"}, {"Count", "2"},
        {"Playlist", "8 7"}, {"Written", "1"}, {"UsePlayList", "1"}};
    for (int i = 0; i < 9; ++i)
        values.emplace_back(std::to_string(i), "Song " + std::to_string(i + 1));
    seed(disc, values);
    CDControl& device = insert(disc);
    EXPECT_EQ(device.Order, (std::vector<int32_t>{9, 8}));

    store->writes.clear();
    // Loading the disc left the gaps alone; asking for a track title is what fills them. The log
    // is cleared just before, so it holds the writes of this call only.
    EXPECT_EQ(catalogue->SetDisplayText(DiscCatalogue::TrackTitleText), "Song 1 ");
    EXPECT_EQ(store->writes, (std::vector<Write>{Text("9", "Track 10"),
                                                 {"Checked", StoreValueType::Binary, "\x01"s}}));
    // The values that were already there must come through the completion unchanged.
    for (const auto& [name, value] : values)
        EXPECT_EQ(text(name), value) << name;

    // A complete record is left alone.
    setText("title", "Renamed");
    // setText writes to the real store directly, so the new title is not in the log, and any write
    // found below would come from the catalogue.
    store->writes.clear();
    catalogue->SetDisplayText(DiscCatalogue::TrackTitleText);
    EXPECT_TRUE(store->writes.empty());
    EXPECT_EQ(text("title"), "Renamed");
}

TEST_F(DiscRecords, ARecordWithAlmostNothingGetsTheDefaultsItLacks) {
    const DiscToc disc = AudioDisc(3);
    seed(disc, {{"1", "Kept"}});
    insert(disc);
    store->writes.clear();
    catalogue->SetDisplayText(DiscCatalogue::TrackTitleText);
    // The order differs from that of a new disc's record: artist comes before title, and Playlist
    // is last. "Checked" is 1 here, where a new record has 0.
    EXPECT_EQ(store->writes, (std::vector<Write>{Text("0", "Track 1"),
                                                 Text("2", "Track 3"),
                                                 Text("artist", "Unknown"),
                                                 Text("title", "Unknown"),
                                                 Text("Count", "3"),
                                                 {"Checked", StoreValueType::Binary, "\x01"s},
                                                 Text("Playlist", "0 1 2")}));
    EXPECT_EQ(text("1"), "Kept");
}

TEST_F(DiscRecords, DisplayTextIsTheCurrentTracksTitleAndASpace) {
    CDControl& device = insert(AudioDisc(5));
    setText("2", "Third Song");
    // Track 3 has its title under the name "2".
    device.PlayTrack(3);
    ASSERT_EQ(device.GetCurrentTrack(), 3u);
    EXPECT_EQ(catalogue->SetDisplayText(DiscCatalogue::TrackTitleText), "Third Song ");

    // A closed device answers track 0, taken as the index itself, and no identity: the text
    // is the first title of the record "0", made with the defaults.
    device.CloseCD();
    EXPECT_EQ(catalogue->SetDisplayText(DiscCatalogue::TrackTitleText), "Track 1 ");
    EXPECT_TRUE(realStore->openKey("Software\\Varnick\\Spindlo\\0"));

    EXPECT_EQ(catalogue->SetDisplayText(DiscCatalogue::NoAudioCdText), "No audio CD ");
    EXPECT_EQ(catalogue->SetDisplayText(DiscCatalogue::CdInUseText), "CD in use ");
    // Other codes give no value at all, which is different from an empty text.
    for (const int other : {1, 9, 12, -1})
        EXPECT_EQ(catalogue->SetDisplayText(other), std::nullopt) << other;
}

TEST_F(DiscRecords, TitleLineJoinsTitleAndArtist) {
    insert(AudioDisc(3));
    EXPECT_EQ(catalogue->ShowDiscTitle(), "Unknown / Unknown");

    setText("title", "Blue");
    setText("artist", "Band");
    EXPECT_EQ(catalogue->ShowDiscTitle(), "Blue / Band");

    // A record without "title" or "artist".
    const DiscToc bare = AudioDisc(3, 200);
    seed(bare, {{"0", "x"}, {"1", "y"}, {"2", "z"}, {"artist", "Band"}});
    insert(bare);
    // Without a title the stored artist is not shown either, and the line has no slash.
    EXPECT_EQ(catalogue->ShowDiscTitle(), "Unknown");
    const DiscToc noArtist = AudioDisc(3, 201);
    seed(noArtist, {{"title", "Blue"}});
    insert(noArtist);
    // A missing artist leaves its place empty, but the separator stays.
    EXPECT_EQ(catalogue->ShowDiscTitle(), "Blue / ");
}

} // namespace
