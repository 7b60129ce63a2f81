// The panel's timer cycle: the ticks that follow the drive (disc wait, poll, restore wait),
// the digit tick and the idle steps. The seek ticks are in seek_by_buttons.cpp, the alarm
// tick and the stop check in alarm_link.cpp.
// GUI thread only: every tick runs from the event loop, and none of them waits.

#include "panel/player_panel.h"

#include "buttons/button_state.h"
#include "catalogue/disc_catalogue.h"
#include "cd/cd_control.h"
#include "core/command_ids.h"
#include "core/player_state.h"

#include <QLabel>

#include <array>
#include <chrono>
#include <cstdint>
#include <initializer_list>

using std::chrono::milliseconds;

namespace {

constexpr int32_t kModeOpen = static_cast<int32_t>(DriveMode::Open);

struct CycleTimer {
    CycleState state;
    int id;
    milliseconds period;
};

// Which timer runs in which state.
constexpr std::array<CycleTimer, 5> kCycleTimers = {{
    {CycleState::WaitingForDisc, PanelTimer::Disc, milliseconds{1000}},
    {CycleState::Polling, PanelTimer::Poll, milliseconds{1000}},
    {CycleState::Minimised, PanelTimer::Iconic, milliseconds{1000}},
    {CycleState::Seeking, PanelTimer::Seek, milliseconds{125}},
    {CycleState::WaitingForAlarm, PanelTimer::Alarm, milliseconds{1000}},
}};

constexpr milliseconds kScrollStep{70};
constexpr milliseconds kBlinkStep{200};

void Repaint(std::initializer_list<TDrawButton*> buttons) {
    for (TDrawButton* button : buttons)
        button->update();
}

void RepaintAll(const TPanelButtons& buttons) {
    for (TDrawButton* button : buttons.all())
        button->update();
}

} // namespace

void TWakoraDlgClient::EnterCycleState(CycleState next) {
    // All five are stopped, not only the old state's: one of them may have been started
    // outside the cycle, and the cycle must come out of any change with exactly one running.
    for (const CycleTimer& timer : kCycleTimers)
        Time.killTimer(*this, timer.id);
    for (const CycleTimer& timer : kCycleTimers)
        if (timer.state == next)
            Time.startTimer(*this, timer.id, timer.period);
    // A seek cut short (by Eject or the alarm) must not hand its position to the next one.
    if (next != CycleState::Seeking)
        Seek_.BecomeIdle();
    Cycle_.Enter(next);
}

void TWakoraDlgClient::EvTimer(int id) {
    switch (id) {
    case PanelTimer::Digit:
        DigitTick();
        break;
    case PanelTimer::Poll:
        PollTick();
        break;
    case PanelTimer::Disc:
        DiscTick();
        break;
    case PanelTimer::Seek:
        SeekTick();
        break;
    case PanelTimer::Iconic:
        IconicTick();
        break;
    case PanelTimer::Alarm:
        AlarmTick();
        break;
    case PanelTimer::TitleScroll:
    case PanelTimer::ProgressBlink:
        IdleStep(id);
        break;
    default:
        break;
    }
    // A tick may have started a title scrolling or a number entry.
    UpdateIdleSteps();
    for (const CycleTimer& timer : kCycleTimers)
        if (timer.id == id) {
            emit CycleTicked();
            break;
        }
}

void TWakoraDlgClient::DiscTick() {
    // The one place that reopens a closed device by itself (paints never do).
    if (!CDDevice.DeviceOpen)
        CDDevice.GetTrackCount();
    // The door check.
    int32_t status = -1;
    if (CDDevice.DeviceOpen) {
        status = CDDevice.GetStatus();
        if (status == kModeOpen) {
            CDDevice.OpenCD();
            status = CDDevice.GetStatus();
        }
    }
    // A status query that fails closes the device.
    const bool usable = CDDevice.DeviceOpen && status != kModeOpen;
    if (usable) {
        State.DoorClosed = 1;
        CDDevice.GetDeviceInfo();
    }

    if (CDDevice.DeviceOpen) {
        if (usable && CDDevice.IsAudio) {
            TakeInDisc();
        } else if (!CDDevice.IsAudio && !Cycle_.NoDiscShown()) {
            Cycle_.NoDiscWasShown();
            SetButtonState(State, ButtonState::NoDisc);
            RepaintAll(Buttons_);
            SetDisplayText(DiscCatalogue::NoAudioCdText);
        }
    } else if (Cycle_.DeviceBusyPending()) {
        // Shown again after the next paint, which sets the flag again.
        Cycle_.DeviceBusyShown();
        SetButtonState(State, ButtonState::NoDisc);
        RepaintAll(Buttons_);
        SetDisplayText(DiscCatalogue::CdInUseText);
    }
}

