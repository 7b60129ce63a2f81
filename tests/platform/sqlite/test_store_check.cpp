#include "store_files.h"

#include "platform/sqlite/store_check.h"
#include "platform/sqlite/store_file.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

constexpr const char* kParent = "Software\\Varnick\\Spindlo";

std::string StorePath(const QTemporaryDir& dir, const char* name = "store.db") {
    return QFile::encodeName(dir.filePath(name)).toStdString();
}

QStringList SetAside(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList({"*.broken-*"}, QDir::AllEntries);
}

// A sound store left without its clean close is in use at once; its check reads it and
// changes nothing, whether the crash left its last commits in the log or not.
TEST(StoreCheckTest, ASoundStoreLeftUncleanIsInUseAtOnceAndKeepsItsBytes) {
    const struct {
        const char* what;
        std::function<void(const QTemporaryDir& dir, const std::string& path)> leave;
    } cases[] = {
        {"MarkGone",
         [](const QTemporaryDir&, const std::string& path) {
             ASSERT_NO_FATAL_FAILURE(WriteLargeStore(path));
             ForgetClosedCleanly(path);
         }},
        // The files of a store in use, copied as they are: what a crash leaves.
        {"CommitsInTheLog",
         [](const QTemporaryDir& dir, const std::string& path) {
             const std::string running = StorePath(dir, "running.db");
             auto store = SqliteStore::open(running);
             ASSERT_TRUE(store);
             for (int i = 0; i < 300; ++i) {
                 auto key = store->createKey(std::string(kParent) + '\\' + std::to_string(i));
                 ASSERT_TRUE(WriteText(*key, "title", std::string(1000, 'x')));
             }
             ASSERT_GT(Bytes(running + "-wal").size(), 300 * 1000);
             for (const char* suffix : {"", "-wal"})
                 ASSERT_NO_FATAL_FAILURE(Put(path + suffix, Bytes(running + suffix)));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const std::string path = StorePath(dir);
        ASSERT_NO_FATAL_FAILURE(c.leave(dir, path));
        const QByteArray file = Bytes(path), log = Bytes(path + "-wal");

        std::string aside;
        auto store = SqliteStore::open(path, &aside);
        ASSERT_TRUE(store);
        EXPECT_EQ(aside, "");
        bool damaged = false;
        store->setDamageReport([&](const SqliteStore::Damage&) { damaged = true; });
        EXPECT_TRUE(store->checking());
        auto key = store->openKey(std::string(kParent) + "\\299");
        ASSERT_TRUE(key);
        EXPECT_EQ(ReadText(*key, "title"), std::string(1000, 'x'));
        key.reset();

        ASSERT_TRUE(RunEventsUntil([&] { return !store->checking(); }));
        EXPECT_FALSE(damaged);
        EXPECT_TRUE(Bytes(path) == file);
        EXPECT_TRUE(Bytes(path + "-wal") == log);
        EXPECT_EQ(SetAside(dir), QStringList());
        key = store->openKey(std::string(kParent) + "\\0");
        ASSERT_TRUE(key);
        EXPECT_EQ(ReadText(*key, "title"), std::string(1000, 'x'));
    }
}

std::optional<std::string> Title(KeyValueStore& store, const std::string& name) {
    auto key = store.openKey(std::string(kParent) + '\\' + name);
    return key ? ReadText(*key, "title") : std::nullopt;
}

// Until the check's verdict the store is the damaged file, and what is saved goes into it: it
// stays there, set aside with the file, and the store goes on empty. Keys open at the verdict
// finish their transaction first, so nothing is cut in half.
TEST(StoreCheckTest, WhatIsSavedBeforeTheVerdictStaysWithTheDamagedFile) {
    QTemporaryDir dir;
    const std::string path = StorePath(dir);
    ASSERT_NO_FATAL_FAILURE(WriteStoreWithADamagedPage(path));
    auto store = SqliteStore::open(path);
    ASSERT_TRUE(store);
    std::optional<SqliteStore::Damage> damage;
    store->setDamageReport([&](const SqliteStore::Damage& found) { damage = found; });
    const auto write = [&](const std::string& name, const std::string& title) {
        auto key = store->createKey(std::string(kParent) + '\\' + name);
        EXPECT_TRUE(key && WriteText(*key, "title", title)) << name;
        return key;
    };
    write("Saved", "before the verdict");
    auto open = write("Open", "in a key open at the verdict");
    ASSERT_TRUE(open);

    ASSERT_TRUE(RunEventsUntil([&] { return !store->checking(); }));
    EXPECT_FALSE(damage) << "set aside under an open key";
    EXPECT_EQ(SetAside(dir), QStringList());
    ASSERT_TRUE(WriteText(*open, "artist", "after the verdict"));
    open.reset();
    ASSERT_TRUE(RunEventsUntil([&] { return damage.has_value(); }));
    EXPECT_EQ(damage->trouble, StoreTrouble::None);
    EXPECT_TRUE(damage->savedMeanwhile);
    ASSERT_NE(damage->movedAsideTo, "");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(damage->movedAsideTo)));

    EXPECT_EQ(Title(*store, "Saved"), std::nullopt);
    EXPECT_EQ(Title(*store, "Open"), std::nullopt);
    write("Fresh", "in the new store");
    store.reset();
    auto fresh = SqliteStore::open(path);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->checking()) << "the new store was closed cleanly";
    EXPECT_EQ(Title(*fresh, "Fresh"), "in the new store");

    auto kept = SqliteStore::copyIntoMemory(damage->movedAsideTo);
    ASSERT_TRUE(kept);
    EXPECT_EQ(Title(*kept, "Saved"), "before the verdict");
    auto key = kept->openKey(std::string(kParent) + "\\Open");
    ASSERT_TRUE(key);
    EXPECT_EQ(ReadText(*key, "title"), "in a key open at the verdict");
    EXPECT_EQ(ReadText(*key, "artist"), "after the verdict");
}

