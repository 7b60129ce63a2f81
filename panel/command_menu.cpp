// The command menu: menu 400 as data, a fresh popup of it for every opening, greyed and
// checked after the player state of that moment.

#include "panel/command_menu.h"

#include "cd/cd_control.h"
#include "core/command_ids.h"
#include "core/player_state.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <vector>

namespace {

// Its text is null, which is how AddItems() recognises a separator.
constexpr MenuItem kSeparator{};

constexpr MenuItem kOptions[] = {
    {MenuId::Switch, "S&witch"},
    {MenuId::DisplayTrackTimes, "&Display Track Times"},
    {MenuId::ContinuousPlay, "&Continuous Play"},
    {MenuId::IntroPlay, "&Intro Play"},
    {MenuId::RandomOrder, "Ra&ndom Order"},
};

constexpr MenuItem kPlayback[] = {
    {MenuId::Play, "&Play "},
    {MenuId::Stop, "&Stop "},
    {MenuId::Pause, "Pa&use "},
    {MenuId::Eject, "&Eject "},
    {MenuId::NextTrack, "&Next Track "},
    {MenuId::PreviousTrack, "Pre&vious Track "},
    {MenuId::BeginningOfTrack, "&Beginning of Track"},
};

// Entries with id 0 open a submenu and are never returned as a choice. A command must not use 0,
// because ChooseFromPopup() returns 0 for "nothing chosen".
constexpr MenuItem kMenu400[] = {
    {MenuId::Help, "&Help      F1"},
    {MenuId::About, "&About"},
    kSeparator,
    {MenuId::Font, "&Font"},
    {MenuId::SetupAlarm, "Se&tup Alarm"},
    {MenuId::AlarmOn, "A&larm On"},
    kSeparator,
    {MenuId::Preferences, "Pre&ferences"},
    {0, "&Options", kOptions},
    kSeparator,
    {0, "Play&back", kPlayback},
    {MenuId::Minimize, "&Minimize"},
    {MenuId::EditPlaylist, "E&dit Playlist"},
    kSeparator,
    {MenuId::SystemMixer, "&System Mixer"},
    kSeparator,
    kSeparator,
    {MenuId::Exit, "E&xit               Alt+F4"},
};

// What else an item needs, beside its flag, to be usable.
enum Needs : unsigned {
    kFlagOnly = 0,
    kOpenDevice = 1,
    // Includes the demand of kOpenDevice: Usable() checks the device for both and the door only
    // for this one.
    kOpenDeviceClosedDoor = 2,
};

// The flag and the need must both be met. Eject with EjectEnabled set is still greyed while the
// device is not open, but an open door does not grey it.
struct Greying {
    int id;
    uint8_t TPlayerState::*flag; // null: no flag of its own
    Needs needs;
};

// Items not named here are always usable.
constexpr Greying kGreying[] = {
    {MenuId::Stop, &TPlayerState::StopEnabled, kFlagOnly},
    {MenuId::Play, &TPlayerState::PlayEnabled, kFlagOnly},
    {MenuId::Pause, &TPlayerState::PauseEnabled, kFlagOnly},
    {MenuId::Eject, &TPlayerState::EjectEnabled, kOpenDevice},
    {MenuId::BeginningOfTrack, &TPlayerState::SkipBackEnabled, kFlagOnly},
    {MenuId::PreviousTrack, &TPlayerState::SkipBackEnabled, kFlagOnly},
    {MenuId::NextTrack, &TPlayerState::SkipAheadEnabled, kFlagOnly},
    {MenuId::EditPlaylist, &TPlayerState::EditEnabled, kOpenDeviceClosedDoor},
    {MenuId::ContinuousPlay, nullptr, kOpenDeviceClosedDoor},
    {MenuId::IntroPlay, nullptr, kOpenDeviceClosedDoor},
    {MenuId::RandomOrder, nullptr, kOpenDeviceClosedDoor},
    {MenuId::Switch, nullptr, kOpenDeviceClosedDoor},
    {MenuId::DisplayTrackTimes, nullptr, kOpenDeviceClosedDoor},
    {MenuId::Preferences, nullptr, kOpenDeviceClosedDoor},
    {MenuId::SetupAlarm, nullptr, kOpenDeviceClosedDoor},
    {MenuId::AlarmOn, nullptr, kOpenDeviceClosedDoor},
};

// Separate from greying: an item such as AlarmOn is in both tables and can be checked and greyed
// at once.
struct CheckMark {
    int id;
    uint8_t TPlayerState::*flag;
};

constexpr CheckMark kCheckMarks[] = {
    {MenuId::ContinuousPlay, &TPlayerState::ContPlay},
    {MenuId::IntroPlay, &TPlayerState::IntroPlay},
    {MenuId::RandomOrder, &TPlayerState::RandPlay},
    {MenuId::DisplayTrackTimes, &TPlayerState::Display},
    {MenuId::Switch, &TPlayerState::Switch},
    {MenuId::AlarmOn, &TPlayerState::AlarmOn},
};

// Walks submenus recursively but collects their commands into one flat list, so the caller can
// find an item by id at whatever depth it stands. Separators and submenu titles are not collected.
void AddItems(QMenu& menu, std::span<const MenuItem> items, std::vector<QAction*>& commands) {
    for (const MenuItem& item : items) {
        if (item.text == nullptr) {
            menu.addSeparator();
        } else if (!item.items.empty()) {
            AddItems(*menu.addMenu(QString::fromUtf8(item.text)), item.items, commands);
        } else {
            QAction* action = menu.addAction(QString::fromUtf8(item.text));
            // The id stored here is the only link back to the command: greying, check marks and
            // the final choice all read it.
            action->setData(item.id);
            commands.push_back(action);
        }
    }
}

bool Usable(const Greying& rule, const TPlayerState& state, const CDControl& device) {
    if (rule.flag != nullptr && state.*rule.flag == 0)
        return false;
    if (rule.needs != kFlagOnly && !device.DeviceOpen)
        return false;
    // The device has been dealt with by now, so only the door is left to ask about, and only for
    // rules that need it closed.
    return rule.needs != kOpenDeviceClosedDoor || state.DoorClosed;
}

} // namespace

