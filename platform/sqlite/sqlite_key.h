#pragma once

#include "catalogue/store_port.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class SqliteConnection;

// A key opened from a SqliteStore. It takes part in the connection's shared transaction from
// its opening (done by the store) to its close.
class SqliteKey final : public StoreKey {
public:
    SqliteKey(std::shared_ptr<SqliteConnection> connection, int64_t id);
    ~SqliteKey() override;

    std::optional<std::size_t> valueSize(std::string_view name) override;
    bool readValue(std::string_view name, void* buffer, std::size_t size) override;
    bool writeValue(std::string_view name, StoreValueType type, const void* data,
                    std::size_t size) override;
    // Continues from the index served last (one indexed step), so walking 0, 1, 2 … costs
    // O(log n) per name; only an index out of that sequence seeks from the start.
    std::optional<std::string> subkeyName(uint32_t index) override;
    void close() override;

private:
    std::shared_ptr<SqliteConnection> connection_; // null once closed
    int64_t id_;
    std::optional<uint32_t> lastIndex_;
    std::string lastName_;
};
