#pragma once

#include "catalogue/store_port.h"

#include <memory>
#include <string>

class SqliteConnection;

// The key/value store in one SQLite file. Keys are rows naming their parent, values rows of
// their key; names compare without regard to ASCII case. See SqliteConnection for how keys
// open at the same time share one transaction. GUI thread only.
class SqliteStore final : public KeyValueStore {
public:
    // Opens or creates the store file (mode 0600, WAL). A file that cannot be opened, is not a
    // store, or fails SQLite's integrity check is moved aside (renamed beside it, never deleted
    // or overwritten) and a fresh store started; *movedAsideTo then names where it went.
    // Null when not even a fresh store can be made, and when another program holds the file
    // locked for longer than a moment: it is left untouched then. ":memory:" opens a store that
    // lives only as long as this object and its keys.
    static std::unique_ptr<SqliteStore> open(const std::string& path,
                                             std::string* movedAsideTo = nullptr);
    ~SqliteStore() override;

    // Path components are separated by '\'; empty components are skipped, and the empty path
    // is the root key.
    std::unique_ptr<StoreKey> createKey(std::string_view path,
                                        KeyDisposition* disposition = nullptr) override;
    std::unique_ptr<StoreKey> openKey(std::string_view path) override;

private:
    explicit SqliteStore(std::shared_ptr<SqliteConnection> connection);

    std::shared_ptr<SqliteConnection> connection_;
};
