#pragma once

#include <QString>

// The desktop's own volume control program: SPINDLO_MIXER when it is set, else a common
// desktop mixer. A program and its arguments, split as a shell would but run without one.
QString VolumeControlCommand();

// Starts the command beside the player, never waiting for it; false when it cannot be started.
bool StartVolumeControl(const QString& command);
