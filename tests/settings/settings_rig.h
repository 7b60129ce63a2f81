/*
 * Wires real settings, device and auto-play objects round one shared player state, so that a test
 * can change the state or the stored values and watch the effect on the others. The constructor
 * only prepares the drive; SetUp opens the store, then builds the device and the auto-play
 * registration, and last the settings store, which is handed all of them. Tests reach the stored
 * data directly through value and store, past the settings code under test.
 */
#pragma once

#include "catalogue/store_port.h"
#include "cd/cd_control.h"
#include "cd/virtual_drive.h"
#include "core/player_state.h"
#include "platform/sqlite/sqlite_store.h"
#include "platform/xdg/xdg_disc_handler_registry.h"
#include "platform/xdg/xdg_sandbox.h"
#include "settings/auto_play_registration.h"
#include "settings/settings_store.h"
#include "support/scripted_prompter.h"
#include "support/virtual_time.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The settings store of one run on a store file of its own, the demo disc in the virtual
// drive, and the desktop's handler registry in the process's XDG directories. The hooks
// record their calls.
class SettingsRig : public ::testing::Test {
protected:
    using Bytes = std::vector<unsigned char>;

    // time_ is declared before drive_, so it is already constructed when the drive receives it.
    SettingsRig() : drive_(time_, VirtualDrive::DemoDisc()) {}

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so tests can use the pointers
        // built below without checking them.
        ASSERT_TRUE(dir_.isValid());
        store_ = SqliteStore::open(Local(dir_.filePath("store.db")));
        ASSERT_TRUE(store_);
        // The space in the directory name makes the quoting of the path in a command line matter.
        executable_ = Local(dir_.path() + "/Spindlo App/zavivozo");
        WriteProgram(QFile::decodeName(executable_.c_str()));
        device_ = std::make_unique<CDControl>(drive_, state_, time_, prompter_, nullptr);
        autoPlay_ = std::make_unique<AutoPlayRegistration>(state_, registry_, executable_);
        settings_ = std::make_unique<SettingsStore>(
            *store_, state_, *device_, *autoPlay_,
            SettingsStore::Hooks{[this] { calls_.push_back("ImportTitles"); },
                                 [this] { calls_.push_back("ShowDiscTitle"); },
                                 [this] { calls_.push_back("SetTopmost"); }});
    }

    // The bytes of a value, none when it or its key is missing.
    std::optional<Bytes> value(std::string_view key, std::string_view name) {
        auto opened = store_->openKey(key);
        if (!opened)
            return std::nullopt;
        const auto size = opened->valueSize(name);
        if (!size)
            return std::nullopt;
        Bytes bytes(*size);
        // A value of zero length skips the read and comes back as an empty vector, which keeps it
        // distinct from a missing one.
        if (*size > 0 && !opened->readValue(name, bytes.data(), bytes.size()))
            return std::nullopt;
        return bytes;
    }

    // A failed assertion here leaves only this helper; the calling test is marked failed but runs
    // on.
    void store(std::string_view key, std::string_view name, const Bytes& bytes,
               StoreValueType type = StoreValueType::Binary) {
        auto opened = store_->createKey(key);
        ASSERT_TRUE(opened);
        ASSERT_TRUE(opened->writeValue(name, type, bytes.data(), bytes.size()));
        opened->close();
    }

    // Depends on the disc in the drive and needs device_, so it can be called only once SetUp has
    // run.
    std::string recordKey() { return "Software\\Varnick\\Spindlo\\" + device_->GetInfo(); }

    static constexpr std::string_view kSettings = SettingsStore::kKeyPath;

    // Members are destroyed in reverse order, so the store goes before the temporary directory
    // that holds its file.
    QTemporaryDir dir_;
    std::unique_ptr<SqliteStore> store_;
    std::string executable_;
    VirtualTime time_;
    VirtualDrive drive_;
    ScriptedPrompter prompter_;
    TPlayerState state_;
    std::unique_ptr<CDControl> device_;
    XdgDiscHandlerRegistry registry_;
    std::unique_ptr<AutoPlayRegistration> autoPlay_;
    std::unique_ptr<SettingsStore> settings_;
    std::vector<std::string> calls_;
};
