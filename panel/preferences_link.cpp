// The Preferences command's dialog. GUI thread only.

#include "panel/player_panel.h"
#include "settings/options.h"

void TWakoraDlgClient::OpenPreferences() {
    // The panel's timers go on while it is open.
    TOptions dialog(State, Help, this);
    dialog.exec();
}
