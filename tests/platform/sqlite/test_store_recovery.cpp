#include "store_files.h"
#include "store_fixture.h"

#include "platform/sqlite/sqlite_connection.h"
#include "support/file_trouble.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <random>

namespace {

void WriteGarbage(const std::string& path) {
    std::mt19937 random(7);
    QByteArray bytes(5000, '\0');
    for (char& byte : bytes)
        byte = char(random());
    Put(path, bytes);
}

void WriteTruncatedStore(const std::string& path) {
    ASSERT_NO_FATAL_FAILURE(WriteLargeStore(path));
    QFile file(QString::fromStdString(path));
    ASSERT_GT(file.size(), 100 * 4096);
    ASSERT_TRUE(file.resize(file.size() / 3));
}

// A store that SQLite keeps in the rollback journal, as on a file system without shared
// memory: its check stays at the open, where no commit can wait for it.
void WriteRollbackStoreWithADamagedPage(const std::string& path) {
    ASSERT_NO_FATAL_FAILURE(WriteLargeStore(path));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_NO_FATAL_FAILURE(DamageAMiddlePage(path));
}

void WriteForeignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES('mine');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

void WriteSoundStore(const std::string& path) {
    auto store = SqliteStore::open(path);
    ASSERT_TRUE(store);
    auto key = store->createKey("Software\\Varnick\\Spindlo\\Settings");
    ASSERT_TRUE(key);
    ASSERT_TRUE(WriteText(*key, "Version", "1"));
}

// A sound store whose tables `sql` then changes behind its back, as another program would.
void WriteAlteredStore(const std::string& path, const char* sql) {
    ASSERT_NO_FATAL_FAILURE(WriteSoundStore(path));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

struct Broken {
    const char* what;
    std::function<void(const std::string&)> make;
    // Found by the check after an unclean close, once the store is in use, rather than at
    // the open.
    bool foundByCheck;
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
    std::optional<SqliteStore::Damage> damage;
    store->setDamageReport([&](const SqliteStore::Damage& found) { damage = found; });
    if (GetParam().foundByCheck) {
        EXPECT_EQ(aside, "");
        EXPECT_TRUE(store->checking());
        ASSERT_TRUE(RunEventsUntil([&] { return damage.has_value(); }));
        EXPECT_FALSE(store->checking());
        EXPECT_EQ(damage->trouble, StoreTrouble::None);
        EXPECT_FALSE(damage->savedMeanwhile);
        aside = damage->movedAsideTo;
    } else {
        EXPECT_FALSE(store->checking());
    }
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
    EXPECT_FALSE(store->checking());
    key = store->openKey("Software\\Varnick\\Spindlo\\Settings");
    ASSERT_TRUE(key);
    EXPECT_EQ(ReadText(*key, "Version"), "1");
    EXPECT_EQ(Bytes(aside), before);
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenStoreTest,
                         ::testing::Values(Broken{"Garbage", WriteGarbage, false},
                                           Broken{"Truncated", WriteTruncatedStore, false},
                                           Broken{"Foreign", WriteForeignDatabase, false},
                                           Broken{"DamagedPage", WriteStoreWithADamagedPage, true},
                                           Broken{"DamagedPageInTheRollbackJournal",
                                                  WriteRollbackStoreWithADamagedPage, false},
                                           Broken{"UnreadableTables",
                                                  [](const std::string& path) {
                                                      WriteAlteredStore(
                                                          path, "PRAGMA writable_schema = ON;"
                                                                "UPDATE sqlite_schema SET sql = "
                                                                "'CREATE TABLE store_key(' "
                                                                "WHERE name = 'store_key'");
                                                  },
                                                  false}),
                         [](const auto& info) { return info.param.what; });

// Everything in the directory, by name: the mode and, for files, the bytes; links as links.
std::map<std::string, std::pair<mode_t, QByteArray>> Snapshot(const QString& directory) {
    std::map<std::string, std::pair<mode_t, QByteArray>> entries;
    for (const QString& name : QDir(directory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                         QDir::Hidden | QDir::System)) {
        const std::string path = QFile::encodeName(directory + '/' + name).toStdString();
        struct stat info {};
        lstat(path.c_str(), &info);
        entries[name.toStdString()] = {info.st_mode,
                                       S_ISREG(info.st_mode) ? Bytes(path) : QByteArray()};
    }
    return entries;
}

// Not damaged, only out of reach for now: whatever is at the path stays exactly as it was.
struct OutOfReach {
    const char* what;
    std::function<void(const QTemporaryDir& dir, const std::string& path)> make;
    // Holds while the store is opened.
    std::function<std::shared_ptr<void>()> condition;
    StoreTrouble trouble;
    bool soundStore; // opens with its values once the condition is gone
    friend void PrintTo(const OutOfReach& file, std::ostream* out) { *out << file.what; }
};

class OutOfReachTest : public ::testing::TestWithParam<OutOfReach> {};

TEST_P(OutOfReachTest, IsLeftExactlyAsItIs) {
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath("store.db")).toStdString();
    GetParam().make(dir, path);
    const auto before = Snapshot(dir.path());

    std::string aside;
    StoreTrouble trouble = StoreTrouble::None;
    {
        const auto condition = GetParam().condition ? GetParam().condition() : nullptr;
        EXPECT_FALSE(SqliteStore::open(path, &aside, &trouble));
    }
    EXPECT_EQ(trouble, GetParam().trouble);
    EXPECT_EQ(aside, "");
    auto after = Snapshot(dir.path());
    for (const auto& [name, entry] : before) {
        EXPECT_EQ(after[name].first, entry.first) << name << ": mode changed";
        EXPECT_TRUE(after[name].second == entry.second) << name << ": bytes changed";
    }
    EXPECT_EQ(QDir(dir.path()).entryList({"*.broken-*"}, QDir::AllEntries), QStringList());

    if (GetParam().soundStore) {
        auto store = SqliteStore::open(path, &aside, &trouble);
        ASSERT_TRUE(store);
        auto key = store->openKey("Software\\Varnick\\Spindlo\\Settings");
        ASSERT_TRUE(key);
        EXPECT_EQ(ReadText(*key, "Version"), "1");
    }
}

void LinkTo(const QTemporaryDir& dir, const std::string& path, const QByteArray& content) {
    const std::string target = QFile::encodeName(dir.filePath("someone-elses")).toStdString();
    Put(target, content);
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OutOfReachTest,
    ::testing::Values(
        OutOfReach{"SymlinkToAFile",
                   [](const QTemporaryDir& dir, const std::string& path) {
                       LinkTo(dir, path, "a file of the user's own");
                   },
                   {},
                   StoreTrouble::Symlink,
                   false},
        OutOfReach{"SymlinkToAnEmptyFile",
                   [](const QTemporaryDir& dir, const std::string& path) { LinkTo(dir, path, {}); },
                   {},
                   StoreTrouble::Symlink,
                   false},
        OutOfReach{"SymlinkToAStore",
                   [](const QTemporaryDir& dir, const std::string& path) {
                       const std::string target =
                           QFile::encodeName(dir.filePath("elsewhere.db")).toStdString();
                       WriteSoundStore(target);
                       ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
                   },
                   {},
                   StoreTrouble::Symlink,
                   false},
        OutOfReach{"DirectoryInItsPlace",
                   [](const QTemporaryDir&, const std::string& path) {
                       ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
                   },
                   {},
                   StoreTrouble::CannotOpen,
                   false},
        OutOfReach{"ReadOnlyFile",
                   [](const QTemporaryDir&, const std::string& path) {
                       WriteSoundStore(path);
                       ASSERT_EQ(chmod(path.c_str(), 0400), 0);
                   },
                   [] {
                       auto enforced = std::make_shared<ScopedPermissionsEnforced>();
                       EXPECT_TRUE(enforced->active());
                       return enforced;
                   },
                   StoreTrouble::NoPermission, false},
        // Tables without what the store's statements name: left as they are, as for any
        // trouble other than damage.
        OutOfReach{"ATableMissing",
                   [](const QTemporaryDir&, const std::string& path) {
                       WriteAlteredStore(path, "DROP TABLE store_value");
                   },
                   {},
                   StoreTrouble::CannotOpen,
                   false},
        OutOfReach{"AColumnMissing",
                   [](const QTemporaryDir&, const std::string& path) {
                       WriteAlteredStore(path, "ALTER TABLE store_key RENAME COLUMN parent TO up");
                   },
                   {},
                   StoreTrouble::CannotOpen,
                   false},
        OutOfReach{"AValueTableWithoutItsKey",
                   [](const QTemporaryDir&, const std::string& path) {
                       WriteAlteredStore(path, "DROP TABLE store_value; CREATE TABLE store_value("
                                               "key INTEGER, name TEXT, type INTEGER, data BLOB)");
                   },
                   {},
                   StoreTrouble::CannotOpen,
                   false},
        OutOfReach{"ATriggerThatDoesNotCompile",
                   [](const QTemporaryDir&, const std::string& path) {
                       WriteAlteredStore(path, "CREATE TRIGGER copied AFTER INSERT ON store_value "
                                               "BEGIN INSERT INTO elsewhere VALUES(1); END");
                   },
                   {},
                   StoreTrouble::CannotOpen,
                   false},
        OutOfReach{"AViewInPlaceOfATable",
                   [](const QTemporaryDir&, const std::string& path) {
                       WriteAlteredStore(path, "DROP TABLE store_key; CREATE VIEW store_key AS "
                                               "SELECT 1 AS id, 0 AS parent, 'a' AS name");
                   },
                   {},
                   StoreTrouble::CannotOpen,
                   false},
        OutOfReach{"DiskFull",
                   [](const QTemporaryDir&, const std::string& path) { WriteSoundStore(path); },
                   [] { return std::make_shared<ScopedFileSizeLimit>(0); }, StoreTrouble::DiskFull,
                   true}),
    [](const auto& info) { return info.param.what; });

// A store is spared its check at the next open only while its file is as its last clean
// close left it: not while it is open, not after a failed write, not with a log or journal
// beside it, not once the file was written again, not on a mark that is not the store's own.
TEST(StoreRecoveryTest, OnlyAFileAsItsCleanCloseLeftItCountsAsClosedCleanly) {
    const struct {
        const char* what;
        std::function<void(const std::string& path)> after;
        bool clean;
    } cases[] = {
        {"Untouched", {}, true},
        {"WrittenAgain", TouchLater, false},
        {"LogBeside", [](const std::string& path) { Put(path + "-wal", {}); }, false},
        {"JournalBeside", [](const std::string& path) { Put(path + "-journal", "x"); }, false},
        {"MarkChanged", [](const std::string& path) { Put(path + "-closed", "1 2 3 4.5\n"); },
         false},
        {"MarkALink",
         [](const std::string& path) {
             ASSERT_EQ(rename((path + "-closed").c_str(), (path + "-mine").c_str()), 0);
             ASSERT_EQ(symlink((path + "-mine").c_str(), (path + "-closed").c_str()), 0);
         },
         false},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const std::string path = QFile::encodeName(dir.filePath("store.db")).toStdString();
        ASSERT_NO_FATAL_FAILURE(WriteSoundStore(path));
        ASSERT_TRUE(ClosedCleanly(path)) << c.what;
        struct stat mark {};
        ASSERT_EQ(lstat((path + "-closed").c_str(), &mark), 0);
        EXPECT_EQ(mark.st_mode & 0777, 0600u);
        if (c.after) {
            ASSERT_NO_FATAL_FAILURE(c.after(path));
        }
        EXPECT_EQ(ClosedCleanly(path), c.clean) << c.what;
    }

    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath("store.db")).toStdString();
    ASSERT_NO_FATAL_FAILURE(WriteSoundStore(path));
    auto store = SqliteStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_FALSE(ClosedCleanly(path)) << "a crash now must find the store unchecked";
    bool failed = false;
    store->setFailureReport([&](StoreTrouble) { failed = true; });
    {
        const ScopedFileSizeLimit full(0);
        auto key = store->createKey("Software\\Varnick\\Spindlo\\Settings");
        if (key)
            WriteText(*key, "Big", std::string(100000, 'x'));
    }
    store.reset();
    ASSERT_TRUE(failed);
    EXPECT_FALSE(ClosedCleanly(path)) << "a store whose write failed is checked";
    store = SqliteStore::open(path);
    ASSERT_TRUE(store);
    store.reset();
    EXPECT_TRUE(ClosedCleanly(path));
}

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

