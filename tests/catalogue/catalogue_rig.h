#pragma once

#include "catalogue/disc_catalogue.h"
#include "catalogue/disc_record.h"
#include "catalogue/store_port.h"
#include "cd/cd_control.h"
#include "cd/virtual_drive.h"
#include "core/player_state.h"
#include "platform/sqlite/sqlite_store.h"
#include "recording_store.h"
#include "support/scripted_prompter.h"
#include "support/virtual_time.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

// A disc of `tracks` audio tracks of `seconds` each (the length tells discs of one track
// count apart), track 1 at 00:02:00; optionally with a data track first.
inline DiscToc AudioDisc(int tracks, int seconds = 180, bool firstTrackAudio = true) {
    DiscToc toc;
    for (int i = 0; i < tracks; ++i) {
        toc.tracks.push_back({i * seconds * kFramesPerSecond, i != 0 || firstTrackAudio});
    }
    toc.leadOutLba = tracks * seconds * kFramesPerSecond;
    return toc;
}

// The catalogue on the real SQLite store in a temporary file, over a CD device object on the
// virtual drive in virtual time, with the user's data directory in a temporary directory.
// The Wine prefix points into that directory too, so no test reads the user's own files.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        state.ProgramDir = QFile::encodeName(dir_.filePath("data")).toStdString() + '/';
        qputenv("WINEPREFIX", QFile::encodeName(dir_.filePath("wine")));
        qunsetenv("SPINDLO_IMPORT_DIR");
        realStore = SqliteStore::open(QFile::encodeName(dir_.filePath("store.db")).toStdString());
        ASSERT_TRUE(realStore);
        store.emplace(*realStore);
    }

    void TearDown() override {
        qunsetenv("WINEPREFIX");
        qunsetenv("SPINDLO_IMPORT_DIR");
    }

    // Puts the disc into the drive and builds the device object and the catalogue, then takes
    // the disc in as the disc watch does, which loads its record. store->writes then holds
    // exactly what that load wrote.
    CDControl& insert(std::optional<DiscToc> disc) {
        catalogue.reset();
        cd.reset();
        drive.emplace(time, std::move(disc));
        cd.emplace(*drive, state, time, prompter, nullptr);
        catalogue.emplace(*store, *cd, state);
        cd->setDiscRecordLoader(&*catalogue);
        if (cd->DeviceOpen) {
            state.DoorClosed = 1;
            cd->GetDeviceInfo();
        }
        store->writes.clear();
        cd->LoadDiscRecord();
        return *cd;
    }

    std::string identity() { return cd->GetInfo(0); }
    std::string recordKey() { return DiscRecord::KeyPath(identity()); }

    // A value of the current disc's record with all its bytes, or none when it is missing.
    std::optional<std::string> raw(std::string_view name) {
        auto key = realStore->openKey(recordKey());
        if (!key)
            return std::nullopt;
        const auto size = key->valueSize(name);
        if (!size)
            return std::nullopt;
        std::string bytes(*size, '\0');
        if (!key->readValue(name, bytes.data(), bytes.size()))
            return std::nullopt;
        return bytes;
    }
    std::optional<std::string> text(std::string_view name) {
        auto key = realStore->openKey(recordKey());
        return key ? ReadText(*key, name) : std::nullopt;
    }
    void setText(std::string_view name, std::string_view value) {
        auto key = realStore->createKey(recordKey());
        ASSERT_TRUE(key);
        ASSERT_TRUE(WriteText(*key, name, value));
    }
    void setRaw(std::string_view name, StoreValueType type, std::string_view bytes) {
        auto key = realStore->createKey(recordKey());
        ASSERT_TRUE(key);
        ASSERT_TRUE(key->writeValue(name, type, bytes.data(), bytes.size()));
    }

    QString dataPath(const QString& name) const {
        return QDir(QString::fromStdString(state.ProgramDir)).filePath(name);
    }
    QString titlesPath() const { return dataPath("titles.zqd"); }
    std::string titlesBytes() const {
        QFile file(titlesPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    void writeFile(const QString& path, std::string_view bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    QTemporaryDir dir_;
    VirtualTime time;
    std::optional<VirtualDrive> drive;
    TPlayerState state;
    ScriptedPrompter prompter;
    std::unique_ptr<SqliteStore> realStore;
    std::optional<RecordingStore> store;
    std::optional<CDControl> cd;
    std::optional<DiscCatalogue> catalogue;
};
