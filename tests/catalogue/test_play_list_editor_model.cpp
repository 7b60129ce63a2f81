/*
 * Checks a play list model from both ends: read from a store record, or built for a new disc,
 * edited and written back. Entries are track numbers counted from 0, so "2 0" means the third
 * track and then the first. Reading drops numbers that name no track, and both reading and adding
 * stop at the same limit. The records live in an in-memory SQLite store made afresh for each of
 * them, so no state passes between cases.
 */
#include "catalogue/play_list_editor_model.h"

#include "catalogue/store_port.h"
#include "platform/sqlite/sqlite_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// A record key in a store that lives as long as the test.
struct RecordKey {
    explicit RecordKey(const Values& values)
        : store(SqliteStore::open(":memory:")), key(store->createKey("Software\\Disc")) {
        for (const auto& [name, text] : values)
            WriteText(*key, name, text);
    }
    // Declared before key because members are built in this order and the constructor makes key
    // from *store. Destruction runs the other way, so the key goes before its store.
    std::unique_ptr<SqliteStore> store;
    std::unique_ptr<StoreKey> key;
};

// The position of each pair matters: tests replace index 0 ("Written"), 1 ("title") and 3 (the
// title of track 0) by number.
Values Written(std::string count, std::string playList) {
    return {{"Written", "1"},
            {"title", "T"},
            {"artist", "A"},
            {"0", "One"},
            {"1", "Two"},
            {"2", "Three"},
            {"Count", std::move(count)},
            {"Playlist", std::move(playList)}};
}

TEST(PlayListEditorModel, OpensOnlyTheEntriesThatNameATrackUpToCountAndTheLimit) {
    std::string hundredAndTen;
    std::vector<int32_t> firstHundred;
    for (int32_t i = 0; i < 110; ++i) {
        // Gives "0 1 2 0 1 ...", 110 entries that all name a track, so those past 100 are dropped
        // because of the limit alone.
        hundredAndTen += (i ? " " : "") + std::to_string(i % 3);
        if (i < 100)
            firstHundred.push_back(i % 3);
    }
    const struct {
        const char* name;
        Values record;
        std::vector<int32_t> entries;
    } cases[] = {
        {"stored order", Written("3", "2 0 2"), {2, 0, 2}},
        {"no track: -1 and past the last", Written("5", "2 -1 3 0 99"), {2, 0}},
        {"count shorter than the text", Written("2", "1 2 0"), {1, 2}},
        {"count longer than the text", Written("9", "1"), {1}},
        {"count 0: an empty play list", Written("0", "1"), {}},
        {"nothing stored", Written("0", ""), {}},
        {"more than the limit", Written("110", hundredAndTen), firstHundred},
    };
    for (const auto& c : cases) {
        RecordKey record(c.record);
        // With 3 tracks the valid numbers are 0 to 2: of "2 -1 3 0 99" the entries 2 and 0 stay,
        // in their stored order.
        const PlayListEditorModel model = PlayListEditorModel::Read(*record.key, 3);
        EXPECT_EQ(model.entries(), c.entries) << c.name;
        EXPECT_EQ(model.title(), "T") << c.name;
        EXPECT_EQ(model.trackTitle(2), "Three") << c.name;
    }
}

TEST(PlayListEditorModel, ARecordNotWrittenByTheEditorOrAnImportOpensAsANewDisc) {
    for (const char* written : {"0", "", "x"}) {
        Values record = Written("1", "2");
        record[0].second = written;
        RecordKey key(record);
        const PlayListEditorModel model = PlayListEditorModel::Read(*key.key, 2);
        EXPECT_EQ(model.title(), "Unknown") << written;
        EXPECT_EQ(model.artist(), "Unknown") << written;
        EXPECT_EQ(model.trackTitle(0), "Track 1") << written;
        EXPECT_EQ(model.trackTitle(1), "Track 2") << written;
        EXPECT_EQ(model.entries(), (std::vector<int32_t>{0, 1})) << written;
    }
}

TEST(PlayListEditorModel, TextsAreKeptToWhatTheReadersTake) {
    // An import may have stored longer titles; a character is never split.
    const std::string longTitle = std::string(97, 'x') + "\xc3\xa9\xc3\xa9" + "tail";
    Values record = Written("1", "0");
    record[1] = {"title", longTitle};
    record[3] = {"0", longTitle};
    RecordKey key(record);
    PlayListEditorModel model = PlayListEditorModel::Read(*key.key, 3);
    // 97 letters and one two-byte character, which is 98 characters in 99 bytes.
    const std::string kept = std::string(97, 'x') + "\xc3\xa9";
    EXPECT_EQ(model.title(), kept);
    EXPECT_EQ(model.trackTitle(0), kept);

    model.setArtist(longTitle);
    model.renameTrack(1, longTitle);
    EXPECT_EQ(model.artist(), kept);
    EXPECT_EQ(model.trackTitle(1), kept);
}

