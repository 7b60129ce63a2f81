#include "platform/sqlite/sqlite_connection.h"

#include "platform/sqlite/store_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <utility>

namespace {

// Key and value names use SQLite's NOCASE collation: ASCII letters compare without regard to
// case, and the stored name keeps the case of whoever wrote it first. Subkeys are enumerated
// in the order of the (parent, name) index.
const std::string kSchema = "BEGIN;"
                            "PRAGMA application_id = " +
                            std::to_string(kStoreApplicationId) +
                            ";"
                            "PRAGMA user_version = 1;"
                            "CREATE TABLE store_key("
                            "  id INTEGER PRIMARY KEY,"
                            "  parent INTEGER NOT NULL,"
                            "  name TEXT NOT NULL COLLATE NOCASE,"
                            "  UNIQUE(parent, name));"
                            "CREATE TABLE store_value("
                            "  key INTEGER NOT NULL,"
                            "  name TEXT NOT NULL COLLATE NOCASE,"
                            "  type INTEGER NOT NULL,"
                            "  data BLOB NOT NULL,"
                            "  PRIMARY KEY(key, name)) WITHOUT ROWID;"
                            "COMMIT;";

// Indexed by SqliteConnection::Sql. The root key is id 0 and has no row of its own.
constexpr const char* kStatements[] = {
    "SELECT id FROM store_key WHERE parent = ?1 AND name = ?2",
    "INSERT INTO store_key(parent, name) VALUES(?1, ?2)",
    "SELECT length(data) FROM store_value WHERE key = ?1 AND name = ?2",
    "SELECT data FROM store_value WHERE key = ?1 AND name = ?2",
    "INSERT INTO store_value(key, name, type, data) VALUES(?1, ?2, ?3, ?4)"
    " ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data",
    "SELECT name FROM store_key WHERE parent = ?1 ORDER BY name LIMIT 1",
    "SELECT name FROM store_key WHERE parent = ?1 AND name > ?2 ORDER BY name LIMIT 1",
    "SELECT name FROM store_key WHERE parent = ?1 ORDER BY name LIMIT 1 OFFSET ?2",
    // The subkeys in their order, each with one of its values (NULL where it has none).
    "SELECT k.name, v.data FROM store_key AS k"
    " LEFT JOIN store_value AS v ON v.key = k.id AND v.name = ?2"
    " WHERE k.parent = ?1 ORDER BY k.name",
};
static_assert(std::size(kStatements) == std::size_t(SqliteConnection::Sql::Count));

// Every column that the statements above name, by table.
constexpr std::pair<const char*, const char*> kColumns[] = {
    {"store_key", "id"},     {"store_key", "parent"}, {"store_key", "name"},
    {"store_value", "key"},  {"store_value", "name"}, {"store_value", "type"},
    {"store_value", "data"},
};

// The first column of the first row of a one-off statement; `failure` gets the error, if any.
template <typename T>
std::optional<T> FirstValue(sqlite3* db, const char* sql, int* failure = nullptr) {
    sqlite3_stmt* statement = nullptr;
    if (const int prepared = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        prepared != SQLITE_OK) {
        if (failure)
            *failure = prepared;
        return std::nullopt;
    }
    std::optional<T> result;
    {
        SqliteQuery query(statement);
        const int stepped = query.step();
        if (stepped == SQLITE_ROW) {
            if constexpr (std::is_same_v<T, std::string>)
                result = std::string(query.text(0));
            else
                result = query.integer(0);
        } else if (stepped != SQLITE_DONE && failure) {
            *failure = stepped;
        }
    }
    sqlite3_finalize(statement);
    return result;
}

} // namespace

StoreTrouble SqliteConnection::TroubleFromResult(int code, int systemErrno) {
    switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return StoreTrouble::None;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return StoreTrouble::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreTrouble::Locked;
    case SQLITE_FULL:
        return StoreTrouble::DiskFull;
    case SQLITE_READONLY:
        return StoreTrouble::ReadOnly;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return StoreTrouble::NoPermission;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR: {
        // The operating system's own answer says more than SQLite's class of error.
        const StoreTrouble trouble = TroubleFromErrno(systemErrno);
        if (trouble != StoreTrouble::CannotOpen || (code & 0xff) == SQLITE_CANTOPEN)
            return trouble;
        return StoreTrouble::IoError;
    }
    default:
        return StoreTrouble::CannotOpen;
    }
}