std::span<const MenuItem> CommandMenuResource() {
    return kMenu400;
}

// Applies both tables to whatever `menu` holds: a table id that is absent from it has no effect,
// and an item in neither table stays enabled and without a mark.
std::unique_ptr<QMenu> BuildCommandMenu(std::span<const MenuItem> menu, const TPlayerState& state,
                                        const CDControl& device, QWidget* parent) {
    // With a parent given, the popup has two owners, the pointer and the parent; ChooseFromPopup()
    // deals with the parent going first.
    auto popup = std::make_unique<QMenu>(parent);
    // The resource's two separators in a row are both shown.
    popup->setSeparatorsCollapsible(false);
    std::vector<QAction*> commands;
    AddItems(*popup, menu, commands);

    const auto forId = [&commands](int id, auto&& change) {
        for (QAction* action : commands) {
            if (action->data().toInt() == id)
                change(*action);
        }
    };
    // Only disabling is needed, as a new action starts enabled.
    for (const Greying& rule : kGreying) {
        if (!Usable(rule, state, device))
            forId(rule.id, [](QAction& action) { action.setEnabled(false); });
    }
    for (const CheckMark& mark : kCheckMarks) {
        const bool checked = state.*mark.flag != 0;
        forId(mark.id, [checked](QAction& action) {
            // Done for unset flags too, so that the item is a check item in either state;
            // setChecked() needs it first.
            action.setCheckable(true);
            action.setChecked(checked);
        });
    }
    return popup;
}

std::unique_ptr<QMenu> BuildWhatsThisMenu(QWidget* parent) {
    auto popup = std::make_unique<QMenu>(parent);
    popup->addAction(QStringLiteral("What's this?"))->setData(MenuId::WhatsThis);
    return popup;
}

// Blocks in an event loop of its own until the popup closes, and gives null when it is dismissed.
// Other events run meanwhile, so the popup's parent may be destroyed before this returns.
QAction* ExecPopup(QMenu& popup, QPoint globalPoint) {
    return popup.exec(globalPoint);
}

// Takes ownership of the popup and returns the chosen command's id, or 0. `track` does the
// showing, so a caller can supply something other than ExecPopup().
int ChooseFromPopup(const PopupTracker& track, std::unique_ptr<QMenu> popup, QPoint globalPoint) {
    // Becomes null by itself when the menu is destroyed, which the unique_ptr cannot notice;
    // without release() below, the menu would be deleted twice.
    const QPointer<QMenu> alive(popup.get());
    const QAction* chosen = track(*popup, globalPoint);
    if (!alive) {
        // Its owner went while it was open, and took it along.
        (void)popup.release();
        return 0;
    }
    // The action belongs to the popup, so its id is read out before the popup is destroyed on
    // return.
    return chosen != nullptr ? chosen->data().toInt() : 0;
}