TEST(PlayListEditorModel, EntriesFollowTheirTrackThroughARenameAndTheListStopsAtItsLimit) {
    // Both tracks get the same title first, so entries tied to a title could not tell them apart;
    // they hold track numbers instead.
    PlayListEditorModel model = PlayListEditorModel::NewDisc(3);
    model.renameTrack(0, "Same");
    model.renameTrack(1, "Same");
    model.removeAll();
    ASSERT_TRUE(model.add(1));
    ASSERT_TRUE(model.add(0));
    EXPECT_FALSE(model.add(3));
    EXPECT_FALSE(model.add(-1));
    model.renameTrack(1, "Other");
    EXPECT_EQ(model.entryTitle(0), "Other");
    EXPECT_EQ(model.entryTitle(1), "Same");
    EXPECT_EQ(model.playListText(), "1 0");

    // From 2 entries each round adds 3, giving 5, 8 and so on to 98; another 3 would pass the
    // limit of 100.
    while (model.entries().size() + 3 <= PlayListEditorModel::kEntryLimit)
        ASSERT_TRUE(model.addAll());
    ASSERT_EQ(model.entries().size(), 98u);
    // The result tells whether the whole disc went in, not whether the list changed: tracks 0 and
    // 1 are added, then false comes back.
    EXPECT_FALSE(model.addAll()); // two of the three fit
    EXPECT_EQ(model.entries().size(), PlayListEditorModel::kEntryLimit);
    EXPECT_EQ(model.entries().back(), 1);
    EXPECT_FALSE(model.add(0));
    EXPECT_EQ(model.entries().size(), PlayListEditorModel::kEntryLimit);
}

TEST(PlayListEditorModel, UsePlayListIsClearOnlyWhenTheListBeginsWithTheDiscOrder) {
    // A repeat after the full disc order still counts, while {0, 1} fails because it ends before
    // track 2.
    const struct {
        std::vector<int32_t> entries;
        bool discOrder;
    } cases[] = {
        {{0, 1, 2}, true},  {{0, 1, 2, 0, 1, 2}, true}, {{0, 1}, false}, {{2, 0}, false},
        {{0, 2, 1}, false}, {{1, 0, 1, 2}, false},      {{}, false},
    };
    for (const auto& c : cases) {
        PlayListEditorModel model = PlayListEditorModel::NewDisc(3);
        model.removeAll();
        for (const int32_t track : c.entries)
            model.add(track);
        EXPECT_EQ(model.beginsInDiscOrder(), c.discOrder) << model.playListText();
    }
}

TEST(PlayListEditorModel, WritesEveryValueAndLeavesUsePlayListOutWithoutTracks) {
    for (const int32_t tracks : {2, 0}) {
        PlayListEditorModel model = PlayListEditorModel::NewDisc(tracks);
        model.setTitle("Disc");
        model.setArtist("Band");
        model.removeAll();
        if (tracks) {
            model.add(1);
            // Track 0 is renamed though the list plays track 1, which shows that titles are
            // written for tracks outside the play list too.
            model.renameTrack(0, "Intro");
        }
        // Starts empty, so a value found below was written by Write. std::nullopt means an absent
        // value, which differs from one stored as empty text.
        RecordKey record({});
        ASSERT_TRUE(model.Write(*record.key));
        StoreKey& key = *record.key;
        EXPECT_EQ(ReadText(key, "title"), "Disc");
        EXPECT_EQ(ReadText(key, "artist"), "Band");
        EXPECT_EQ(ReadText(key, "Written"), "1");
        EXPECT_EQ(ReadText(key, "Playlist"), tracks ? "1" : "");
        EXPECT_EQ(ReadText(key, "Count"), tracks ? "1" : "0");
        EXPECT_EQ(ReadText(key, "0"), tracks ? std::optional<std::string>("Intro") : std::nullopt);
        EXPECT_EQ(ReadText(key, "1"),
                  tracks ? std::optional<std::string>("Track 2") : std::nullopt);
        EXPECT_EQ(ReadText(key, "UsePlayList"),
                  tracks ? std::optional<std::string>("1") : std::nullopt);
    }
}

} // namespace
