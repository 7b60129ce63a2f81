#include "platform/sqlite/sqlite_store.h"

#include "platform/sqlite/sqlite_connection.h"
#include "platform/sqlite/sqlite_key.h"
#include "platform/sqlite/store_file.h"

#include <QScopeGuard>

#include <ranges>

namespace {

auto PathNames(std::string_view path) {
    return path | std::views::split('\\') | std::views::transform([](auto part) {
               return std::string_view(part.begin(), part.end());
           }) |
           std::views::filter([](std::string_view name) { return !name.empty(); });
}

} // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::string* movedAsideTo,
                                               StoreTrouble* trouble) {
    StoreTrouble why = StoreTrouble::None;
    auto connection = SqliteConnection::open(path, &why);
    if (!connection && why == StoreTrouble::Damaged) {
        if (const auto aside = MoveStoreAside(path)) {
            if (movedAsideTo)
                *movedAsideTo = *aside;
            connection = SqliteConnection::open(path, &why);
        }
    }
    if (trouble)
        *trouble = connection ? StoreTrouble::None : why;
    if (!connection)
        return nullptr;
    return std::unique_ptr<SqliteStore>(new SqliteStore(std::move(connection), path));
}

std::unique_ptr<SqliteStore> SqliteStore::copyIntoMemory(const std::string& path) {
    auto connection = SqliteConnection::copyIntoMemory(path);
    if (!connection)
        return nullptr;
    return std::unique_ptr<SqliteStore>(new SqliteStore(std::move(connection), {}));
}

SqliteStore::SqliteStore(std::shared_ptr<SqliteConnection> connection, std::string path)
    : connection_(std::move(connection)), path_(std::move(path)) {
    if (connection_->checkDue()) {
        checking_ = true;
        check_ = std::make_unique<StoreCheck>(
            path_, [this](StoreCheck::Verdict verdict) { checked(verdict); });
    }
}

SqliteStore::~SqliteStore() {
    check_.reset();
    // Keys may outlive the store, and with them the connection.
    connection_->setIdleHook(nullptr);
}

void SqliteStore::checked(StoreCheck::Verdict verdict) {
    checking_ = false;
    if (verdict != StoreCheck::Verdict::Damaged)
        return;
    if (connection_->idle()) {
        setDamagedFileAside();
        return;
    }
    // What the open keys write belongs together: it is committed, into the damaged file,
    // before the file goes. Their owner still holds them when the last one leaves, so the
    // connection is closed only after that.
    connection_->setIdleHook([this] {
        QMetaObject::invokeMethod(
            &receiver_, [this] { checked(StoreCheck::Verdict::Damaged); }, Qt::QueuedConnection);
    });
}

void SqliteStore::setDamagedFileAside() {
    // The run goes on in memory where no fresh file can be had; without even that, on the
    // damaged file as it is.
    auto memory = SqliteConnection::open(":memory:");
    if (!memory)
        return;
    Damage damage;
    damage.savedMeanwhile = connection_->savedChanges();
    connection_->leaveFileAsItIs();
    connection_.reset();
    StoreTrouble why = StoreTrouble::Damaged;
    if (const auto aside = MoveStoreAside(path_)) {
        damage.movedAsideTo = *aside;
        connection_ = SqliteConnection::open(path_, &why);
    }
    if (!connection_) {
        connection_ = std::move(memory);
        damage.trouble = why;
    }
    connection_->setFailureReport(failureReport_);
    if (damageReport_)
        damageReport_(damage);
}

std::unique_ptr<StoreKey> SqliteStore::createKey(std::string_view path,
                                                 KeyDisposition* disposition) {
    if (!connection_->enter())
        return nullptr;
    // A savepoint, so a failure half way leaves no parents behind in the shared transaction.
    if (!connection_->writable() || !connection_->run("SAVEPOINT create_key")) {
        connection_->leave();
        return nullptr;
    }
    int64_t id = 0;
    bool created = false;
    for (const std::string_view name : PathNames(path)) {
        auto child = connection_->findKey(id, name);
        if (!child) {
            child = connection_->insertKey(id, name);
            created = true;
        }
        if (!child) {
            connection_->run("ROLLBACK TO create_key");
            connection_->run("RELEASE create_key");
            connection_->leave();
            return nullptr;
        }
        id = *child;
    }
    connection_->run("RELEASE create_key");
    if (disposition)
        *disposition = created ? KeyDisposition::CreatedNew : KeyDisposition::OpenedExisting;
    return std::make_unique<SqliteKey>(connection_, id);
}

std::optional<int64_t> SqliteStore::findPath(std::string_view path) {
    int64_t id = 0;
    for (const std::string_view name : PathNames(path)) {
        const auto child = connection_->findKey(id, name);
        if (!child)
            return std::nullopt;
        id = *child;
    }
    return id;
}

std::unique_ptr<StoreKey> SqliteStore::openKey(std::string_view path) {
    if (!connection_->enter())
        return nullptr;
    const auto id = findPath(path);
    if (!id) {
        connection_->leave();
        return nullptr;
    }
    return std::make_unique<SqliteKey>(connection_, *id);
}

std::vector<KeyValueStore::SubkeyText> SqliteStore::subkeyTexts(std::string_view path,
                                                                std::string_view valueName) {
    std::vector<SubkeyText> subkeys;
    if (!connection_->enter())
        return subkeys;
    if (const auto id = findPath(path)) {
        // A read of the whole catalogue takes its pages straight from the file's mapping
        // rather than through a small cache of copies: well over half its time. Only for this
        // read, since a disk error in a mapping ends the program instead of failing a read.
        connection_->run("PRAGMA mmap_size = 268435456");
        const auto unmap = qScopeGuard([&] { connection_->run("PRAGMA mmap_size = 0"); });
        SqliteQuery query = connection_->query(SqliteConnection::Sql::SubkeyTexts);
        query.bind(*id).bind(valueName);
        while (query.row()) {
            const auto data = query.blob(1);
            std::string text(reinterpret_cast<const char*>(data.data()), data.size());
            if (const auto zero = text.find('\0'); zero != std::string::npos)
                text.resize(zero);
            subkeys.push_back({std::string(query.text(0)), std::move(text)});
        }
    }
    connection_->leave();
    return subkeys;
}

void SqliteStore::setFailureReport(std::function<void(StoreTrouble)> report) {
    failureReport_ = std::move(report);
    connection_->setFailureReport(failureReport_);
}
