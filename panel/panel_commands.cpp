// The panel's commands: what each asks of the drive, how it moves the buttons, which timers it
// starts or stops and what it redraws. Command() reaches them through the table of
// command_table.cpp, which holds their gates.

#include "panel/player_panel.h"

#include "buttons/button_state.h"
#include "cd/cd_control.h"
#include "core/player_state.h"
#include "core/prompter.h"
#include "help/help_port.h"
#include "panel/command_table.h"

#include <chrono>
#include <initializer_list>
#include <optional>

namespace {

constexpr std::chrono::milliseconds kDigitWait{2500};

void RepaintAllButtons(TWakoraDlgClient& panel) {
    for (TDrawButton* button : panel.Buttons().all())
        button->update();
}

void RepaintTransport(TWakoraDlgClient& panel) {
    TPanelButtons& buttons = panel.Buttons();
    for (TDrawButton* button : {buttons.StopButton, buttons.PlayButton, buttons.PauseButton})
        button->update();
}

// Whether `digit` (1 … 9) begins a two-digit number: the disc has a track of two digits that
// starts with it. The count query reopens a closed device; digits 4 … 9, which matter only on
// discs of 40 tracks or more, ask it of an open device only, so that they play nothing there
// as before.
bool BeginsNumber(CDControl& device, int digit) {
    if (digit < 1 || (digit > 3 && !device.DeviceOpen))
        return false;
    return device.GetNumTracks() >= 10 * digit;
}

} // namespace

bool TWakoraDlgClient::DispatchCommand(int id) {
    const PanelCommand* command = FindPanelCommand(id);
    if (command == nullptr)
        return false;
    // A closed gate ends the command silently, whichever way it came.
    if (command->gate != nullptr && State.*command->gate == 0)
        return true;
    if (command->action != nullptr)
        command->action(*this);
    return true;
}

// A number the disc lacks is dropped: the drive would refuse it, and the buttons would show a
// play that never began while the order's cursor jumped to its last track.
void TWakoraDlgClient::PlayChosenTrack(int track) {
    Entry_.StopBlink();
    if (!CDDevice.DeviceOpen || track < 1 || track > CDDevice.GetNumTracks())
        return;
    // The buttons follow what the user sees: after the order has run out the device still
    // counts as playing.
    ShowNewPlay();
    CDDevice.PlayTrack(track);
    if (State.IntroPlay) {
        State.IntroPlay = 0;
        Model_.MarkIndicatorDirty(DisplayModel::Indicator::Intro);
        RedrawIndicators();
    }
}

void TWakoraDlgClient::TakeDigit(int digit) {
    if (const std::optional<int> number = Entry_.EnterDigit(digit)) {
        PlayChosenTrack(*number);
        Entry_.Clear();
        Time.killTimer(*this, PanelTimer::Digit);
    }
}

void TWakoraDlgClient::CmStop() {
    WaitCursor wait(Prompts);
    SetButtonState(State, ButtonState::Stopped);
    CDDevice.Stop();
    RepaintAllButtons(*this);
    CDDevice.Paused = 0;
}

void TWakoraDlgClient::CmPlay() {
    {
        WaitCursor wait(Prompts);
        SetButtonState(State, ButtonState::Playing);
        CDDevice.Play();
        RepaintTransport(*this);
    }
    if (State.MinimizeOnPlay)
        window()->showMinimized();
}

void TWakoraDlgClient::CmPause() {
    WaitCursor wait(Prompts);
    CDDevice.PauseResume();
    SetButtonState(State, CDDevice.Paused ? ButtonState::Paused : ButtonState::Playing);
    RepaintAllButtons(*this);
}

void TWakoraDlgClient::CmEject() {
    WaitCursor wait(Prompts);
    CDDevice.Eject();
    // From here the disc wait follows the door, also when Eject came from the tray while the
    // window was minimised. An armed alarm keeps waiting: its tick starts the disc wait.
    if (CurrentCycleState() != CycleState::WaitingForAlarm)
        EnterCycleState(CycleState::WaitingForDisc);
    Cycle_.MarkDiscChanged();
    // A door that closed leaves the buttons until the disc wait finds the disc.
    if (!State.DoorClosed)
        SetButtonState(State, ButtonState::DoorOpen);
    RepaintAllButtons(*this);
}

