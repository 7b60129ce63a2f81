/*
 * Checks how the settings store moves the player record to and from stored values: the defaults of
 * a first run, the exact bytes of a save, the reading of values that are missing or of another
 * size, and the import of a disc's titles. Tests prepare raw bytes with store(), run a load, a
 * start-up read or a save, and then look at state_, at the bytes from value() or at the calls
 * logged in calls_. The order of those calls counts, since whole lists are compared.
 */
#include "settings_rig.h"

#include <cstdint>
#include <utility>

namespace {

using Bytes = std::vector<unsigned char>;
using Calls = std::vector<std::string>;

// The eighteen stored fields by value name, to compare whole settings.
std::vector<std::pair<std::string, uint32_t>> Stored(const TPlayerState& s) {
    // The three signed fields are cast so that all share one type; -2 becomes 0xFFFFFFFE, and
    // different values stay different. Fields that are not stored, such as StopOn and
    // AutoloadChanged, take no part in the comparison.
    return {
        {"Autoload", s.Autoload},
        {"PlayOnStart", s.PlayOnStart},
        {"StopOnExit", s.StopOnExit},
        {"FlyByHints", s.FlyByHints},
        {"MinimizeOnPlay", s.MinimizeOnPlay},
        {"RandPlay", s.RandPlay},
        {"IntroPlay", s.IntroPlay},
        {"ContPlay", s.ContPlay},
        {"Switch", s.Switch},
        {"AlwaysOnTop", s.AlwaysOnTop},
        {"IntroLength", static_cast<uint32_t>(s.IntroLength)},
        {"SwitchLength", static_cast<uint32_t>(s.SwitchLength)},
        {"AlarmTime", s.AlarmTime},
        {"StopTime", s.StopTime},
        {"Display", s.Display},
        {"TrackTime", s.TrackTime},
        {"AlarmOn", s.AlarmOn},
        {"AlarmTrackNumber", static_cast<uint32_t>(s.AlarmTrackNumber)},
    };
}

class SettingsStoreTest : public SettingsRig {};

TEST_F(SettingsStoreTest, FirstRunStoresEveryDefaultByteForByte) {
    // Values unlike the defaults, to show that a first run overwrites memory and does not store
    // what it finds there.
    state_.RandPlay = 1;
    state_.IntroLength = 99;
    state_.StopOn = 1;
    settings_->LoadSettings();

    // Flags take one byte and numbers four, so the length of each value is checked along with its
    // content.
    const std::pair<const char*, Bytes> expected[] = {
        {"Autoload", {1}},
        {"PlayOnStart", {1}},
        {"StopOnExit", {0}},
        {"FlyByHints", {1}},
        {"MinimizeOnPlay", {0}},
        {"RandPlay", {0}},
        {"IntroPlay", {0}},
        {"ContPlay", {1}},
        {"Switch", {0}},
        {"AlwaysOnTop", {0}},
        {"IntroLength", {7, 0, 0, 0}},
        {"SwitchLength", {5, 0, 0, 0}},
        {"AlarmTime", {0, 0, 0, 0}},
        {"StopTime", {0, 0, 0, 0}},
        {"Display", {1}},
        {"TrackTime", {1}},
        {"AlarmOn", {0}},
        {"AlarmTrackNumber", {1, 0, 0, 0}},
    };
    for (const auto& [name, bytes] : expected)
        EXPECT_EQ(value(kSettings, name), bytes) << name;
    EXPECT_EQ(state_.RandPlay, 0);
    EXPECT_EQ(state_.IntroLength, 7);
    // StopOn has no stored value of its own, yet the first run has to clear it too.
    EXPECT_EQ(state_.StopOn, 0);
}

// Values no two fields share, so a value written from or read into the wrong field shows.
TEST_F(SettingsStoreTest, SaveWritesEachFieldLeastSignificantByteFirstAndLoadReadsItBack) {
    settings_->LoadSettings();
    // Thirteen values for the thirteen flags below, in the same order. They go beyond 0 and 1 on
    // purpose, so the bytes must travel as they are and not be reduced to true or false.
    const uint8_t flags[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    uint8_t* fields[] = {&state_.Autoload,    &state_.PlayOnStart,    &state_.StopOnExit,
                         &state_.FlyByHints,  &state_.MinimizeOnPlay, &state_.RandPlay,
                         &state_.IntroPlay,   &state_.ContPlay,       &state_.Switch,
                         &state_.AlwaysOnTop, &state_.Display,        &state_.TrackTime,
                         &state_.AlarmOn};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = flags[i];
    // Four different bytes, so a wrong byte order cannot pass. StopTime below uses the top bit and
    // AlarmTrackNumber a negative value, to check that neither is lost.
    state_.IntroLength = 0x01020304;
    state_.SwitchLength = 30;
    state_.AlarmTime = 1439;
    state_.StopTime = 0x80000001u;
    state_.AlarmTrackNumber = -2;
    const TPlayerState saved = state_;
    settings_->SaveSettings();

    EXPECT_EQ(value(kSettings, "IntroLength"), (Bytes{4, 3, 2, 1}));
    // 1439 is 0x059F, so 9F comes first and 05 second.
    EXPECT_EQ(value(kSettings, "AlarmTime"), (Bytes{0x9F, 0x05, 0, 0}));
    EXPECT_EQ(value(kSettings, "StopTime"), (Bytes{1, 0, 0, 0x80}));
    EXPECT_EQ(value(kSettings, "AlarmTrackNumber"), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(value(kSettings, "MinimizeOnPlay"), (Bytes{6}));

    // What the display or the menus changed in memory gives way to a later load.
    state_ = TPlayerState{};
    // The record was just replaced by a fresh one, so the values compared next can only have come
    // from the store.
    settings_->LoadSettings();
    EXPECT_EQ(Stored(state_), Stored(saved));
}

TEST_F(SettingsStoreTest, EachValueIsReadWithItsFieldsOwnWidth) {
    // Having settings stored already also makes this something other than a first run; otherwise
    // AlarmTrackNumber would become 1 instead of keeping 5.
    store(kSettings, "IntroLength", {9, 0, 0, 0, 0, 0, 0, 0});
    store(kSettings, "SwitchLength", {12, 0, 0, 0});
    store(kSettings, "AlarmTime", {0x34, 0x12});
    store(kSettings, "ContPlay", {0, 0, 0, 0});
    store(kSettings, "RandPlay", {1}, StoreValueType::Text);
    // Memory starts out different from what is stored, so the checks can tell a field that was
    // replaced from one that was partly filled or left alone.
    state_.IntroLength = 7;
    state_.SwitchLength = 5;
    state_.AlarmTime = 0xAABBCCDDu;
    state_.ContPlay = 1;
    state_.AlarmTrackNumber = 5;
    settings_->LoadSettings();

    EXPECT_EQ(state_.IntroLength, 7) << "eight bytes do not fit the field";
    EXPECT_EQ(state_.SwitchLength, 12) << "the values after it are read as usual";
    // The bytes 34 12 replace the low half of 0xAABBCCDD, and the high half AABB stays from
    // memory.
    EXPECT_EQ(state_.AlarmTime, 0xAABB1234u) << "a shorter value fills the first bytes";
    EXPECT_EQ(state_.ContPlay, 1) << "a flag stored with four bytes";
    EXPECT_EQ(state_.RandPlay, 1) << "the stored type is not checked";
    EXPECT_EQ(state_.AlarmTrackNumber, 5) << "a missing value keeps memory";

    // A save brings the store back in line with the fields: the missing track number is created,
    // and the eight-byte IntroLength is replaced by four bytes.
    settings_->SaveSettings();
    EXPECT_EQ(value(kSettings, "AlarmTrackNumber"), (Bytes{5, 0, 0, 0}));
    EXPECT_EQ(value(kSettings, "IntroLength"), (Bytes{7, 0, 0, 0}));
}

// The start-up read takes the stored values in and leaves the disc alone; every save writes,
// whether or not a disc was ever loaded.
TEST_F(SettingsStoreTest, TheStartUpReadTouchesNoDiscAndEverySaveWrites) {
    store(kSettings, "ContPlay", {0});
    store(kSettings, "IntroLength", {12, 0, 0, 0});
    // A zero here makes LoadSettings import titles and set the byte to 1, so finding it still zero
    // shows that the start-up read left the disc's record alone.
    store(recordKey(), "Checked", {0});
    state_.ContPlay = 1;

    settings_->ReadSettings();
    EXPECT_EQ(state_.ContPlay, 0);
    EXPECT_EQ(state_.IntroLength, 12);
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(value(recordKey(), "Checked"), Bytes{0});

    state_.ContPlay = 1;
    state_.Autoload = 1;
    // Marks an Autoload change as waiting, which the save has to carry out and then clear.
    state_.AutoloadChanged = 1;
    settings_->SaveSettings();
    EXPECT_EQ(value(kSettings, "ContPlay"), Bytes{1});
    EXPECT_EQ(value(kSettings, "IntroLength"), (Bytes{12, 0, 0, 0}));
    EXPECT_EQ(state_.AutoloadChanged, 0) << "the handler change went with the save";
}

TEST_F(SettingsStoreTest, FirstContactImportsTitlesOncePerDisc) {
    store(recordKey(), "Checked", {0});

    settings_->LoadSettings();
    // The import has to come before the title is shown, or the display would miss what was just
    // imported.
    EXPECT_EQ(calls_, (Calls{"ImportTitles", "ShowDiscTitle", "SetTopmost"}));
    EXPECT_EQ(value(recordKey(), "Checked"), Bytes{1});

    calls_.clear();
    // This load finds the 1 that the first one left, so the import is not repeated.
    settings_->LoadSettings();
    EXPECT_EQ(calls_, (Calls{"ShowDiscTitle", "SetTopmost"}));
}

// Without a "Checked" byte to go by, the record may hold titles already: nothing is imported
// and the record is not touched.
TEST_F(SettingsStoreTest, ARecordWithoutAReadableCheckedCountsAsChecked) {
    // Both cases run on the same store, so the one without a record has to come first.
    const struct {
        const char* what;
        std::optional<Bytes> checked;
    } cases[] = {
        {"no record", std::nullopt},
        {"four bytes", Bytes{0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.checked)
            store(recordKey(), "Checked", *c.checked);
        calls_.clear();
        settings_->LoadSettings();
        EXPECT_EQ(calls_, (Calls{"ShowDiscTitle", "SetTopmost"}));
        // For the first case this compares with nullopt: the load must not create the value
        // either.
        EXPECT_EQ(value(recordKey(), "Checked"), c.checked);
    }
}

} // namespace
