/*
 * Checks OpenUserStore against real files: where the store is put and with which modes, and what
 * happens when the file is broken, out of reach or no longer writable. The fixture points
 * XDG_CONFIG_HOME at a temporary directory and gathers the messages to the user in a scripted
 * prompter. A typical test opens the store, writes through a key, lets go of both and opens again,
 * so that the value read has come from the disk. Messages add up over a test until clearShown, so
 * a count still at one after a reopen shows that nothing was told twice.
 */
#include "platform/sqlite/user_store.h"

#include "store_files.h"

#include "support/file_trouble.h"
#include "support/scripted_prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets a configuration directory of its own.
class UserStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        saved_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    }
    // A variable that was unset before comes back set but empty, which the XDG base directory
    // rules treat alike.
    void TearDown() override { qputenv("XDG_CONFIG_HOME", saved_); }

    // The expected place is spelled out here, not asked of the store, so a store made elsewhere
    // fails the tests.
    QString storeDir() const { return config_.filePath("Varnick/Spindlo"); }
    QString storePath() const { return storeDir() + "/store.db"; }
    // Leaves a closed store file behind: on return the key is destroyed before the store, in
    // reverse order of declaration. A failed ASSERT ends only this helper, not the test that
    // called it.
    void writeVersion(const std::string& version) {
        auto store = OpenUserStore(prompter_);
        ASSERT_TRUE(store);
        auto key = store->createKey("Software\\Varnick\\Spindlo\\Settings");
        ASSERT_TRUE(key);
        ASSERT_TRUE(WriteText(*key, "Version", version));
    }

    QTemporaryDir config_;
    QByteArray saved_;
    ScriptedPrompter prompter_;
};

TEST_F(UserStoreTest, LivesInTheConfigurationDirectoryAndKeepsWhatWasWritten) {
    // Private whatever the umask says.
    const mode_t umaskBefore = umask(0);
    {
        auto store = OpenUserStore(prompter_);
        ASSERT_TRUE(store);
        auto key = store->createKey("Software\\Varnick\\Spindlo\\Settings");
        ASSERT_TRUE(key);
        ASSERT_TRUE(WriteText(*key, "Version", "1"));
    }
    // Put back only after the block above has closed the store, so files made at closing are also
    // made under umask 0.
    umask(umaskBefore);
    EXPECT_TRUE(prompter_.messages().empty());
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(storeDir()).constData(), &info), 0);
    // The mask 07777 drops the file type and keeps the permission, setuid, setgid and sticky bits.
    // With umask 0 a directory asked for with 0777 would show 0777 here, so 0700 must have been
    // asked for.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(stat(QFile::encodeName(config_.filePath("Varnick")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(stat(QFile::encodeName(storePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // A second store object, so "1" has to come from the file.
    auto store = OpenUserStore(prompter_);
    auto key = store->openKey("Software\\Varnick\\Spindlo\\Settings");
    ASSERT_TRUE(key);
    EXPECT_EQ(ReadText(*key, "Version"), "1");
}

