#include "platform/sqlite/user_store.h"

#include "core/private_files.h"
#include "platform/sqlite/sqlite_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kCaption = QStringLiteral("Spindlo");

// The program's AppConfigLocation, named here so that it does not depend on the application
// object's names being set first.
QString StoreDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Varnick/Spindlo");
}

// Why the store is not used, as the end of a sentence.
QString Reason(StoreTrouble trouble) {
    switch (trouble) {
    case StoreTrouble::None:
    case StoreTrouble::CannotOpen:
        break;
    case StoreTrouble::Damaged:
        return QStringLiteral("it is damaged and could not be set aside");
    case StoreTrouble::Locked:
        return QStringLiteral("another program is using it");
    case StoreTrouble::Symlink:
        return QStringLiteral("it is a symbolic link, which Spindlo does not follow");
    case StoreTrouble::NoPermission:
        return QStringLiteral("you do not have permission to change it");
    case StoreTrouble::ReadOnly:
        return QStringLiteral("it is on a disk that cannot be written");
    case StoreTrouble::DiskFull:
        return QStringLiteral("the disk is full");
    case StoreTrouble::IoError:
        return QStringLiteral("the disk reported an input/output error");
    }
    return QStringLiteral("it can neither be opened nor created");
}

void TellMovedAside(Prompter& prompter, const QString& shownPath, const std::string& aside,
                    bool savedMeanwhile) {
    QString text = QStringLiteral("Your settings and disc records could not be read from %1. The "
                                  "damaged file has been kept as %2, and Spindlo has started "
                                  "with a new, empty store.")
                       .arg(shownPath, QDir::toNativeSeparators(QFile::decodeName(aside.c_str())));
    if (savedMeanwhile)
        text += QStringLiteral(" What Spindlo saved since it started is in the damaged file too.");
    prompter.showMessage(text, kCaption, PromptIcon::Warning);
}

// What became of the file at `path`, as a sentence or nothing; `copied` when the run goes on
// with what it holds.
QString WhatBecameOf(const QString& path, bool copied) {
    const QFileInfo file(path);
    if (!file.exists() && !file.isSymLink())
        return {};
    return copied ? QStringLiteral(" The file has been left as it is, and Spindlo goes on with "
                                   "what it holds.")
                  : QStringLiteral(" The file has been left as it is.");
}

void TellNotSaved(Prompter& prompter, const QString& shownPath, StoreTrouble trouble,
                  const QString& kept) {
    prompter.showMessage(
        QStringLiteral("Spindlo cannot use its store %1: %2.%3 Changes to settings and disc "
                       "records will work until the program ends, but they will not be saved.")
            .arg(shownPath, Reason(trouble), kept),
        kCaption, PromptIcon::Warning);
}

} // namespace

std::unique_ptr<KeyValueStore> OpenUserStore(Prompter& prompter) {
    const QString directory = StoreDirectory();
    MakePrivateDirectory(directory);
    const QString path = directory + QStringLiteral("/store.db");
    const QString shownPath = QDir::toNativeSeparators(path);

    std::string movedAside;
    StoreTrouble trouble = StoreTrouble::None;
    auto store = SqliteStore::open(QFile::encodeName(path).toStdString(), &movedAside, &trouble);
    if (!movedAside.empty())
        TellMovedAside(prompter, shownPath, movedAside, false);
    if (store) {
        store->setFailureReport([&prompter, shownPath](StoreTrouble why) {
            prompter.showMessage(
                QStringLiteral("Spindlo could not save your settings and disc records in %1: "
                               "%2. The change is lost; later changes are saved again once "
                               "the store can be written.")
                    .arg(shownPath, Reason(why)),
                kCaption, PromptIcon::Warning);
        });
        // Found by the check after an unclean close, while the program already runs.
        store->setDamageReport([&prompter, path, shownPath](const SqliteStore::Damage& damage) {
            if (!damage.movedAsideTo.empty())
                TellMovedAside(prompter, shownPath, damage.movedAsideTo, damage.savedMeanwhile);
            if (damage.trouble != StoreTrouble::None)
                TellNotSaved(prompter, shownPath, damage.trouble, WhatBecameOf(path, false));
        });
        return store;
    }

    // What the file holds is still the user's for this run where it can be read; a link is
    // not followed, a damaged file is not worth reading, and a lock that kept the store out
    // keeps readers out too (a second wait would only hold up the start).
    const bool readable = trouble != StoreTrouble::Symlink && trouble != StoreTrouble::Damaged &&
                          trouble != StoreTrouble::CannotOpen && trouble != StoreTrouble::Locked;
    store = readable ? SqliteStore::copyIntoMemory(QFile::encodeName(path).toStdString()) : nullptr;
    TellNotSaved(prompter, shownPath, trouble, WhatBecameOf(path, store != nullptr));
    if (store)
        return store;
    return SqliteStore::open(":memory:");
}