void TWakoraDlgClient::TakeInDisc() {
    CDDevice.LoadDiscRecord();
    // Also the disc's first contact, its title line and AlwaysOnTop.
    if (LoadSettings)
        LoadSettings();
    // The news of a missed alarm outlasts the disc's title line, which the load just set.
    if (!Alarm.missedNotice.isEmpty()) {
        TitleStatic->setText(Alarm.missedNotice);
        Alarm.missedNotice.clear();
    }
    if (Title_.TitleScrolling())
        Title_.StopScrolling();
    EnterCycleState(CycleState::Polling);
    ActivateHints();
    Cycle_.ForgetNoDisc();
    State.DoorClosed = 1;

    SetButtonState(State, ButtonState::Stopped);
    RepaintAll(Buttons_);

    CDDevice.GetTrackCount();
    BuildTrackTable();
    Invalidate(Layout_.DisplayRect());

    const bool alarmStart = State.AlarmStartPending != 0;
    if (!(State.PlayOnStart && Cycle_.FirstDisc()) && !alarmStart)
        return;
    if (alarmStart) {
        // No track chosen (0) plays track 1, as a disc too short for the chosen one does.
        int32_t track = State.AlarmTrackNumber;
        if (track < 1 || CDDevice.GetNumTracks() < track)
            track = 1;
        CDDevice.PlayTrack(track, kAlarmFadeIn);
        SetButtonState(State, ButtonState::Playing);
        Repaint({Buttons_.StopButton, Buttons_.PlayButton, Buttons_.PauseButton});
    } else {
        // A disc the drive is already playing (or holds paused) goes on from its track; on a
        // disc that has not played the drive stands on track 1, and the order's first entry
        // plays first.
        const int32_t mode = CDDevice.GetStatus();
        if (mode == static_cast<int32_t>(DriveMode::Playing) ||
            mode == static_cast<int32_t>(DriveMode::Paused))
            CDDevice.SeekOrderTo(static_cast<uint8_t>(CDDevice.GetCurrentTrack()));
        Command(ControlId::Play);
    }
    Cycle_.FirstDiscTaken();
    State.AlarmStartPending = 0;
    State.AlarmOn = 0;
}

void TWakoraDlgClient::PollTick() {
    if (!Cycle_.PollRunning())
        return;

    CheckStopTime();

    // A device that closed itself (its status could not be read) has lost the disc as much
    // as an open door: the disc wait shows it and takes the disc in again once it is back.
    const int32_t status = CDDevice.GetStatus();
    if (!CDDevice.DeviceOpen || status == kModeOpen || !CDDevice.IsAudio) {
        Cycle_.MarkDiscChanged();
        State.DoorClosed = 0;
        SetButtonState(State, ButtonState::NoDisc);
        RepaintAll(Buttons_);
        EnterCycleState(CycleState::WaitingForDisc);
        Cycle_.ForgetNoDisc();
        return;
    }

    if (Cycle_.DiscChanged()) {
        BuildTrackTable();
        CDDevice.LoadDiscRecord();
        Cycle_.DiscTakenIn();
    }
    if (!Title_.TitleScrollOn())
        RefreshDisplay(false);
    FollowVolume();
    if (State.Switch && Cycle_.CountSwitch(State.SwitchLength))
        Command(MenuId::DisplayTrackTimes);
    if (State.PlayEnded) {
        SetButtonState(State, ButtonState::Stopped);
        Repaint({Buttons_.StopButton, Buttons_.PlayButton, Buttons_.PauseButton});
        State.PlayEnded = 0;
    }
    // Nothing is polled while the window is minimised; the device goes on with the order.
    if (window()->isMinimized()) {
        if (Title_.TitleScrolling())
            Title_.StopScrolling();
        EnterCycleState(CycleState::Minimised);
    }
}

void TWakoraDlgClient::FollowVolume() {
    // Another program may have moved the level; a read takes in the mixer's change notices.
    if (!Volume_.HasVolumeControl)
        return;
    const int before = Volume_.VolumeLevel;
    Volume_.FindSpeakerLine();
    if (Volume_.HasVolumeControl && Volume_.VolumeLevel != before)
        DrawVolumeBar();
}

void TWakoraDlgClient::IconicTick() {
    if (!window()->isMinimized())
        EnterCycleState(CycleState::Polling);
}

void TWakoraDlgClient::DigitTick() {
    Time.killTimer(*this, PanelTimer::Digit);
    DigitTimeout();
    Entry_.EndWait();
}

void TWakoraDlgClient::UpdateIdleSteps() {
    const bool idle = !State.AlarmOn;
    const auto keep = [this](int id, bool wanted, milliseconds period) {
        const bool running = Time.isTimerRunning(*this, id);
        if (wanted && !running)
            Time.startTimer(*this, id, period);
        else if (!wanted && running)
            Time.killTimer(*this, id);
    };
    keep(PanelTimer::TitleScroll, idle && Title_.TitleScrollOn(), kScrollStep);
    keep(PanelTimer::ProgressBlink, idle && Entry_.DigitBlink(), kBlinkStep);
}

void TWakoraDlgClient::IdleStep(int id) {
    // UpdateIdleSteps, right after, stops a step whose flag has gone.
    if (State.AlarmOn)
        return;
    if (id == PanelTimer::TitleScroll && Title_.TitleScrollOn())
        ScrollTitleStep();
    else if (id == PanelTimer::ProgressBlink && Entry_.DigitBlink())
        DrawProgressBar(2.0f);
}
