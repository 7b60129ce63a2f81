#pragma once

#include "catalogue/store_port.h"
#include "platform/sqlite/store_check.h"
#include "platform/sqlite/store_file.h"

#include <QObject>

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
    //
    // A store that was not closed cleanly is checked while it is already in use (see
    // setDamageReport), unless its file is in the rollback journal: that one is checked here.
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

    // What became of a store whose check, after an unclean close, found its file damaged.
    struct Damage {
        std::string movedAsideTo; // empty when the file could not be moved
        // None when the store goes on in a fresh file; otherwise why it goes on in memory.
        StoreTrouble trouble = StoreTrouble::None;
        // Changes were committed into the damaged file since the open. They stay there, in the
        // file set aside, and are not carried over: they may rest on what was read from it.
        bool savedMeanwhile = false;
    };
    // Called on the store's thread, from its event loop, when the check finds the file
    // damaged and, as soon as no key is open, it has been handled as open() handles a
    // damaged file: moved aside, and a fresh store started in its place (in memory where that
    // cannot be), behind this same object. Set it before the event loop runs.
    void setDamageReport(std::function<void(const Damage&)> report) {
        damageReport_ = std::move(report);
    }
    // True while the check after an unclean close has not given its verdict. A damaged file is
    // set aside with the verdict, or, when a key is open then, once the last one closes.
    bool checking() const { return checking_; }

private:
    SqliteStore(std::shared_ptr<SqliteConnection> connection, std::string path);
    // The id of the key at the path, within the shared transaction the caller has entered.
    std::optional<int64_t> findPath(std::string_view path);
    void checked(StoreCheck::Verdict verdict);
    void setDamagedFileAside();

    std::shared_ptr<SqliteConnection> connection_;
    std::string path_;
    std::function<void(StoreTrouble)> failureReport_;
    std::function<void(const Damage&)> damageReport_;
    bool checking_ = false;
    QObject receiver_; // for the work left until the last open key has closed
    std::unique_ptr<StoreCheck> check_;
};
