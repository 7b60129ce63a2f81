#include "platform/sqlite/user_store.h"

#include "platform/sqlite/sqlite_store.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

const QString kCaption = QStringLiteral("Spindlo");

// The program's AppConfigLocation, named here so that it does not depend on the application
// object's names being set first.
QString StoreDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Varnick/Spindlo");
}

} // namespace

std::unique_ptr<KeyValueStore> OpenUserStore(Prompter& prompter) {
    const QString directory = StoreDirectory();
    QDir().mkpath(directory);
    const QString path = directory + QStringLiteral("/store.db");

    std::string movedAside;
    auto store = SqliteStore::open(QFile::encodeName(path).toStdString(), &movedAside);
    if (!movedAside.empty())
        prompter.showMessage(
            QStringLiteral("Your settings and disc records could not be read from %1. The "
                           "damaged file has been kept as %2, and Spindlo has started with "
                           "a new, empty store.")
                .arg(QDir::toNativeSeparators(path),
                     QDir::toNativeSeparators(QFile::decodeName(movedAside.c_str()))),
            kCaption, PromptIcon::Warning);
    if (store)
        return store;

    prompter.showMessage(
        QStringLiteral("Spindlo cannot open or create its store %1. Settings and disc records "
                       "will work until the program ends, but they will not be saved.")
            .arg(QDir::toNativeSeparators(path)),
        kCaption, PromptIcon::Warning);
    return SqliteStore::open(":memory:");
}
