#pragma once

#include <QStringList>

#include <optional>

// How the start asks the window to be shown.
enum class ShowCommand {
    Normal,
    Maximized,
    MinimizedNoActivate, // --minimized
    Hidden,              // --hidden
};

// The player shows a fixed-size window normally unless the start asked for it hidden or
// minimised without activation.
ShowCommand NormaliseShowCommand(ShowCommand command);
