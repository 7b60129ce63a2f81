#pragma once

#include <cstdint>

// The states of the panel's timer cycle. In each exactly one of the five state timers runs
// (the table is kCycleTimers in timer_cycle.cpp); the digit timer and the idle steps run
// beside any of them.
enum class CycleState {
    WaitingForDisc,  // DiscTimer: until an audio disc is found
    Polling,         // PollTimer: following the loaded disc
    Minimised,       // IconicTimer: until the main window is restored
    Seeking,         // SeekTimer: while a seek button is held
    WaitingForAlarm, // AlarmTimer: until the alarm time
};

// The timer cycle's own state: its state, and what its ticks remember from one to the next.
// The panel's ticks drive it; the timers themselves are the TimeService's. GUI thread only.
class PanelCycleState {
public:
    // The panel's set-up starts by waiting for a disc.
    CycleState State() const { return State_; }
    // The poll runs only while the cycle is Polling.
    uint8_t PollRunning() const { return PollRunning_; }
    void Enter(CycleState next);

    // The disc may have changed: the next poll builds the track table and loads the record.
    uint8_t DiscChanged() const { return DiscChanged_; }
    void MarkDiscChanged() { DiscChanged_ = 1; }
    void DiscTakenIn() { DiscChanged_ = 0; }

    // No disc has been taken in yet in this run (the one PlayOnStart plays).
    uint8_t FirstDisc() const { return FirstDisc_; }
    void FirstDiscTaken() { FirstDisc_ = 0; }

    // The disc wait has shown "No audio CD" for the disc in the drive.
    uint8_t NoDiscShown() const { return NoDiscShown_; }
    void NoDiscWasShown() { NoDiscShown_ = 1; }
    void ForgetNoDisc() { NoDiscShown_ = 0; }

    // "CD in use" is to be shown by the disc wait; every paint asks for it again.
    uint8_t DeviceBusyPending() const { return DeviceBusyPending_; }
    void AskDeviceBusy() { DeviceBusyPending_ = 1; }
    void DeviceBusyShown() { DeviceBusyPending_ = 0; }

    // The automatic display switch: polls counted since the last switch.
    int32_t SwitchCounter() const { return SwitchCounter_; }
    // Counts one poll; true when the display is due to switch, which starts the count again.
    bool CountSwitch(int32_t switchLength);
    void RestartSwitch() { SwitchCounter_ = 0; }

private:
    CycleState State_ = CycleState::WaitingForDisc;
    uint8_t PollRunning_ = 0;
    uint8_t DiscChanged_ = 0;
    uint8_t FirstDisc_ = 1;
    uint8_t NoDiscShown_ = 0;
    uint8_t DeviceBusyPending_ = 1;
    int32_t SwitchCounter_ = 0;
};
