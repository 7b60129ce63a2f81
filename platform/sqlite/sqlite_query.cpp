#include "platform/sqlite/sqlite_query.h"

SqliteQuery::~SqliteQuery() {
    if (!statement_)
        return;
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

SqliteQuery& SqliteQuery::bind(int64_t value) {
    if (bindResult_ == SQLITE_OK)
        bindResult_ = sqlite3_bind_int64(statement_, next_, value);
    ++next_;
    return *this;
}

SqliteQuery& SqliteQuery::bind(std::string_view text) {
    if (bindResult_ == SQLITE_OK)
        bindResult_ = sqlite3_bind_text64(statement_, next_, text.data(), text.size(),
                                          SQLITE_TRANSIENT, SQLITE_UTF8);
    ++next_;
    return *this;
}

SqliteQuery& SqliteQuery::bindBlob(const void* data, std::size_t size) {
    // A null pointer would bind NULL; an empty value is a zero-length blob.
    static const char empty = 0;
    if (bindResult_ == SQLITE_OK)
        bindResult_ = sqlite3_bind_blob64(statement_, next_, size > 0 ? data : &empty, size,
                                          SQLITE_TRANSIENT);
    ++next_;
    return *this;
}

int SqliteQuery::step() {
    return bindResult_ == SQLITE_OK ? sqlite3_step(statement_) : bindResult_;
}

std::string_view SqliteQuery::text(int column) const {
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
    return chars ? std::string_view(chars, size) : std::string_view();
}

std::span<const std::byte> SqliteQuery::blob(int column) const {
    const auto* bytes = static_cast<const std::byte*>(sqlite3_column_blob(statement_, column));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
    return bytes ? std::span<const std::byte>(bytes, size) : std::span<const std::byte>();
}
