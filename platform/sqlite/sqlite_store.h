#pragma once

#include "catalogue/store_port.h"
#include "platform/sqlite/store_file.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class SqliteConnection;

// The key/value store in one SQLite file. Keys are rows naming their parent, values rows of
// their key; names compare without regard to ASCII case. See SqliteConnection for how keys
// open at the same time share one transaction. GUI thread only.
class SqliteStore final : public KeyValueStore {
public:
    // Opens or creates the store file (mode 0600, WAL). A damaged file (see StoreTrouble) is
    // moved aside (renamed beside it, never deleted or overwritten) and a fresh store started;
    // *movedAsideTo then names where it went. For any other trouble (locked for longer than a
    // moment, a symbolic link, no permission, a full or read-only disk, an I/O error) the file
    // is left as it is and the answer is null, with *trouble saying why; null and the reason
    // too when not even a fresh store can be made. ":memory:" opens a store that lives only as
    // long as this object and its keys.
    static std::unique_ptr<SqliteStore> open(const std::string& path,
                                             std::string* movedAsideTo = nullptr,
                                             StoreTrouble* trouble = nullptr);
    // A store in memory that starts as a copy of the store file, for a run that cannot write
    // the file: it is read only (never through a symbolic link) and never written. Null when
    // the file cannot be read or is not a store.
    static std::unique_ptr<SqliteStore> copyIntoMemory(const std::string& path);
    ~SqliteStore() override;

    // Path components are separated by '\'; empty components are skipped, and the empty path
    // is the root key.
    std::unique_ptr<StoreKey> createKey(std::string_view path,
                                        KeyDisposition* disposition = nullptr) override;
    std::unique_ptr<StoreKey> openKey(std::string_view path) override;
    std::vector<SubkeyText> subkeyTexts(std::string_view path, std::string_view valueName) override;

    // Called once, the first time a change cannot be saved (a full disk, an I/O error, a lock
    // held too long), with the reason. The change is lost; later ones are tried as usual.
    void setFailureReport(std::function<void(StoreTrouble)> report);

private:
    explicit SqliteStore(std::shared_ptr<SqliteConnection> connection);
    // The id of the key at the path, within the shared transaction the caller has entered.
    std::optional<int64_t> findPath(std::string_view path);

    std::shared_ptr<SqliteConnection> connection_;
};
