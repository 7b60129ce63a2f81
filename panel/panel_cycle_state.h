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

// The timer cycle's own state, held by the panel as one member.
struct PanelCycleState {
    // The panel's set-up starts by waiting for a disc.
    CycleState State = CycleState::WaitingForDisc;
};
