#include "store_fixture.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <functional>
#include <random>

namespace {

QByteArray Bytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Put(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void WriteGarbage(const std::string& path) {
    std::mt19937 random(7);
    QByteArray bytes(5000, '\0');
    for (char& byte : bytes)
        byte = char(random());
    Put(path, bytes);
}

// A real store of several hundred pages.
void WriteLargeStore(const std::string& path) {
    auto store = SqliteStore::open(path);
    ASSERT_TRUE(store);
    auto parent = store->createKey("Software\\Varnick\\Spindlo");
    for (int i = 0; i < 300; ++i) {
        auto key = store->createKey("Software\\Varnick\\Spindlo\\" + std::to_string(i));
        ASSERT_TRUE(WriteText(*key, "title", std::string(1000, 'x')));
    }
}

void WriteTruncatedStore(const std::string& path) {
    ASSERT_NO_FATAL_FAILURE(WriteLargeStore(path));
    QFile file(QString::fromStdString(path));
    ASSERT_GT(file.size(), 100 * 4096);
    ASSERT_TRUE(file.resize(file.size() / 3));
}

// Sound header and schema, so the store opens and its statements prepare; only a full check
// finds the page in the middle that is overwritten.
void WriteStoreWithADamagedPage(const std::string& path) {
    ASSERT_NO_FATAL_FAILURE(WriteLargeStore(path));
    QByteArray bytes = Bytes(path);
    const qsizetype page = 4096, middle = bytes.size() / page / 2 * page;
    for (qsizetype i = middle; i < middle + page; ++i)
        bytes[i] = char(i * 31);
    Put(path, bytes);
}

void WriteForeignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES('mine');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

struct Broken {
    const char* what;
    std::function<void(const std::string&)> make;
    friend void PrintTo(const Broken& broken, std::ostream* out) { *out << broken.what; }
};

class BrokenStoreTest : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenStoreTest, IsMovedAsideIntactAndAFreshStoreWorks) {
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath("store.db")).toStdString();
    GetParam().make(path);
    const QByteArray before = Bytes(path);
    ASSERT_FALSE(before.isEmpty());

    std::string aside;
    auto store = SqliteStore::open(path, &aside);
    ASSERT_TRUE(store);
    ASSERT_NE(aside, "");
    EXPECT_EQ(QFileInfo(QString::fromStdString(aside)).dir(),
              QFileInfo(QString::fromStdString(path)).dir());
    EXPECT_EQ(Bytes(aside), before);

    KeyDisposition disposition{};
    auto key = store->createKey("Software\\Varnick\\Spindlo\\Settings", &disposition);
    ASSERT_TRUE(key);
    EXPECT_EQ(disposition, KeyDisposition::CreatedNew);
    ASSERT_TRUE(WriteText(*key, "Version", "1"));
    key.reset();
    store.reset();

    // The fresh store is sound, and the one put aside is never touched again.
    std::string asideAgain;
    store = SqliteStore::open(path, &asideAgain);
    ASSERT_TRUE(store);
    EXPECT_EQ(asideAgain, "");
    key = store->openKey("Software\\Varnick\\Spindlo\\Settings");
    ASSERT_TRUE(key);
    EXPECT_EQ(ReadText(*key, "Version"), "1");
    EXPECT_EQ(Bytes(aside), before);
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenStoreTest,
                         ::testing::Values(Broken{"Garbage", WriteGarbage},
                                           Broken{"Truncated", WriteTruncatedStore},
                                           Broken{"Foreign", WriteForeignDatabase},
                                           Broken{"DamagedPage", WriteStoreWithADamagedPage}),
                         [](const auto& info) { return info.param.what; });

// A sound store that another program keeps locked (longer than the wait for it) is not
// damaged: it must stay in place, untouched, and open as before once the lock is gone.
TEST(StoreRecoveryTest, AStoreHeldByAnotherProgramIsNeitherMovedNorReplaced) {
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath("store.db")).toStdString();
    {
        auto store = SqliteStore::open(path);
        ASSERT_TRUE(store);
        auto key = store->createKey("Software\\Varnick\\Spindlo\\Settings");
        ASSERT_TRUE(key);
        ASSERT_TRUE(WriteText(*key, "Version", "1"));
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);

    std::string aside;
    EXPECT_FALSE(SqliteStore::open(path, &aside));
    EXPECT_EQ(aside, "");
    EXPECT_EQ(QDir(dir.path()).entryList({"*.broken-*"}, QDir::Files), QStringList());
    sqlite3_close(holder);

    auto store = SqliteStore::open(path, &aside);
    ASSERT_TRUE(store);
    EXPECT_EQ(aside, "");
    auto key = store->openKey("Software\\Varnick\\Spindlo\\Settings");
    ASSERT_TRUE(key);
    EXPECT_EQ(ReadText(*key, "Version"), "1");
}

TEST(StoreRecoveryTest, ASecondBreakInTheSameMomentGetsANameOfItsOwn) {
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath("store.db")).toStdString();
    std::vector<std::string> asides;
    for (const char* content : {"first broken store", "second broken store"}) {
        Put(path, content);
        std::string aside;
        ASSERT_TRUE(SqliteStore::open(path, &aside));
        ASSERT_NE(aside, "");
        asides.push_back(aside);
    }
    ASSERT_NE(asides[0], asides[1]);
    EXPECT_EQ(Bytes(asides[0]), "first broken store");
    EXPECT_EQ(Bytes(asides[1]), "second broken store");
}

TEST(StoreRecoveryTest, AnEmptyFileBecomesAStoreInPlace) {
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath("store.db")).toStdString();
    Put(path, {});
    std::string aside;
    auto store = SqliteStore::open(path, &aside);
    ASSERT_TRUE(store);
    EXPECT_EQ(aside, "");
    EXPECT_TRUE(store->createKey("Software"));
}

TEST(StoreRecoveryTest, NoStoreWhereNoFileCanBeMade) {
    QTemporaryDir dir;
    const std::string path =
        QFile::encodeName(dir.filePath("missing-directory/store.db")).toStdString();
    std::string aside;
    EXPECT_FALSE(SqliteStore::open(path, &aside));
    EXPECT_EQ(aside, "");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

} // namespace
