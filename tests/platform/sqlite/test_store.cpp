/*
 * Exercises the SQLite store through its key handles: creating and opening paths, reading and
 * writing values, enumerating subkeys, and what reaches the disk when. The rule behind many of the
 * tests is that handles open at the same time share a transaction, which commits when the last of
 * them closes. Tests that check persistence therefore close their handles first and then reopen
 * the file, or look at it through a connection of their own. The fixture gives each test a fresh
 * store file.
 */
#include "store_fixture.h"

#include "platform/sqlite/sqlite_connection.h"
#include "platform/sqlite/sqlite_key.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr const char* kRecord = "Software\\Varnick\\Spindlo\\123456";

std::vector<std::string> Subkeys(StoreKey& key) {
    std::vector<std::string> names;
    for (uint32_t i = 0; auto name = key.subkeyName(i); ++i)
        names.push_back(*name);
    return names;
}

using StoreTest = StoreFixture;

TEST_F(StoreTest, CreateAnswersCreatedThenOpenedAndTheSecondCallChangesNothing) {
    KeyDisposition disposition{};
    auto key = store_->createKey(kRecord, &disposition);
    ASSERT_TRUE(key);
    EXPECT_EQ(disposition, KeyDisposition::CreatedNew);
    ASSERT_TRUE(WriteText(*key, "title", "Unknown"));
    key->close();

    key = store_->createKey(kRecord, &disposition);
    ASSERT_TRUE(key);
    EXPECT_EQ(disposition, KeyDisposition::OpenedExisting);
    EXPECT_EQ(ReadText(*key, "title"), "Unknown");
    // Seven letters and the closing zero, which WriteText stores with the text.
    EXPECT_EQ(key->valueSize("title"), 8u);
    key->close();

    // The parents were made on the way and are keys like any other.
    ASSERT_TRUE(store_->createKey("Software\\Varnick", &disposition));
    EXPECT_EQ(disposition, KeyDisposition::OpenedExisting);
    auto parent = store_->openKey("Software\\Varnick\\Spindlo");
    ASSERT_TRUE(parent);
    EXPECT_EQ(Subkeys(*parent), std::vector<std::string>{"123456"});
}

TEST_F(StoreTest, OpenFailsForAMissingKeyAndCreatesNothing) {
    EXPECT_FALSE(store_->openKey("Software\\Varnick\\Spindlo"));
    ASSERT_TRUE(store_->createKey("Software"));
    EXPECT_FALSE(store_->openKey("Software\\Varnick"));
    KeyDisposition disposition{};
    ASSERT_TRUE(store_->createKey("Software\\Varnick", &disposition));
    // Had the failed open above left a key behind, this would be OpenedExisting.
    EXPECT_EQ(disposition, KeyDisposition::CreatedNew);
}

