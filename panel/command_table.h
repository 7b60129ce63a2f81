#pragma once

#include "core/player_state.h"

#include <cstdint>

class TWakoraDlgClient;

// One command of the panel: the ids that run it, the button-enable flag that gates it and its
// action. A button, a command-menu item and a message forwarded by the frame that mean the
// same thing share one row, so they run the same code behind the same gate.
struct PanelCommand {
    int id;     // a button, or the only id
    int menuId; // the command menu's item for the same action; 0 when there is none
    // Must be 1 for the command to run; null: never gated.
    uint8_t TPlayerState::*gate;
    // Null: the id is the panel's and does nothing (the seek buttons, Esc).
    void (*action)(TWakoraDlgClient& panel);
};

// The row that `id` runs, or null when the id is not the panel's (it travels on to the frame).
const PanelCommand* FindPanelCommand(int id);
