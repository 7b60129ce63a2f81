#pragma once

#include "panel/player_panel.h"

// Reaches the panel's parts where a test sets up a state in one step that the panel's
// operations reach only through a longer way round.
struct PanelProbe {
    static PanelCycleState& Cycle(TWakoraDlgClient& panel) { return panel.Cycle_; }
    static DisplayLayout& Layout(TWakoraDlgClient& panel) { return panel.Layout_; }
    static DisplayModel& Model(TWakoraDlgClient& panel) { return panel.Model_; }
    static DigitEntry& Entry(TWakoraDlgClient& panel) { return panel.Entry_; }
    static PointerDrags& Drags(TWakoraDlgClient& panel) { return panel.Drags_; }
    static ScrollingTitle& Title(TWakoraDlgClient& panel) { return panel.Title_; }
    static VolumeControl& Volume(TWakoraDlgClient& panel) { return panel.Volume_; }
    static QImage& BackBuffer(TWakoraDlgClient& panel) { return panel.BackBuffer_; }
    // Shows what a test drew into the back buffer, as every drawing of the panel's is shown.
    static void ShowArea(TWakoraDlgClient& panel, const QRect& area) { panel.ShowArea(area); }
    static DisplayVariables& DisplayRecord(TWakoraDlgClient& panel) { return panel.DisplayVars_; }
    static QPoint& RightClickPoint(TWakoraDlgClient& panel) { return panel.RightClickPoint_; }
    static PanelMenus& Menus(TWakoraDlgClient& panel) { return panel.Menus_; }
};