void TWakoraDlgClient::CmSkipBack(int presses) {
    WaitCursor wait(Prompts);
    // A second press inside the device's window goes to the previous entry.
    for (int press = 0; press < presses; ++press)
        CDDevice.PreviousTrack();
    // A device that still counts a play after its order ran out plays again under the
    // Stopped buttons that the poll had set.
    if (CDDevice.Playing)
        ShowNewPlay();
}

void TWakoraDlgClient::CmSkipAhead() {
    WaitCursor wait(Prompts);
    CDDevice.NextTrack();
    if (CDDevice.Playing)
        ShowNewPlay();
}

void TWakoraDlgClient::CmTrackDigit(int digit) {
    WaitCursor wait(Prompts);
    if (Entry_.SecondDigitPending()) {
        TakeDigit(digit);
        Entry_.EndWait();
    } else if (BeginsNumber(CDDevice, digit)) {
        TakeDigit(digit);
        Entry_.AwaitSecondDigit();
        Time.startTimer(*this, PanelTimer::Digit, kDigitWait);
        UpdateIdleSteps();
    } else {
        PlayChosenTrack(digit == 0 ? 10 : digit);
    }
    RefreshDisplay(false);
}

void TWakoraDlgClient::DigitTimeout() {
    WaitCursor wait(Prompts);
    Time.killTimer(*this, PanelTimer::Digit);
    Entry_.StopBlink();
    PlayChosenTrack(Entry_.DigitAccumulator());
    Entry_.Clear();
}

void TWakoraDlgClient::CmExit() {
    window()->close();
}

void TWakoraDlgClient::CmMinimize() {
    window()->showMinimized();
}

void TWakoraDlgClient::CmMenuButton() {
    const TDrawButton* button = Buttons().MenuButton;
    ShowCommandMenu(button->mapToGlobal(QPoint(button->width(), button->height())));
}

void TWakoraDlgClient::CmEditPlayList() {
    OpenPlayListEditor();
}

void TWakoraDlgClient::CmToggleContinuous() {
    State.ContPlay = !State.ContPlay;
    Model_.MarkIndicatorDirty(DisplayModel::Indicator::Continuous);
    RedrawIndicators();
}

void TWakoraDlgClient::CmToggleIntro() {
    State.IntroPlay = !State.IntroPlay;
    Model_.MarkIndicatorDirty(DisplayModel::Indicator::Intro);
    RedrawIndicators();
    // The entry at the cursor plays in the new mode, also from Stopped or Paused, as long as
    // there is a disc to play (Play or Pause usable).
    if (!State.PlayEnabled && !State.PauseEnabled)
        return;
    WaitCursor wait(Prompts);
    CDDevice.Play();
    ShowNewPlay();
}

void TWakoraDlgClient::CmToggleRandom() {
    State.RandPlay = !State.RandPlay;
    Model_.MarkIndicatorDirty(DisplayModel::Indicator::Random);
    RedrawIndicators();
}

void TWakoraDlgClient::CmToggleSwitch() {
    if (State.Switch) {
        State.Switch = 0;
        Invalidate(Layout_.DisplayRect());
    } else {
        State.Switch = 1;
    }
}

void TWakoraDlgClient::ToggleDisplay() {
    ClearTitleArea();
    if (State.Display) {
        State.Display = 0;
        Model_.MarkTitleDirty();
        SetDisplayText(0);
    } else {
        State.Display = 1;
        Model_.RequestFullRedraw();
        Title_.StopScrolling();
        RefreshDisplay(false);
    }
}

void TWakoraDlgClient::CmSystemMixer() {
    emit VolumeControlRequested();
}

void TWakoraDlgClient::CmPreferences() {
    OpenPreferences();
    // Whatever the dialog returned.
    SetTopmost();
    if (SaveSettings)
        SaveSettings();
    ActivateHints();
}

void TWakoraDlgClient::CmHelp() {
    if (Help != nullptr)
        Help->showContents(this);
    HelpUsed_ = 1;
}

void TWakoraDlgClient::ShowNewPlay() {
    const bool wasPaused = CDDevice.Paused != 0;
    if (!State.PlayEnabled && !wasPaused)
        return;
    // A pause left standing would make the next Pause "resume" the new play.
    CDDevice.Paused = 0;
    SetButtonState(State, ButtonState::Playing);
    // From Paused the skip, seek and number buttons come back too.
    if (wasPaused)
        RepaintAllButtons(*this);
    else
        RepaintTransport(*this);
}
