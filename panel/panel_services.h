#pragma once

#include <functional>

struct TPlayerState;
class CDControl;
class TimeService;
class Prompter;
class KeyValueStore;

// What the panel is built on. Everything is owned by the application (or by a test) and
// outlives the panel.
struct PanelServices {
    TPlayerState& state;
    CDControl& device;
    TimeService& time;
    Prompter& prompter;
    KeyValueStore& store;
    // The settings save of the close query; empty means there is nothing to save to.
    std::function<void()> saveSettings;
};
