#include "platform/sqlite/user_store.h"

#include "support/scripted_prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Each test gets a configuration directory of its own.
class UserStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        saved_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", saved_); }

    QString storeDir() const { return config_.filePath("Varnick/Spindlo"); }
    QString storePath() const { return storeDir() + "/store.db"; }

    QTemporaryDir config_;
    QByteArray saved_;
    ScriptedPrompter prompter_;
};

TEST_F(UserStoreTest, LivesInTheConfigurationDirectoryAndKeepsWhatWasWritten) {
    {
        auto store = OpenUserStore(prompter_);
        ASSERT_TRUE(store);
        auto key = store->createKey("Software\\Varnick\\Spindlo\\Settings");
        ASSERT_TRUE(key);
        ASSERT_TRUE(WriteText(*key, "Version", "1"));
    }
    EXPECT_TRUE(prompter_.messages().empty());
    EXPECT_EQ(QFileInfo(storePath()).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);
    auto store = OpenUserStore(prompter_);
    auto key = store->openKey("Software\\Varnick\\Spindlo\\Settings");
    ASSERT_TRUE(key);
    EXPECT_EQ(ReadText(*key, "Version"), "1");
}

TEST_F(UserStoreTest, TellsOnceWhereABrokenStoreWasKept) {
    ASSERT_TRUE(QDir().mkpath(storeDir()));
    QFile broken(storePath());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is not a store");
    broken.close();

    ASSERT_TRUE(OpenUserStore(prompter_));
    ASSERT_EQ(prompter_.messages().size(), 1u);
    const auto& message = prompter_.messages().front();
    EXPECT_EQ(message.icon, PromptIcon::Warning);
    EXPECT_EQ(message.caption, "Spindlo");
    const QStringList kept = QDir(storeDir()).entryList({"store.db.broken-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(message.text.contains(QDir(storeDir()).filePath(kept.front())))
        << message.text.toStdString();

    // The fresh store is sound: nothing more to tell.
    ASSERT_TRUE(OpenUserStore(prompter_));
    EXPECT_EQ(prompter_.messages().size(), 1u);
}

TEST_F(UserStoreTest, WithoutAStoreFileTheProgramGoesOnInMemory) {
    // A file where the directory should be: neither the directory nor the store can be made.
    ASSERT_TRUE(QDir().mkpath(config_.filePath("Varnick")));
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
    EXPECT_EQ(disposition, KeyDisposition::CreatedNew);
    ASSERT_TRUE(WriteText(*key, "Version", "1"));
    key.reset();
    key = store->openKey("Software\\Varnick\\Spindlo\\Settings");
    ASSERT_TRUE(key);
    EXPECT_EQ(ReadText(*key, "Version"), "1");
}

} // namespace
