#pragma once

#include "app/show_command.h"
#include "core/player_state.h"

#include <QObject>

#include <functional>
#include <memory>

class CDControl;
class DiscCatalogue;
class DrivePort;
class DesktopNotifier;
class HelpPort;
class KeyValueStore;
class MixerPort;
class Prompter;
class TimeService;
class TSDIDecFrame;

// What the player runs on. Owned by whoever builds the player (main, or a test) and kept
// until the player has gone.
struct PlayerPorts {
    TimeService& time;
    Prompter& prompter;
    KeyValueStore& store;
    DrivePort& drive;
    MixerPort& mixer;
    // Saves the settings of `state`; empty: there is no settings store.
    std::function<void(TPlayerState& state)> saveSettings;
    // Loads the settings into `state` as the panel takes in an audio disc; empty: there is no
    // settings store.
    std::function<void(TPlayerState& state)> loadSettings = {};
    // The help engine; null: no help is shown.
    HelpPort* help = nullptr;
    // Desktop notifications; null: none are sent.
    DesktopNotifier* notifier = nullptr;
    // Reads the stored settings into `state` once at start-up, before the window shows;
    // empty: there is no settings store.
    std::function<void(TPlayerState& state)> readSettings = {};
};

// The application object: owns the shared player state, the one CD device object, the disc
// catalogue and the main frame, and handles the commands that reach it past the frame
// (About). GUI thread only.
class TWakoraApp final : public QObject {
    Q_OBJECT
public:
    // Opens the CD device at once (as its construction does).
    explicit TWakoraApp(const PlayerPorts& ports);
    ~TWakoraApp() override;

    // Builds the main frame (and with it the panel), reads the settings into it and shows it
    // as `show` asks.
    void InitMainWindow(ShowCommand show);
    // InitMainWindow, then the event loop; its result.
    int Run(ShowCommand show);

    void Command(int id);
    void CmAbout();

    TPlayerState& State() { return State_; }
    CDControl& Device() { return *CDDevice; }
    DiscCatalogue& Catalogue() { return *Catalogue_; }
    TSDIDecFrame* Frame() { return Frame_.get(); }

private:
    PlayerPorts Ports;
    TPlayerState State_;
    std::unique_ptr<CDControl> CDDevice;
    std::unique_ptr<DiscCatalogue> Catalogue_;
    std::unique_ptr<TSDIDecFrame> Frame_;
};