TEST_F(StoreTest, ReadsFillTheBufferOnlyWhenTheValueFits) {
    auto key = store_->createKey("Software\\Varnick\\Spindlo\\Settings");
    ASSERT_TRUE(key);
    const std::array<uint8_t, 8> eight{1, 0, 0xff, 0x80, 0, 7, 0, 9};
    ASSERT_TRUE(key->writeValue("Wide", StoreValueType::Binary, eight.data(), eight.size()));
    const uint8_t one = 1;
    ASSERT_TRUE(key->writeValue("Flag", StoreValueType::Binary, &one, 1));

    EXPECT_EQ(key->valueSize("Missing"), std::nullopt);
    EXPECT_EQ(ReadText(*key, "Missing"), std::nullopt);
    EXPECT_EQ(key->valueSize("Wide"), 8u);

    struct Case {
        const char* name;
        std::size_t width;
        bool read;
        std::vector<uint8_t> expected; // the whole buffer afterwards
    };
    // A value wider than the buffer is refused and writes nothing, not even the first bytes. A
    // narrower one is read, and the bytes behind it stay as they were: Flag puts 1 into the first
    // of four and leaves three at 0xaa.
    const Case cases[] = {
        {"Missing", 4, false, {0xaa, 0xaa, 0xaa, 0xaa}},
        {"Wide", 4, false, {0xaa, 0xaa, 0xaa, 0xaa}},
        {"Wide", 8, true, {eight.begin(), eight.end()}},
        {"Flag", 4, true, {1, 0xaa, 0xaa, 0xaa}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> buffer(c.width, 0xaa);
        EXPECT_EQ(key->readValue(c.name, buffer.data(), buffer.size()), c.read) << c.name;
        EXPECT_EQ(buffer, c.expected) << c.name << " into " << c.width << " bytes";
    }
}

TEST_F(StoreTest, WritesKeepExactBytesAndReplaceWholeValues) {
    auto key = store_->createKey(kRecord);
    ASSERT_TRUE(key);
    ASSERT_TRUE(WriteText(*key, "0", "Track 1"));
    EXPECT_EQ(key->valueSize("0"), 8u); // the zero is counted
    // Zeros inside and at the end, and a byte above 127, show that the length comes from the size
    // passed and not from a terminator.
    const std::array<char, 8> raw{'a', 0, 'b', '\xff', 0, 0, 'c', 0};
    ASSERT_TRUE(key->writeValue("Raw", StoreValueType::Binary, raw.data(), raw.size()));
    ASSERT_TRUE(key->writeValue("Empty", StoreValueType::Binary, nullptr, 0));
    ASSERT_TRUE(WriteText(*key, "", "default value"));
    // A shorter write replaces the whole value, not its first bytes.
    ASSERT_TRUE(WriteText(*key, "0", "A"));
    // The key has to go before the store is reopened: while it is open its writes are not
    // committed.
    key.reset();
    reopen();

    key = store_->openKey(kRecord);
    ASSERT_TRUE(key);
    EXPECT_EQ(ReadText(*key, "0"), "A");
    EXPECT_EQ(key->valueSize("0"), 2u);
    EXPECT_EQ(ReadText(*key, ""), "default value");
    // An empty value is present with size 0, which is not the nullopt of a missing one, and
    // reading it into no buffer succeeds.
    EXPECT_EQ(key->valueSize("Empty"), 0u);
    EXPECT_TRUE(key->readValue("Empty", nullptr, 0));
    std::array<char, 8> back{};
    ASSERT_TRUE(key->readValue("Raw", back.data(), back.size()));
    EXPECT_EQ(back, raw);
}

TEST_F(StoreTest, NamesCompareWithoutCaseAndKeepTheFirstWritersCase) {
    auto key = store_->createKey("Software\\Varnick\\Spindlo\\Settings");
    ASSERT_TRUE(key);
    ASSERT_TRUE(WriteText(*key, "StopOnExit", "1"));
    // Same value in other letters: it overwrites the first, as the read of stoponexit below shows
    // with 0.
    ASSERT_TRUE(WriteText(*key, "STOPONEXIT", "0"));
    key.reset();

    KeyDisposition disposition{};
    key = store_->createKey("SOFTWARE\\varnick\\SPINDLO\\settings", &disposition);
    ASSERT_TRUE(key);
    EXPECT_EQ(disposition, KeyDisposition::OpenedExisting);
    EXPECT_EQ(ReadText(*key, "stoponexit"), "0");
    key.reset();

    auto parent = store_->openKey("software\\VARNICK\\spindlo");
    ASSERT_TRUE(parent);
    EXPECT_EQ(Subkeys(*parent), std::vector<std::string>{"Settings"});
    // Only ASCII letters fold: these are two names.
    ASSERT_TRUE(store_->createKey("Software\\\xc3\xa9"));
    // The two are small and capital e with an acute accent in UTF-8. Their last bytes, a9 and 89,
    // differ by 0x20 just as ASCII cases do, but neither is an ASCII letter.
    ASSERT_TRUE(store_->createKey("Software\\\xc3\x89", &disposition));
    EXPECT_EQ(disposition, KeyDisposition::CreatedNew);
}

TEST_F(StoreTest, EnumerationOfAKeyWithoutSubkeysEndsAtZero) {
    auto key = store_->createKey(kRecord);
    ASSERT_TRUE(key);
    ASSERT_TRUE(WriteText(*key, "title", "values are not subkeys"));
    EXPECT_EQ(key->subkeyName(0), std::nullopt);
    EXPECT_EQ(key->subkeyName(1), std::nullopt);
}

TEST_F(StoreTest, EnumerationIsStableAcrossPassesAndBlindToCase) {
    for (const char* name : {"b", "Settings", "A", "c", "a2", "B1", "10", "9"})
        ASSERT_TRUE(store_->createKey(std::string("Software\\Varnick\\Spindlo\\") + name));
    // Names sort as text with case ignored: 10 comes before 9 because 1 is below 9, and b before
    // B1 because it is a prefix of it.
    const std::vector<std::string> expected{"10", "9", "A", "a2", "b", "B1", "c", "Settings"};

    auto parent = store_->openKey("Software\\Varnick\\Spindlo");
    ASSERT_TRUE(parent);
    EXPECT_EQ(Subkeys(*parent), expected);
    EXPECT_EQ(Subkeys(*parent), expected);
    // Indices asked out of sequence answer as a walk would.
    for (const uint32_t i : {5u, 2u, 2u, 7u, 0u, 6u})
        EXPECT_EQ(parent->subkeyName(i), expected[i]) << i;
    EXPECT_EQ(parent->subkeyName(8), std::nullopt);

    // A second handle of the same key, walked in step, sees the same order.
    auto again = store_->openKey("SOFTWARE\\VARNICK\\SPINDLO");
    ASSERT_TRUE(again);
    EXPECT_EQ(Subkeys(*again), expected);
}

// What one read of the subkeys gives is what opening each of them gives: the same order, the
// value found whatever its case, text up to its zero, "" for a missing value, and writes of a
// key still open (the shared transaction's) seen.
TEST_F(StoreTest, SubkeyTextsAreWhatAWalkOpeningEachSubkeyReads) {
    const std::string parent = "Software\\Varnick\\Spindlo";
    // Titles of several kinds: plain, absent, cut by an inner zero, and empty. The record 9 gives
    // its length, 4 + 1 + 4 = 9, because a string built from the bare literal would end at the
    // first zero.
    const struct {
        const char* name;
        std::optional<std::string> title;
    } records[] = {{"b", "Bee"},
                   {"A", "Ay"},
                   {"10", std::nullopt},
                   {"9", std::string("Nine\0rest", 9)},
                   {"c", ""}};
    for (const auto& record : records) {
        auto key = store_->createKey(parent + "\\" + record.name);
        ASSERT_TRUE(key);
        // The extra byte is the terminator that c_str provides. The record b gets its name in
        // capitals, so both ways of reading must find it without regard to case.
        if (record.title)
            key->writeValue(record.name[0] == 'b' ? "TITLE" : "title", StoreValueType::Text,
                            record.title->c_str(), record.title->size() + 1);
        WriteText(*key, "artist", "not the title");
    }
    // Kept open to the end of the test, so its title is still uncommitted when both readings are
    // made.
    auto open = store_->createKey(parent + "\\d");
    WriteText(*open, "Title", "Open still");

    std::vector<KeyValueStore::SubkeyText> walked;
    auto key = store_->openKey(parent);
    for (const auto& name : Subkeys(*key)) {
        auto child = store_->openKey(parent + "\\" + name);
        // A missing title becomes empty here, which is how subkeyTexts reports it, so 10 and c
        // come out alike.
        walked.push_back({name, ReadText(*child, "title").value_or("")});
    }
    key.reset();
    const auto read = store_->subkeyTexts(parent, "Title");
    ASSERT_EQ(read.size(), walked.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].name, walked[i].name) << i;
        EXPECT_EQ(read[i].text, walked[i].text) << read[i].name;
    }
    // Five records and d, in the order 10, 9, A, b, c, d. This guards against two walks that agree
    // because both are empty, and puts 9 at index 1.
    EXPECT_EQ(walked.size(), 6u);
    EXPECT_EQ(read[1].name, "9");
    EXPECT_EQ(read[1].text, "Nine");
    EXPECT_TRUE(store_->subkeyTexts(parent + "\\missing", "title").empty());
    EXPECT_TRUE(store_->subkeyTexts(parent + "\\A", "title").empty());
}