std::shared_ptr<SqliteConnection> SqliteConnection::open(const std::string& givenPath,
                                                         StoreTrouble* trouble) {
    const std::string path = givenPath == ":memory:" ? givenPath : ResolveDirectory(givenPath);
    const auto failed = [&](StoreTrouble why) {
        if (trouble)
            *trouble = why;
        return nullptr;
    };
    StoreFileState state = StoreFileState::Empty;
    if (path != ":memory:") {
        StoreTrouble fileTrouble = StoreTrouble::CannotOpen;
        state = PrepareStoreFile(path, &fileTrouble);
        switch (state) {
        case StoreFileState::NotAStore:
            return failed(StoreTrouble::Damaged);
        case StoreFileState::Unavailable:
            return failed(fileTrouble);
        case StoreFileState::Empty:
        case StoreFileState::LooksValid:
            break;
        }
    }
    // Looked at before SQLite opens the file, which may create a log beside it.
    const bool closedCleanly = path != ":memory:" && ClosedCleanly(path);
    sqlite3* db = nullptr;
    const int opened =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    std::shared_ptr<SqliteConnection> connection(new SqliteConnection(db));
    const auto failedWith = [&](int code) {
        return failed(TroubleFromResult(code, db ? sqlite3_system_errno(db) : 0));
    };
    if (opened != SQLITE_OK)
        return failedWith(opened);
    sqlite3_extended_result_codes(db, 1);
    // A file that is turned down must keep its bytes: no checkpoint into it when closing.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Another process (a second instance on its way out) holds the write lock for one
    // handler's keys at most; this is the GUI thread, so it gets a moment and no more.
    sqlite3_busy_timeout(db, kLockWaitMs);
    int failure = SQLITE_OK;
    if (!connection->checkOrCreateSchema(&failure))
        return failure == SQLITE_OK ? failed(StoreTrouble::Damaged) : failedWith(failure);
    // Only a store that was not closed cleanly can hold half a write; the quick check finds
    // every damaged page, and leaves the indices' agreement with their tables unchecked. In
    // WAL mode it is left to a reader of its own, so that the store is in use at once; a file
    // in the rollback journal is checked here, before the switch to WAL writes its header, and
    // since a reader there would hold up every commit while it reads.
    if (!closedCleanly) {
        if (state == StoreFileState::LooksValid &&
            FirstValue<std::string>(db, "PRAGMA journal_mode") == "wal") {
            connection->checkDue_ = true;
        } else {
            const auto check = FirstValue<std::string>(db, "PRAGMA quick_check", &failure);
            if (failure != SQLITE_OK)
                return failedWith(failure);
            if (check != "ok")
                return failed(StoreTrouble::Damaged);
        }
    }
    // WAL where the file system allows it; a store in the rollback journal is as safe.
    FirstValue<std::string>(db, "PRAGMA journal_mode = WAL");
    // In WAL mode NORMAL never corrupts and never splits a transaction; after a power loss
    // (not a crash of the program) the last commits may be missing.
    connection->run("PRAGMA synchronous = NORMAL");
    if (!connection->checkTables(&failure))
        return failedWith(failure);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (path != ":memory:") {
        ForgetClosedCleanly(path);
        connection->markPath_ = path;
    }
    return connection;
}

namespace {

// The file's URI for SQLite: the path with the characters that a URI gives a meaning escaped.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri;
}

bool HasNoLog(const std::string& path) {
    struct stat info {};
    return ::lstat((path + "-wal").c_str(), &info) != 0 || info.st_size == 0;
}

// Opens the store file for reading only: first as usual, then (where the usual way needs to
// write its shared-memory file, as on a full disk) as a file that nobody changes, which it
// is as long as no log waits beside it.
sqlite3* OpenForReading(const std::string& path) {
    for (const bool immutable : {false, true}) {
        if (immutable && !HasNoLog(path))
            break;
        const std::string name = immutable ? FileUri(path) + "?immutable=1" : path;
        sqlite3* db = nullptr;
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_URI;
        if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, SqliteConnection::kLockWaitMs);
            if (FirstValue<int64_t>(db, "PRAGMA application_id") == int64_t(kStoreApplicationId))
                return db;
        }
        sqlite3_close_v2(db);
    }
    return nullptr;
}

} // namespace

std::shared_ptr<SqliteConnection> SqliteConnection::copyIntoMemory(const std::string& path) {
    sqlite3* file = OpenForReading(ResolveDirectory(path));
    if (!file)
        return nullptr;
    sqlite3* memory = nullptr;
    sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE, nullptr);
    std::shared_ptr<SqliteConnection> connection(new SqliteConnection(memory));
    sqlite3_backup* backup = sqlite3_backup_init(memory, "main", file, "main");
    const bool copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    sqlite3_backup_finish(backup);
    sqlite3_close_v2(file);
    int failure = SQLITE_OK;
    if (!copied || !connection->checkOrCreateSchema(&failure) || !connection->checkTables(&failure))
        return nullptr;
    return connection;
}

