#pragma once

#include "app/show_command.h"
#include "app/wakora_app.h"
#include "cd/disc_toc.h"
#include "cd/virtual_drive.h"
#include "support/fake_mixer.h"
#include "support/recording_help.h"
#include "support/recording_notifier.h"
#include "support/scripted_prompter.h"
#include "support/virtual_time.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class KeyValueStore;
class TSDIDecFrame;
class TWakoraDlgClient;
class CDControl;
class DiscHandlerRegistry;
class AutoPlayRegistration;
class SettingsStore;

// A whole player for a test: virtual time, the virtual drive, a scripted prompter, the
// SQLite store in a temporary file, the application object with its frame and panel. The
// window is built (and set up) but not shown unless the options say so.
//
//     TestPlayer player;                       // the demo disc in the drive
//     TestPlayerOptions options; options.disc = std::nullopt; TestPlayer empty(options);
struct TestPlayerOptions {
    std::optional<DiscToc> disc = VirtualDrive::DemoDisc();
    ShowCommand show = ShowCommand::Hidden;
    // Replaces the settings save, which is otherwise the settings store's on the test's store.
    std::function<void(TPlayerState&)> saveSettings;
    // Replaces the settings load of the disc wait, which is otherwise the settings store on
    // the test's store (with a disc-insert handler registry that records nothing).
    std::function<void(TPlayerState&)> loadSettings;
    // Replaces the start-up read, which is otherwise the settings store's (none when
    // loadSettings is replaced).
    std::function<void(TPlayerState&)> readSettings;
    // Builds the mixer before the panel opens it; without it the mixer has one stereo
    // speakers fader of 100 steps at half volume.
    std::function<void(FakeMixer&)> mixer;
    // The help engine in place of the recorder `TestPlayer::help`; it must outlive the player.
    HelpPort* helpEngine = nullptr;
};

class TestPlayer {
public:
    explicit TestPlayer(TestPlayerOptions options = {});
    ~TestPlayer();
    TestPlayer(const TestPlayer&) = delete;
    TestPlayer& operator=(const TestPlayer&) = delete;

    // Takes the disc in as the panel's disc wait does when it finds one: the device learns
    // that an audio disc is present and the disc's record is loaded.
    void detectDisc();

    TWakoraApp& app() { return *app_; }
    TSDIDecFrame& frame();
    TWakoraDlgClient& panel();
    CDControl& device() { return app_->Device(); }
    TPlayerState& state() { return app_->State(); }
    KeyValueStore& store() { return *store_; }
    // The settings store that the disc wait loads from (unless the options replace the load).
    SettingsStore& settings() { return *settings_; }

    VirtualTime time;
    ScriptedPrompter prompter;
    std::optional<VirtualDrive> drive;
    FakeMixer mixer;
    RecordingHelp help;
    RecordingNotifier notifier;

private:
    QTemporaryDir dir_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<DiscHandlerRegistry> discHandlers_;
    std::unique_ptr<AutoPlayRegistration> autoPlay_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<TWakoraApp> app_;
};
