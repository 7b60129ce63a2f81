#pragma once

#include <functional>
#include <string_view>

struct TPlayerState;
class KeyValueStore;
class CDControl;
class AutoPlayRegistration;

// The user's options, the two lengths and the alarm setting of TPlayerState, kept as eighteen
// binary values under one key of the store: a flag is one byte, a number four bytes, least
// significant first. Loading is tied to the disc: the panel loads each time it takes in an
// audio disc, which also does that disc's first-contact step. GUI thread only.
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

    // Reads the settings (writing the first-run defaults when the key is new), checks the
    // disc-insert handler, does the current disc's first-contact step, shows its title and
    // applies AlwaysOnTop.
    void LoadSettings();
    // Writes the eighteen values and a pending handler change. Until the first load of the
    // run has opened the settings, a save is skipped: what memory holds then was never read
    // from the store and must not replace it.
    void SaveSettings();

    bool loaded() const { return loaded_; }

private:
    void applyAutoloadChange();
    void firstContact();

    KeyValueStore& store_;
    TPlayerState& state_;
    CDControl& device_;
    AutoPlayRegistration& autoPlay_;
    Hooks hooks_;
    bool loaded_ = false;
};
