#pragma once

#include <functional>
#include <string_view>

struct TPlayerState;
class KeyValueStore;
class CDControl;
class AutoPlayRegistration;

// The user's options, the two lengths and the alarm setting of TPlayerState, kept as eighteen
// binary values under one key of the store: a flag is one byte, a number four bytes, least
// significant first. They are read once at start-up, before the window shows, and again each
// time the panel takes in an audio disc, which also does that disc's first-contact step.
// GUI thread only.
class SettingsStore {
public:
    static constexpr std::string_view kKeyPath = "Software\\Varnick\\Spindlo\\Settings";

    // What a load calls on the rest of the player. An empty function is skipped.
    struct Hooks {
        // Imports the current disc's titles from other players' files (its first load only).
        std::function<void()> ImportTitles;
        // Refreshes the disc's title line and lists the disc in the titles file.
        std::function<void()> ShowDiscTitle;
        // Applies AlwaysOnTop to the main window.
        std::function<void()> SetTopmost;
    };

    SettingsStore(KeyValueStore& store, TPlayerState& state, CDControl& device,
                  AutoPlayRegistration& autoPlay, Hooks hooks);

    // Reads the settings into the player state, writing the first-run defaults when the key
    // is new, and checks the disc-insert handler. The start-up load.
    void ReadSettings();
    // ReadSettings, then the current disc's first-contact step, its title, and AlwaysOnTop.
    // The load of a disc taken in.
    void LoadSettings();
    // Writes the eighteen values and a pending handler change.
    void SaveSettings();

private:
    void applyAutoloadChange();
    void firstContact();

    KeyValueStore& store_;
    TPlayerState& state_;
    CDControl& device_;
    AutoPlayRegistration& autoPlay_;
    Hooks hooks_;
};
