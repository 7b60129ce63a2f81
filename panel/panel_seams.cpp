// Entry points of the panel's parts that are not built yet. Each is called from the panel's
// construction, set-up or event glue; each does nothing. A part that is built defines its
// functions in its own file in panel/ and removes them from here.

#include "panel/wakora_dlg_client.h"

// Alarm (alarm_link.cpp).
void TWakoraDlgClient::DisarmAlarm() {}

// Display font file (display_font_link.cpp).
bool TWakoraDlgClient::ReadDisplayFont() {
    return false;
}

// Help (help_link.cpp).
void TWakoraDlgClient::QuitHelp() {}

// Dialogs the commands open: preferences, alarm, display font.
void TWakoraDlgClient::OpenPreferences() {}
void TWakoraDlgClient::SetupAlarm() {}
void TWakoraDlgClient::ToggleAlarm() {}
void TWakoraDlgClient::CmFont() {}
