#pragma once

#include <QString>

class TWakoraDlgClient;

// The panel as a screen reader meets it. Its drawn display is one element whose text is the
// display's reading, with the three play-mode indicators inside it as check boxes; the
// buttons speak for themselves (buttons/draw_button_accessible.h). Nothing here draws, and
// while no assistive technology listens nothing here runs. GUI thread only.

// What the display shows, in words: "Track 3, 1:24 of 4:10, continuous" in the digit mode,
// "Track 3, title: Blue Moon" in the title mode, or the display's message without a disc.
QString DisplayReading(const TWakoraDlgClient& panel);

// To be called after the display's digits, title or indicators were drawn: a new track, a
// new title or another disc is announced as a change of the display's name, a mode switched
// as a change of its indicator's check state. The running time is read on request only, so a
// screen reader is not made to speak every second.
void NoteDisplayChange(TWakoraDlgClient& panel);

// Makes Qt's accessibility ask this file for the panel, and the buttons' file for the
// buttons; safe to call more than once.
void InstallPanelAccessibility();
