// Entry points of the panel's parts that are not built yet. Each is called from the panel's
// construction, set-up or event glue; each does nothing. A part that is built defines its
// functions in its own file in panel/ and removes them from here.

#include "panel/wakora_dlg_client.h"

// Display (display_renderer.cpp).
void TWakoraDlgClient::PaintDisplay() {}
void TWakoraDlgClient::DrawVolumeBar() {}
void TWakoraDlgClient::RefreshDisplay(bool, const std::array<int, 10>*) {}
int TWakoraDlgClient::DigitValue(int) {
    return 0;
}
void TWakoraDlgClient::BuildTrackTable() {}
void TWakoraDlgClient::RedrawIndicators() {}
void TWakoraDlgClient::DrawIndicators(QPainter&) {}
void TWakoraDlgClient::DrawProgressBar(float) {}
float TWakoraDlgClient::TrackFraction() {
    return 0;
}
void TWakoraDlgClient::ShowDragPosition(float) {}
void TWakoraDlgClient::DrawTrackText(int, const std::array<int, 4>&) {}
void TWakoraDlgClient::ClearTrackText() {}
void TWakoraDlgClient::ClearTitleArea() {}
void TWakoraDlgClient::ShowTitle() {}
void TWakoraDlgClient::ScrollTitleStep() {}
void TWakoraDlgClient::SetDisplayText(int) {}
void TWakoraDlgClient::ShowDiscTitle() {}

// Pointer on the display (display_pointer.cpp).
void TWakoraDlgClient::EvLButtonDown(QPoint) {}
void TWakoraDlgClient::EvMouseMove(QPoint) {}
void TWakoraDlgClient::EvLButtonUp(QPoint) {}

// Disc records (disc_title.cpp).
void TWakoraDlgClient::EvTitlesChanged() {}

// Alarm (alarm_link.cpp).
void TWakoraDlgClient::DisarmAlarm() {}

// Display font file (display_font_link.cpp).
bool TWakoraDlgClient::ReadDisplayFont() {
    return false;
}

// Help (help_link.cpp).
void TWakoraDlgClient::QuitHelp() {}

// Dialogs the commands open: preferences, play list editor, alarm, display font.
void TWakoraDlgClient::OpenPreferences() {}
void TWakoraDlgClient::OpenPlayListEditor() {}
void TWakoraDlgClient::SetupAlarm() {}
void TWakoraDlgClient::ToggleAlarm() {}
void TWakoraDlgClient::CmFont() {}
