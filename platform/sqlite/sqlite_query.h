#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// One run of a prepared statement: parameters are bound in order from the first, and the
// statement is reset when the run goes out of scope, so no read is left pinning a snapshot.
class SqliteQuery {
public:
    explicit SqliteQuery(sqlite3_stmt* statement) : statement_(statement) {}
    // A query whose statement could not be prepared: every step answers `failure`.
    SqliteQuery(std::nullptr_t, int failure) : statement_(nullptr), bindResult_(failure) {}
    ~SqliteQuery();
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;

    SqliteQuery& bind(int64_t value);
    SqliteQuery& bind(std::string_view text);
    SqliteQuery& bindBlob(const void* data, std::size_t size);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    bool row() { return step() == SQLITE_ROW; }
    bool done() { return step() == SQLITE_DONE; }

    int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string_view text(int column) const;
    std::span<const std::byte> blob(int column) const;

private:
    sqlite3_stmt* statement_;
    int next_ = 1;
    int bindResult_ = SQLITE_OK;
};