// Found at the open, or by the check after an unclean close once the program runs: either
// way the user is told once where the file was kept, and the store the program holds goes on
// in a fresh file.
TEST_F(UserStoreTest, TellsOnceWhereABrokenStoreWasKept) {
    const struct {
        const char* what;
        std::function<void(const std::string& path)> make;
        // True when the open itself notices nothing: the message count is then 0 right after it
        // and becomes 1 only while events run.
        bool foundByCheck;
        // True to write a value between the open and the message.
        bool saveBeforeTheVerdict;
    } cases[] = {
        {"not a store",
         [](const std::string& path) { ASSERT_NO_FATAL_FAILURE(Put(path, "this is not a store")); },
         false, false},
        {"a damaged page", WriteStoreWithADamagedPage, true, false},
        {"a damaged page, saved to before the verdict", WriteStoreWithADamagedPage, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the configuration directory itself away too; mkpath makes it again. Otherwise
        // copies kept by an earlier case would be found by the search for store.db.broken-* below.
        QDir(config_.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(storeDir()));
        ASSERT_NO_FATAL_FAILURE(c.make(QFile::encodeName(storePath()).toStdString()));
        prompter_.clearShown();

        auto store = OpenUserStore(prompter_);
        ASSERT_TRUE(store);
        EXPECT_EQ(prompter_.messages().size(), c.foundByCheck ? 0u : 1u);
        if (c.saveBeforeTheVerdict) {
            auto key = store->createKey("Software\\Varnick\\Spindlo\\Settings");
            // This value goes into the file that is about to be set aside, so the read after the
            // message must not find it.
            ASSERT_TRUE(key && WriteText(*key, "Version", "1"));
        }
        // Already true for the first case, whose message came with the open.
        ASSERT_TRUE(RunEventsUntil([&] { return !prompter_.messages().empty(); }));
        ASSERT_EQ(prompter_.messages().size(), 1u);
        const auto& message = prompter_.messages().front();
        EXPECT_EQ(message.icon, PromptIcon::Warning);
        EXPECT_EQ(message.caption, "Spindlo");
        // entryList sorts by name, so of several kept names with the same beginning the shortest
        // comes first, and that one must be in the message.
        const QStringList kept = QDir(storeDir()).entryList({"store.db.broken-*"}, QDir::Files);
        ASSERT_FALSE(kept.empty());
        EXPECT_TRUE(message.text.contains(QDir(storeDir()).filePath(kept.front())))
            << message.text.toStdString();
        EXPECT_TRUE(message.text.contains("a new, empty store")) << message.text.toStdString();
        // Compares two booleans: the sentence must be there when something was saved early, and
        // must be missing in the other two cases.
        EXPECT_EQ(message.text.contains("saved since it started is in the damaged file"),
                  c.saveBeforeTheVerdict)
            << message.text.toStdString();

        // The same store object goes on in the fresh file, which is sound: nothing more to
        // tell.
        auto key = store->createKey("Software\\Varnick\\Spindlo\\Settings");
        ASSERT_TRUE(key);
        // No value at all: neither the early "1" nor anything else was carried over from the
        // damaged file.
        EXPECT_EQ(ReadText(*key, "Version"), std::nullopt);
        ASSERT_TRUE(WriteText(*key, "Version", "2"));
        key.reset();
        // Without this reset the assignment below would open the new store while the old one was
        // still alive, as the right side runs first.
        store.reset();
        store = OpenUserStore(prompter_);
        ASSERT_TRUE(store);
        key = store->openKey("Software\\Varnick\\Spindlo\\Settings");
        ASSERT_TRUE(key);
        EXPECT_EQ(ReadText(*key, "Version"), "2");
        EXPECT_EQ(prompter_.messages().size(), 1u);
    }
}

TEST_F(UserStoreTest, WithoutAStoreFileTheProgramGoesOnInMemory) {
    // A file where the directory should be: neither the directory nor the store can be made.
    ASSERT_TRUE(QDir().mkpath(config_.filePath("Varnick")));
    // A path cannot lead through a regular file, so this fails for root too, which permission bits
    // would not ensure.
    QFile blocker(storeDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    auto store = OpenUserStore(prompter_);
    ASSERT_TRUE(store);
    ASSERT_EQ(prompter_.messages().size(), 1u);
    EXPECT_TRUE(prompter_.messages().front().text.contains("will not be saved"));
    KeyDisposition disposition{};
    auto key = store->createKey("Software\\Varnick\\Spindlo\\Settings", &disposition);
    ASSERT_TRUE(key);
    // CreatedNew shows that the store in memory starts without this key.
    EXPECT_EQ(disposition, KeyDisposition::CreatedNew);
    ASSERT_TRUE(WriteText(*key, "Version", "1"));
    // Opening the key afresh shows that the store holds the value, not just the key object.
    key.reset();
    key = store->openKey("Software\\Varnick\\Spindlo\\Settings");
    ASSERT_TRUE(key);
    EXPECT_EQ(ReadText(*key, "Version"), "1");
}

// Not damaged, only out of reach: the file stays, the run goes on in memory, and the user is
// told why, once.
TEST_F(UserStoreTest, AStoreOutOfReachIsLeftAndTheRunGoesOnInMemory) {
    struct Case {
        const char* what;
        std::function<void()> make;
        // The trouble lasts as long as the returned pointer lives. shared_ptr<void> can hold
        // guards of different types and still runs the right destructor; an empty function means
        // no guard is needed.
        std::function<std::shared_ptr<void>()> condition;
        QString reason;
        std::optional<std::string> version; // what the run starts with
    };
    const QString elsewhere = config_.filePath("elsewhere");
    const std::vector<Case> cases = {
        {"a symbolic link",
         [&] {
             QFile target(elsewhere);
             ASSERT_TRUE(target.open(QIODevice::WriteOnly));
             ASSERT_TRUE(QFile::link(elsewhere, storePath()));
         },
         {},
         "symbolic link",
         std::nullopt},
        {"a file the user may not write",
         [&] {
             writeVersion("1");
             // 0400 lets the owner read but not write, so the run can still start with the "1"
             // just saved.
             ASSERT_EQ(chmod(QFile::encodeName(storePath()).constData(), 0400), 0);
         },
         [] {
             auto enforced = std::make_shared<ScopedPermissionsEnforced>();
             // Root passes over mode bits, so the case means nothing unless the guard is active.
             // EXPECT is used because ASSERT cannot stand in a lambda that returns a value.
             EXPECT_TRUE(enforced->active());
             return enforced;
         },
         "permission", "1"},
        {"a full disk", [&] { writeVersion("1"); },
         [] { return std::make_shared<ScopedFileSizeLimit>(0); }, "the disk is full", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(config_.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(storeDir()));
        c.make();
        prompter_.clearShown();
        // Taken before the open, so a change made by the open itself would show as well.
        const QByteArray before = Contents(storePath());
        std::unique_ptr<KeyValueStore> store;
        {
            // The guard ends with this block. The writes below happen when the disk has room
            // again, and still must not reach the file.
            const auto condition = c.condition ? c.condition() : nullptr;
            store = OpenUserStore(prompter_);
        }
        ASSERT_TRUE(store);
        ASSERT_EQ(prompter_.messages().size(), 1u);
        const QString text = prompter_.messages().front().text;
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        EXPECT_TRUE(text.contains("will not be saved")) << text.toStdString();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(storePath()))) << text.toStdString();
        EXPECT_EQ(QDir(storeDir()).entryList({"*.broken-*"}, QDir::AllEntries), QStringList());

        // In memory, with what the file holds where it can be read: what is written can be
        // read back, and the file never sees it.
        auto key = store->createKey("Software\\Varnick\\Spindlo\\Settings");
        ASSERT_TRUE(key);
        EXPECT_EQ(ReadText(*key, "Version"), c.version);
        ASSERT_TRUE(WriteText(*key, "Version", "2"));
        key.reset();
        key = store->openKey("Software\\Varnick\\Spindlo\\Settings");
        ASSERT_TRUE(key);
        EXPECT_EQ(ReadText(*key, "Version"), "2");
        key.reset();
        store.reset();
        // Compared after the store is gone, so anything written at closing counts too.
        EXPECT_TRUE(Contents(storePath()) == before);
        EXPECT_EQ(prompter_.messages().size(), 1u);
    }
    EXPECT_EQ(QFileInfo(elsewhere).size(), 0) << "the link's target was made a store";
}

TEST_F(UserStoreTest, SavesThatFailWhileRunningAreToldOnce) {
    auto store = OpenUserStore(prompter_);
    ASSERT_TRUE(store);
    const auto save = [&](const std::string& value) {
        auto key = store->createKey("Software\\Varnick\\Spindlo\\Settings");
        return key && WriteText(*key, "Version", value);
    };
    ASSERT_TRUE(save("1"));
    {
        const ScopedFileSizeLimit full(0);
        // 100000 bytes cannot fit in one SQLite page, which holds 65536 at most, so the save needs
        // further pages. The results are not checked, as only the message matters here.
        save(std::string(100000, 'a'));
        save(std::string(100000, 'b'));
    }
    // Two saves under the limit, one message.
    ASSERT_EQ(prompter_.messages().size(), 1u);
    const auto& message = prompter_.messages().front();
    EXPECT_EQ(message.icon, PromptIcon::Warning);
    // A size limit fails the write as an I/O error does; a real full disk says "full".
    EXPECT_TRUE(message.text.contains("input/output error")) << message.text.toStdString();
    EXPECT_TRUE(message.text.contains(QDir::toNativeSeparators(storePath())));

    // Once there is room again, saving works again, with nothing more to tell.
    ASSERT_TRUE(save("3"));
    store.reset();
    store = OpenUserStore(prompter_);
    auto key = store->openKey("Software\\Varnick\\Spindlo\\Settings");
    ASSERT_TRUE(key);
    EXPECT_EQ(ReadText(*key, "Version"), "3");
    EXPECT_EQ(prompter_.messages().size(), 1u);
}

} // namespace