TEST_F(StoreTest, ChildrenOpenedAndWrittenDuringAnEnumerationDoNotDisturbIt) {
    for (const char* name : {"300", "100", "200", "Settings"})
        ASSERT_TRUE(store_->createKey(std::string("Software\\Varnick\\Spindlo\\") + name));

    auto parent = store_->openKey("Software\\Varnick\\Spindlo");
    ASSERT_TRUE(parent);
    std::vector<std::string> seen;
    for (uint32_t i = 0; auto name = parent->subkeyName(i); ++i) {
        seen.push_back(*name);
        // Opens the existing child by createKey; writing and closing it commits nothing yet, as
        // the parent is still open.
        auto child = store_->createKey("Software\\Varnick\\Spindlo\\" + *name);
        ASSERT_TRUE(child);
        ASSERT_TRUE(WriteText(*child, "title", "Disc " + *name));
        child->close();
        ASSERT_TRUE(child = store_->openKey("Software\\Varnick\\Spindlo\\" + *name));
        EXPECT_EQ(ReadText(*child, "title"), "Disc " + *name);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"100", "200", "300", "Settings"}));
    // The last open handle, since each child ended with its turn of the loop; closing it commits
    // what the children wrote.
    parent->close();

    reopen();
    auto child = store_->openKey("Software\\Varnick\\Spindlo\\300");
    ASSERT_TRUE(child);
    EXPECT_EQ(ReadText(*child, "title"), "Disc 300");
}