SqliteConnection::~SqliteConnection() {
    for (sqlite3_stmt* statement : statements_)
        sqlite3_finalize(statement);
    // A close that leaves the connection behind (something still unfinished) is no clean one.
    if (sqlite3_close(db_) != SQLITE_OK) {
        sqlite3_close_v2(db_);
        return;
    }
    if (!markPath_.empty() && !failed_)
        MarkClosedCleanly(markPath_);
}

bool SqliteConnection::checkOrCreateSchema(int* failure) {
    const auto id = FirstValue<int64_t>(db_, "PRAGMA application_id", failure);
    if (id == int64_t(kStoreApplicationId))
        return true;
    // Id 0 is a new database, unless it already holds tables of another program.
    if (id != 0 || FirstValue<int64_t>(db_, "SELECT count(*) FROM sqlite_schema", failure) != 0)
        return false;
    // Made in the rollback journal, before WAL, so the header in the main file carries the
    // application id from the first moment on.
    if (const int made = sqlite3_exec(db_, kSchema.c_str(), nullptr, nullptr, nullptr);
        made != SQLITE_OK) {
        *failure = made;
        run("ROLLBACK");
        return false;
    }
    return true;
}

bool SqliteConnection::checkTables(int* failure) {
    // The columns are looked up in the schema as SQLite holds it (read from the file first if
    // need be: a damaged schema fails here), which compiles no statement; a view has none.
    for (const auto& [table, column] : kColumns)
        if (const int found = sqlite3_table_column_metadata(db_, "main", table, column, nullptr,
                                                            nullptr, nullptr, nullptr, nullptr);
            found != SQLITE_OK) {
            *failure = found;
            return false;
        }
    // The writes compile what the reads do not: the tables' triggers, and the key that the
    // write of a value names in its ON CONFLICT.
    for (const Sql write : {Sql::InsertKey, Sql::WriteValue})
        if (const int prepared = prepare(write); prepared != SQLITE_OK) {
            *failure = prepared;
            return false;
        }
    return true;
}

int SqliteConnection::prepare(Sql which) {
    sqlite3_stmt*& statement = statements_[std::size_t(which)];
    if (statement)
        return SQLITE_OK;
    return sqlite3_prepare_v3(db_, kStatements[std::size_t(which)], -1, SQLITE_PREPARE_PERSISTENT,
                              &statement, nullptr);
}

SqliteQuery SqliteConnection::query(Sql which) {
    if (const int prepared = prepare(which); prepared != SQLITE_OK)
        return SqliteQuery(nullptr, prepared);
    return SqliteQuery(statements_[std::size_t(which)]);
}

bool SqliteConnection::enter() {
    if (users_ == 0) {
        if (!run("BEGIN IMMEDIATE")) {
            reportFailure();
            return false;
        }
        abandoned_ = false;
        changesAtBegin_ = sqlite3_total_changes64(db_);
    }
    ++users_;
    return true;
}

void SqliteConnection::leave() {
    if (users_ == 0 || --users_ > 0)
        return;
    if (!sqlite3_get_autocommit(db_)) {
        if (abandoned_ || !run("COMMIT")) {
            if (!abandoned_)
                reportFailure();
            run("ROLLBACK");
        } else if (sqlite3_total_changes64(db_) != changesAtBegin_) {
            savedChanges_ = true;
        }
    }
    abandoned_ = false;
    // A copy, and forgotten first: the hook may set a new one.
    if (const auto hook = std::exchange(idleHook_, nullptr))
        hook();
}

void SqliteConnection::leaveFileAsItIs() {
    failed_ = true;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

bool SqliteConnection::run(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SqliteConnection::noteFailure() {
    reportFailure();
    if (users_ > 0 && sqlite3_get_autocommit(db_))
        abandoned_ = true;
}

void SqliteConnection::reportFailure() {
    failed_ = true;
    if (failureReported_ || !failureReport_)
        return;
    failureReported_ = true;
    const StoreTrouble trouble =
        TroubleFromResult(sqlite3_extended_errcode(db_), sqlite3_system_errno(db_));
    // A copy: the report may replace or drop the handler.
    const auto report = failureReport_;
    report(trouble == StoreTrouble::None ? StoreTrouble::IoError : trouble);
}

std::optional<int64_t> SqliteConnection::findKey(int64_t parent, std::string_view name) {
    SqliteQuery query = this->query(Sql::FindKey);
    query.bind(parent).bind(name);
    if (query.row())
        return query.integer(0);
    return std::nullopt;
}

std::optional<int64_t> SqliteConnection::insertKey(int64_t parent, std::string_view name) {
    SqliteQuery query = this->query(Sql::InsertKey);
    query.bind(parent).bind(name);
    if (query.done())
        return sqlite3_last_insert_rowid(db_);
    noteFailure();
    return std::nullopt;
}