// A link in the store's own place is refused; one among the directories above it is the
// user's way of keeping the configuration elsewhere.
TEST(StoreRecoveryTest, AStoreInALinkedDirectoryOpens) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("real/config"));
    ASSERT_EQ(symlink("real", QFile::encodeName(dir.filePath("linked")).constData()), 0);
    const std::string path =
        QFile::encodeName(dir.filePath("linked/config/store.db")).toStdString();
    ASSERT_NO_FATAL_FAILURE(WriteSoundStore(path));
    StoreTrouble trouble = StoreTrouble::None;
    auto store = SqliteStore::open(path, nullptr, &trouble);
    ASSERT_TRUE(store) << int(trouble);
    auto key = store->openKey("Software\\Varnick\\Spindlo\\Settings");
    ASSERT_TRUE(key);
    EXPECT_EQ(ReadText(*key, "Version"), "1");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("real/config/store.db")));

    key.reset();
    store.reset();
    store = SqliteStore::copyIntoMemory(path);
    ASSERT_TRUE(store);
    key = store->openKey("Software\\Varnick\\Spindlo\\Settings");
    ASSERT_TRUE(key);
    EXPECT_EQ(ReadText(*key, "Version"), "1");
}

// Only SQLite's own verdict on the bytes makes a store damaged; the system's reason, where
// there is one, names any other trouble.
TEST(StoreRecoveryTest, OnlyNotADatabaseAndCorruptMeanDamaged) {
    const struct {
        int code;
        int systemErrno;
        StoreTrouble trouble;
    } cases[] = {
        {SQLITE_NOTADB, 0, StoreTrouble::Damaged},
        {SQLITE_CORRUPT, 0, StoreTrouble::Damaged},
        {SQLITE_CORRUPT_INDEX, 0, StoreTrouble::Damaged},
        {SQLITE_FULL, 0, StoreTrouble::DiskFull},
        {SQLITE_IOERR_WRITE, ENOSPC, StoreTrouble::DiskFull},
        {SQLITE_IOERR_SHMSIZE, EFBIG, StoreTrouble::DiskFull},
        {SQLITE_IOERR_READ, EIO, StoreTrouble::IoError},
        {SQLITE_IOERR_WRITE, 0, StoreTrouble::IoError},
        {SQLITE_CANTOPEN, EACCES, StoreTrouble::NoPermission},
        {SQLITE_CANTOPEN_SYMLINK, ELOOP, StoreTrouble::Symlink},
        {SQLITE_CANTOPEN, EISDIR, StoreTrouble::CannotOpen},
        {SQLITE_READONLY, 0, StoreTrouble::ReadOnly},
        {SQLITE_IOERR_WRITE, EROFS, StoreTrouble::ReadOnly},
        {SQLITE_PERM, 0, StoreTrouble::NoPermission},
        {SQLITE_BUSY_SNAPSHOT, 0, StoreTrouble::Locked},
        {SQLITE_LOCKED, 0, StoreTrouble::Locked},
        {SQLITE_NOMEM, 0, StoreTrouble::CannotOpen},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqliteConnection::TroubleFromResult(c.code, c.systemErrno), c.trouble)
            << "code " << c.code << ", errno " << c.systemErrno;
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