// What a second connection sees, which is what survives a crash at that moment.
std::optional<std::string> CommittedTitle(const std::string& path) {
    // Opens the file read-only beside the store, so uncommitted writes stay invisible. The query
    // names no key, so it fits a store with a single title. Returned are the stored bytes with
    // their closing zero, or nullopt if there is no committed row.
    sqlite3* db = nullptr;
    std::optional<std::string> title;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT data FROM store_value WHERE name = 'title'", -1, &statement,
                           nullptr);
        if (statement && sqlite3_step(statement) == SQLITE_ROW)
            title = std::string(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                                std::size_t(sqlite3_column_bytes(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return title;
}

TEST_F(StoreTest, KeysOpenTogetherCommitTogetherWhenTheLastCloses) {
    auto parent = store_->createKey("Software\\Varnick\\Spindlo");
    ASSERT_TRUE(parent);
    auto child = store_->createKey(kRecord);
    ASSERT_TRUE(child);
    ASSERT_TRUE(WriteText(*child, "title", "Blue"));
    // A second handle of the same key shares the transaction and sees the write at once.
    auto same = store_->openKey(kRecord);
    ASSERT_TRUE(same);
    EXPECT_EQ(ReadText(*same, "title"), "Blue");
    child->close();
    same->close();
    // Two of three handles are closed, but the parent, which wrote nothing, still holds the
    // transaction open.
    EXPECT_EQ(CommittedTitle(path_), std::nullopt);
    parent->close();
    EXPECT_EQ(CommittedTitle(path_), std::string("Blue") + '\0');

    // On its own, a key commits at its close.
    child = store_->createKey(kRecord);
    ASSERT_TRUE(child);
    ASSERT_TRUE(WriteText(*child, "title", "Red"));
    EXPECT_EQ(CommittedTitle(path_), std::string("Blue") + '\0');
    child.reset();
    EXPECT_EQ(CommittedTitle(path_), std::string("Red") + '\0');
}

// SQLite may roll the whole transaction back after an I/O or memory error in any statement,
// a read included; ROLLBACK on the connection stands for that here. The key's later writes
// must fail rather than commit one by one, outside the transaction they belong to.
TEST_F(StoreTest, WritesFailOnceTheSharedTransactionIsGoneWhateverEndedIt) {
    store_.reset();
    const auto connection = SqliteConnection::open(path_);
    ASSERT_TRUE(connection);
    ASSERT_TRUE(connection->enter());
    SqliteKey key(connection, 0);
    const uint8_t one = 1;
    ASSERT_TRUE(key.writeValue("first", StoreValueType::Binary, &one, 1));
    // SQLite refuses ROLLBACK outside a transaction, so its success also shows that the first
    // write had not been committed on its own.
    ASSERT_TRUE(connection->run("ROLLBACK"));
    EXPECT_FALSE(key.writeValue("second", StoreValueType::Binary, &one, 1));
    key.close();

    reopen();
    auto root = store_->openKey("");
    ASSERT_TRUE(root);
    // The first went with the rollback; the second was refused and so did not commit on its own.
    EXPECT_EQ(root->valueSize("first"), std::nullopt);
    EXPECT_EQ(root->valueSize("second"), std::nullopt);
}

TEST_F(StoreTest, AKeyOutlivesItsStoreAndFailsOnceClosed) {
    auto key = store_->createKey(kRecord);
    ASSERT_TRUE(key);
    // The open key keeps what it needs alive, so the write after this succeeds and is committed by
    // its close.
    store_.reset();
    ASSERT_TRUE(WriteText(*key, "artist", "Unknown"));
    key->close();
    EXPECT_FALSE(WriteText(*key, "title", "too late"));
    EXPECT_EQ(key->valueSize("artist"), std::nullopt);
    EXPECT_EQ(key->subkeyName(0), std::nullopt);
    key->close();

    reopen();
    key = store_->openKey(kRecord);
    ASSERT_TRUE(key);
    EXPECT_EQ(ReadText(*key, "artist"), "Unknown");
    EXPECT_EQ(key->valueSize("title"), std::nullopt);
}

TEST_F(StoreTest, FilesAreTheOwnersOnlyWhateverTheUmask) {
    store_.reset();
    std::remove(path_.c_str());
    // With umask 0 nothing is masked out, so the modes seen below are the ones the store itself
    // asked for.
    const mode_t saved = umask(0);
    store_ = SqliteStore::open(path_);
    auto key = store_->createKey(kRecord);
    ASSERT_TRUE(key);
    ASSERT_TRUE(WriteText(*key, "title", "Unknown"));
    key->close();
    key = store_->openKey(kRecord); // the log files exist while the store is in use
    umask(saved);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        struct stat info {};
        ASSERT_EQ(stat((path_ + suffix).c_str(), &info), 0) << suffix;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << suffix;
    }
}

} // namespace
