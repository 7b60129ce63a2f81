#include "platform/sqlite/store_check.h"

#include "platform/sqlite/sqlite_connection.h"
#include "platform/sqlite/store_file.h"

StoreCheck::StoreCheck(const std::string& path, std::function<void(Verdict)> done, std::string sql)
    : done_(std::move(done)), sql_(std::move(sql)),
      thread_([this, path = ResolveDirectory(path)] { run(path); }) {}

StoreCheck::~StoreCheck() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        if (running_)
            sqlite3_interrupt(running_);
    }
    thread_.join();
}

void StoreCheck::run(const std::string& path) {
    sqlite3* db = nullptr;
    std::optional<Verdict> verdict = Verdict::Unknown;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) ==
        SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        // Whatever happens to the store's own connection, this one never writes the file.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // Off the GUI thread a longer wait would do, but the end of the program waits for it.
        sqlite3_busy_timeout(db, SqliteConnection::kLockWaitMs);
        verdict = check(db);
    }
    sqlite3_close_v2(db);
    if (verdict)
        QMetaObject::invokeMethod(
            &receiver_, [this, verdict = *verdict] { done_(verdict); }, Qt::QueuedConnection);
}

std::optional<StoreCheck::Verdict> StoreCheck::check(sqlite3* db) {
    // An interrupt holds for the statements started while another one runs, and is forgotten by
    // the next one started when none runs. With this one running, an interrupt that comes
    // between the publication of the connection and the check's start still ends the check.
    sqlite3_stmt* pin = nullptr;
    sqlite3_stmt* check = nullptr;
    int result = sqlite3_prepare_v2(db, "SELECT 1", -1, &pin, nullptr);
    if (result == SQLITE_OK && sqlite3_step(pin) != SQLITE_ROW)
        result = sqlite3_errcode(db);
    if (result == SQLITE_OK) {
        const std::lock_guard lock(mutex_);
        if (stopped_)
            result = SQLITE_INTERRUPT;
        else
            running_ = db;
    }
    if (result == SQLITE_OK)
        result = sqlite3_prepare_v2(db, sql_.c_str(), -1, &check, nullptr);
    std::string answer;
    if (result == SQLITE_OK) {
        result = sqlite3_step(check);
        const unsigned char* text = result == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
        if (text)
            answer = reinterpret_cast<const char*>(text);
    }
    {
        const std::lock_guard lock(mutex_);
        running_ = nullptr;
    }
    sqlite3_finalize(check);
    sqlite3_finalize(pin);
    if (result == SQLITE_ROW)
        return answer == "ok" ? Verdict::Sound : Verdict::Damaged;
    if ((result & 0xff) == SQLITE_INTERRUPT)
        return std::nullopt;
    return SqliteConnection::TroubleFromResult(result, sqlite3_system_errno(db)) ==
                   StoreTrouble::Damaged
               ? Verdict::Damaged
               : Verdict::Unknown;
}