// The end of the program may come while the check reads a large store: the check ends with
// the store, whether it had begun reading or not, and nothing is delivered after.
TEST(StoreCheckTest, DestroyingTheStoreEndsItsCheck) {
    QTemporaryDir dir;
    const std::string path = StorePath(dir);
    ASSERT_NO_FATAL_FAILURE(WriteLargeStore(path, 10000));
    for (const bool readFirst : {false, true}) {
        SCOPED_TRACE(readFirst ? "after a read of the catalogue" : "at once");
        ForgetClosedCleanly(path);
        auto store = SqliteStore::open(path);
        ASSERT_TRUE(store);
        bool damaged = false;
        store->setDamageReport([&](const SqliteStore::Damage&) { damaged = true; });
        EXPECT_TRUE(store->checking());
        if (readFirst) {
            EXPECT_EQ(store->subkeyTexts(kParent, "title").size(), 10000u);
        }
        store.reset();
        QCoreApplication::processEvents();
        EXPECT_FALSE(damaged);
        EXPECT_TRUE(ClosedCleanly(path)) << "the interrupted check kept the store from its mark";
        EXPECT_EQ(SetAside(dir), QStringList());
    }
    auto store = SqliteStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->checking());
}

// A check that would never end by itself ends with its object, whether it had begun to run
// or not; a lost interrupt would hang here.
TEST(StoreCheckTest, DestroyingACheckEndsItWhereverItIs) {
    QTemporaryDir dir;
    const std::string path = StorePath(dir);
    ASSERT_NO_FATAL_FAILURE(WriteLargeStore(path));
    constexpr const char* kForever = "WITH RECURSIVE forever(n) AS"
                                     " (SELECT 1 UNION ALL SELECT n + 1 FROM forever)"
                                     " SELECT 'ok' FROM forever WHERE n < 0";
    for (const bool workFirst : {false, true}) {
        SCOPED_TRACE(workFirst ? "after some work on the GUI thread" : "at once");
        bool delivered = false;
        {
            StoreCheck check(
                path, [&](StoreCheck::Verdict) { delivered = true; }, kForever);
            if (workFirst) {
                ASSERT_NO_FATAL_FAILURE(WriteLargeStore(StorePath(dir, "other.db"), 1000));
            }
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(delivered);
    }
}

} // namespace
