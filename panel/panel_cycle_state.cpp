/*
 * Moves the panel's timer cycle from state to state and counts polls towards the automatic display
 * switch.
 */
#include "panel/panel_cycle_state.h"

void PanelCycleState::Enter(CycleState next) {
    State_ = next;
    PollRunning_ = next == CycleState::Polling ? 1 : 0;
}

bool PanelCycleState::CountSwitch(int32_t switchLength) {
    if (SwitchCounter_ < switchLength) {
        ++SwitchCounter_;
        return false;
    }
    SwitchCounter_ = 0;
    return true;
}
