// The panel's command menu and fly-by hints: the menu loaded and shown, the hints made,
// registered for the display's areas and the buttons, and switched after FlyByHints.
// GUI thread only.

#include "panel/player_panel.h"

#include "core/command_ids.h"
#include "core/player_state.h"
#include "panel/command_menu.h"
#include "panel/fly_by_hints.h"

#include <QMenu>

namespace {

struct ButtonHint {
    int control;
    int stringId;
};

// In the order they are registered.
constexpr ButtonHint kButtonHints[] = {
    {ControlId::Stop, 32048},         {ControlId::Play, 32049},
    {ControlId::Pause, 32050},        {ControlId::Eject, 32051},
    {ControlId::SkipBack, 32052},     {ControlId::SeekBack, 32053},
    {ControlId::SeekAhead, 32054},    {ControlId::SkipAhead, 32055},
    {ControlId::TrackOne, 32032},     {ControlId::TrackOne + 1, 32033},
    {ControlId::TrackOne + 2, 32034}, {ControlId::TrackOne + 3, 32035},
    {ControlId::TrackOne + 4, 32036}, {ControlId::TrackOne + 5, 32037},
    {ControlId::TrackOne + 6, 32038}, {ControlId::TrackOne + 7, 32039},
    {ControlId::TrackOne + 8, 32040}, {ControlId::TrackZero, 32041},
    {ControlId::Power, 32056},        {ControlId::Edit, 32057},
    {ControlId::Minimize, 32058},     {ControlId::Menu, 32059},
};

} // namespace

void TWakoraDlgClient::LoadCommandMenu() {
    Menus_.CommandMenu = CommandMenuResource();
}

void TWakoraDlgClient::ShowCommandMenu(QPoint globalPoint) {
    if (Menus_.CommandMenu.empty())
        return;
    const int chosen = ChooseFromPopup(
        Menus_.Track, BuildCommandMenu(Menus_.CommandMenu, State, CDDevice, this), globalPoint);
    // The popup is gone before its command runs. "&About" travels on to the application.
    if (chosen != 0)
        Command(chosen);
}

void TWakoraDlgClient::CreateHints() {
    Hints_.Create();
}

void TWakoraDlgClient::RegisterHints() {
    Hints_.AddArea(Layout_.ContinuousRect(), 32060);
    Hints_.AddArea(Layout_.IntroRect(), 32061);
    Hints_.AddArea(Layout_.RandomRect(), 32062);
    Hints_.AddArea(Layout_.ProgressRect(), 32066);
    if (Volume_.HasVolumeControl)
        RegisterVolumeHint();
    for (const ButtonHint& hint : kButtonHints)
        Hints_.AddButton(Buttons_.byId(hint.control), hint.stringId);
}

void TWakoraDlgClient::RegisterVolumeHint() {
    // A volume bar that goes later in the run takes its hint along.
    Hints_.AddArea(Layout_.VolumeRect(), 32067, &Volume_.HasVolumeControl);
}

void TWakoraDlgClient::DestroyHints() {
    Hints_.Destroy();
}

void TWakoraDlgClient::ActivateHints() {
    Hints_.Activate(State.FlyByHints != 0);
}
