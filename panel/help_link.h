#pragma once

#include "help/help_port.h"

#include <span>
#include <vector>

// The pop-up help of the panel's buttons: each control's help context.
std::span<const ControlHelp> PanelHelpTable();

// The help contexts of the display's regions ("What's this?" on the indicators, the volume
// bar and the progress bar), in the order they are tested.
std::vector<int> DisplayHelpContexts();
