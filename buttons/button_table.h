#pragma once

#include "core/player_state.h"

#include <cstdint>
#include <span>

// Which seek report a button gives.
enum class SeekRole { None, Back, Ahead };

// One row of the button table: everything that tells one panel button from another. The
// family's 22 classes differed only in these values, so each is a row here instead of a
// subclass; className keeps the family's name, paired with its control exactly.
struct ButtonRow {
    const char* field;     // the panel's name for it
    const char* className; // its name in the button family
    int id;                // control identifier (core/command_ids.h)
    const char* text;      // not drawn: gives the Alt mnemonic
    int kind;
    // The flag that makes it usable and lets a press show: null means always.
    uint8_t TPlayerState::*flag;
    int trackNumber; // number buttons: usable only with at least this many tracks; else 0
    bool wideFrame;
    SeekRole seek;
};

// The 22 buttons in the panel's construction order.
std::span<const ButtonRow, 22> ButtonTable();
// The row of a control identifier, or null.
const ButtonRow* FindButtonRow(int controlId);
