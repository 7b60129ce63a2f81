// Entry points of the panel's parts that are not built yet. Each is called from the panel's
// construction, set-up or event glue; each does nothing. A part that is built defines its
// functions in its own file in panel/ and removes them from here.

#include "panel/wakora_dlg_client.h"

// Alarm (alarm_link.cpp).
void TWakoraDlgClient::DisarmAlarm() {}

// Dialogs the commands open: alarm.
void TWakoraDlgClient::SetupAlarm() {}
void TWakoraDlgClient::ToggleAlarm() {}
