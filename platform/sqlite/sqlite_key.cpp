#include "platform/sqlite/sqlite_key.h"

#include "platform/sqlite/sqlite_connection.h"

#include <cstring>

using Sql = SqliteConnection::Sql;

SqliteKey::SqliteKey(std::shared_ptr<SqliteConnection> connection, int64_t id)
    : connection_(std::move(connection)), id_(id) {}

SqliteKey::~SqliteKey() {
    close();
}

std::optional<std::size_t> SqliteKey::valueSize(std::string_view name) {
    if (!connection_)
        return std::nullopt;
    SqliteQuery query = connection_->query(Sql::ValueSize);
    query.bind(id_).bind(name);
    if (!query.row())
        return std::nullopt;
    return static_cast<std::size_t>(query.integer(0));
}

bool SqliteKey::readValue(std::string_view name, void* buffer, std::size_t size) {
    if (!connection_)
        return false;
    SqliteQuery query = connection_->query(Sql::ReadValue);
    query.bind(id_).bind(name);
    if (!query.row())
        return false;
    const auto data = query.blob(0);
    if (data.size() > size)
        return false;
    if (!data.empty())
        std::memcpy(buffer, data.data(), data.size());
    return true;
}

bool SqliteKey::writeValue(std::string_view name, StoreValueType type, const void* data,
                           std::size_t size) {
    if (!connection_ || !connection_->writable())
        return false;
    SqliteQuery query = connection_->query(Sql::WriteValue);
    query.bind(id_).bind(name).bind(int64_t(type)).bindBlob(data, size);
    if (query.done())
        return true;
    connection_->noteFailure();
    return false;
}

std::optional<std::string> SqliteKey::subkeyName(uint32_t index) {
    if (!connection_)
        return std::nullopt;
    if (lastIndex_ && index == *lastIndex_)
        return lastName_;
    const bool next = lastIndex_ && index == *lastIndex_ + 1;
    SqliteQuery query = connection_->query(index == 0 ? Sql::FirstSubkey
                                           : next     ? Sql::NextSubkey
                                                      : Sql::SubkeyAt);
    query.bind(id_);
    if (next)
        query.bind(lastName_);
    else if (index > 0)
        query.bind(int64_t(index));
    if (!query.row()) {
        lastIndex_.reset();
        return std::nullopt;
    }
    lastIndex_ = index;
    lastName_ = query.text(0);
    return lastName_;
}

void SqliteKey::close() {
    if (!connection_)
        return;
    connection_->leave();
    connection_.reset();
}
