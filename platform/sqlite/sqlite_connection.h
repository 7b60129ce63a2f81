#pragma once

#include "platform/sqlite/sqlite_query.h"
#include "platform/sqlite/store_file.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The one SQLite connection of a store, shared by the store and every key opened from it, so
// a key may outlive the store object. GUI thread only.
//
// Transactions: the first key opened begins a transaction (BEGIN IMMEDIATE) and every key
// opened while it runs joins it; it is committed when the last open key closes. A key's
// writes are therefore always committed together (possibly with those of keys open beside
// it) and never in part, and keys open at the same time cannot wait on each other: there is
// only one connection and one transaction. If SQLite abandons the transaction after an error,
// the open keys' writes fail from then on, until all are closed, rather than being committed
// without the writes that came before.
class SqliteConnection {
public:
    enum class Sql {
        FindKey,
        InsertKey,
        ValueSize,
        ReadValue,
        WriteValue,
        FirstSubkey,
        NextSubkey,
        SubkeyAt,
        SubkeyTexts,
        Count
    };

    // How long a statement waits for another connection's lock: on the GUI thread, never
    // more than a moment. A store still locked then is treated as one that cannot be used.
    static constexpr int kLockWaitMs = 40;

    // Null when the file is not a usable store; *trouble then says why (Damaged only when
    // SQLite calls it not a database or corrupt, or it is another program's database, or it
    // fails the quick check). A store that was closed cleanly is spared the check; one in WAL
    // mode is opened without it and says so in checkDue(), for a StoreCheck to run while it is
    // in use; any other runs it here. ":memory:" gives a store that lives as long as the
    // connection.
    static std::shared_ptr<SqliteConnection> open(const std::string& path,
                                                  StoreTrouble* trouble = nullptr);
    // A store in memory holding a copy of the store file, which is read without following a
    // symbolic link and never written; null when it cannot be read or is not a store.
    static std::shared_ptr<SqliteConnection> copyIntoMemory(const std::string& path);
    // What an SQLite result code (extended or not) means for the store.
    static StoreTrouble TroubleFromResult(int code, int systemErrno);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // The reads are prepared the first time they run, since a start uses two of them (the
    // writes at the open, by checkTables); one that does not prepare gives a query whose steps
    // fail with the reason.
    SqliteQuery query(Sql which);

    // Takes part in the shared transaction, beginning it when no key is open; false on failure.
    bool enter();
    // Leaves it; the last one out commits.
    void leave();
    // Commands without parameters, for savepoints.
    bool run(const char* sql);
    // To be called after a failed write: notices when SQLite has rolled back the transaction,
    // and reports the failure.
    void noteFailure();
    // Called the first time a change cannot be written or committed, with the reason; once
    // per connection.
    void setFailureReport(std::function<void(StoreTrouble)> report) {
        failureReport_ = std::move(report);
    }
    // False once the shared transaction is gone: SQLite may roll it back after an error in
    // any statement, a read too, and a write then would commit on its own.
    bool writable() const { return !abandoned_ && (users_ == 0 || !sqlite3_get_autocommit(db_)); }

    // The store was not closed cleanly and its quick check is still to be run.
    bool checkDue() const { return checkDue_; }
    // True once a change has been committed since the open.
    bool savedChanges() const { return savedChanges_; }
    // No key is open, so nothing of the shared transaction is pending.
    bool idle() const { return users_ == 0; }
    // Called when the last open key has closed, after its commit; once, then forgotten.
    void setIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }
    // For a file that is about to be set aside: its close leaves it exactly as it is, with no
    // checkpoint into it and no mark of a clean close.
    void leaveFileAsItIs();

    std::optional<int64_t> findKey(int64_t parent, std::string_view name);
    std::optional<int64_t> insertKey(int64_t parent, std::string_view name);

private:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    bool checkOrCreateSchema(int* failure);
    // Whether every statement would prepare against the tables, as far as the open needs to
    // know; `failure` gets SQLite's reason when not.
    bool checkTables(int* failure);
    // Prepares the statement unless it is; SQLite's result.
    int prepare(Sql which);
    void reportFailure();

    sqlite3* db_;
    std::array<sqlite3_stmt*, std::size_t(Sql::Count)> statements_{};
    int users_ = 0;
    bool abandoned_ = false;
    std::function<void(StoreTrouble)> failureReport_;
    bool failureReported_ = false;
    // The store file, for the mark of a clean close (none after a failed write or commit);
    // empty for a store in memory.
    std::string markPath_;
    bool failed_ = false;
    bool checkDue_ = false;
    bool savedChanges_ = false;
    int64_t changesAtBegin_ = 0;
    std::function<void()> idleHook_;
};
