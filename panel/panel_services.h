#pragma once

#include <functional>

struct TPlayerState;
class CDControl;
class TimeService;
class Prompter;
class KeyValueStore;
class DiscCatalogue;
class MixerPort;
class HelpPort;
class DesktopNotifier;

// What the panel is built on. Everything is owned by the application (or by a test) and
// outlives the panel.
struct PanelServices {
    TPlayerState& state;
    CDControl& device;
    TimeService& time;
    Prompter& prompter;
    KeyValueStore& store;
    // The sound system's mixer behind the volume bar.
    MixerPort& mixer;
    DiscCatalogue* catalogue = nullptr;
    // The settings save of the close query; empty means there is nothing to save to.
    std::function<void()> saveSettings;
    // The settings load of the disc wait, on each audio disc taken in; empty: nothing to load.
    std::function<void()> loadSettings = {};
    // The help engine; null: no help is shown.
    HelpPort* help = nullptr;
    // Desktop notifications (a missed alarm and the like); null: the title line alone tells.
    DesktopNotifier* notifier = nullptr;
};
