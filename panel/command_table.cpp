#include "panel/command_table.h"

#include "core/command_ids.h"
#include "panel/player_panel.h"

#include <array>

namespace {

using Panel = TWakoraDlgClient;

template <int Digit> void TrackDigit(Panel& panel) {
    panel.CmTrackDigit(Digit);
}

constexpr uint8_t TPlayerState::*kNoGate = nullptr;

// clang-format off
constexpr std::array kCommands{
    PanelCommand{ControlId::Stop,      MenuId::Stop,             &TPlayerState::StopEnabled,      [](Panel& p) { p.CmStop(); }},
    PanelCommand{ControlId::Play,      MenuId::Play,             &TPlayerState::PlayEnabled,      [](Panel& p) { p.CmPlay(); }},
    PanelCommand{ControlId::Pause,     MenuId::Pause,            &TPlayerState::PauseEnabled,     [](Panel& p) { p.CmPause(); }},
    PanelCommand{ControlId::Eject,     MenuId::Eject,            &TPlayerState::EjectEnabled,     [](Panel& p) { p.CmEject(); }},
    PanelCommand{ControlId::SkipBack,  MenuId::BeginningOfTrack, &TPlayerState::SkipBackEnabled,  [](Panel& p) { p.CmSkipBack(1); }},
    PanelCommand{MenuId::PreviousTrack, 0,                       &TPlayerState::SkipBackEnabled,  [](Panel& p) { p.CmSkipBack(2); }},
    // Seeking works by holding these two; a click does nothing more.
    PanelCommand{ControlId::SeekBack,  0,                        kNoGate,                         nullptr},
    PanelCommand{ControlId::SeekAhead, 0,                        kNoGate,                         nullptr},
    PanelCommand{ControlId::SkipAhead, MenuId::NextTrack,        &TPlayerState::SkipAheadEnabled, [](Panel& p) { p.CmSkipAhead(); }},
    PanelCommand{ControlId::TrackOne,     0, &TPlayerState::TracksEnabled, &TrackDigit<1>},
    PanelCommand{ControlId::TrackOne + 1, 0, &TPlayerState::TracksEnabled, &TrackDigit<2>},
    PanelCommand{ControlId::TrackOne + 2, 0, &TPlayerState::TracksEnabled, &TrackDigit<3>},
    PanelCommand{ControlId::TrackOne + 3, 0, &TPlayerState::TracksEnabled, &TrackDigit<4>},
    PanelCommand{ControlId::TrackOne + 4, 0, &TPlayerState::TracksEnabled, &TrackDigit<5>},
    PanelCommand{ControlId::TrackOne + 5, 0, &TPlayerState::TracksEnabled, &TrackDigit<6>},
    PanelCommand{ControlId::TrackOne + 6, 0, &TPlayerState::TracksEnabled, &TrackDigit<7>},
    PanelCommand{ControlId::TrackOne + 7, 0, &TPlayerState::TracksEnabled, &TrackDigit<8>},
    PanelCommand{ControlId::TrackOne + 8, 0, &TPlayerState::TracksEnabled, &TrackDigit<9>},
    PanelCommand{ControlId::TrackZero,    0, &TPlayerState::TracksEnabled, &TrackDigit<0>},
    PanelCommand{ControlId::Power,     MenuId::Exit,             kNoGate,                         [](Panel& p) { p.CmExit(); }},
    PanelCommand{ControlId::Edit,      MenuId::EditPlaylist,     &TPlayerState::EditEnabled,      [](Panel& p) { p.CmEditPlayList(); }},
    PanelCommand{ControlId::Minimize,  MenuId::Minimize,         kNoGate,                         [](Panel& p) { p.CmMinimize(); }},
    PanelCommand{ControlId::Menu,      0,                        kNoGate,                         [](Panel& p) { p.CmMenuButton(); }},
    PanelCommand{MenuId::ContinuousPlay,    0, kNoGate, [](Panel& p) { p.CmToggleContinuous(); }},
    PanelCommand{MenuId::IntroPlay,         0, kNoGate, [](Panel& p) { p.CmToggleIntro(); }},
    PanelCommand{MenuId::RandomOrder,       0, kNoGate, [](Panel& p) { p.CmToggleRandom(); }},
    PanelCommand{MenuId::Switch,            0, kNoGate, [](Panel& p) { p.CmToggleSwitch(); }},
    PanelCommand{MenuId::DisplayTrackTimes, 0, kNoGate, [](Panel& p) { p.ToggleDisplay(); }},
    PanelCommand{MenuId::SystemMixer,       0, kNoGate, [](Panel& p) { p.CmSystemMixer(); }},
    PanelCommand{MenuId::Preferences,       0, kNoGate, [](Panel& p) { p.CmPreferences(); }},
    PanelCommand{MenuId::Help,              0, kNoGate, [](Panel& p) { p.CmHelp(); }},
    PanelCommand{MenuId::SetupAlarm,        0, kNoGate, [](Panel& p) { p.SetupAlarm(); }},
    PanelCommand{MenuId::AlarmOn,           0, kNoGate, [](Panel& p) { p.ToggleAlarm(); }},
    PanelCommand{MenuId::Font,              0, kNoGate, [](Panel& p) { p.CmFont(); }},
    PanelCommand{MenuId::WhatsThis,         0, kNoGate, [](Panel& p) { p.CmWhatsThis(); }},
    // Esc never closes the panel.
    PanelCommand{ControlId::Cancel,         0, kNoGate, nullptr},
};
// clang-format on

} // namespace

const PanelCommand* FindPanelCommand(int id) {
    if (id == 0)
        return nullptr;
    for (const PanelCommand& command : kCommands) {
        if (command.id == id || command.menuId == id)
            return &command;
    }
    return nullptr;
}
