// The right mouse button on the panel: "What's this?" over the display's help regions, the
// frame's tracks popup anywhere else; and the context help of the region clicked.

#include "panel/player_panel.h"

#include "help/help_port.h"
#include "panel/command_menu.h"
#include "panel/help_link.h"

#include <QAbstractButton>
#include <QMenu>

namespace {

struct HelpRegion {
    const QRect& (DisplayLayout::*area)() const;
    int context;
    bool onlyWithVolume; // the volume bar is a region only while there is one
};

// In the order CmWhatsThis tests them; the first that holds the point gives the context.
constexpr HelpRegion kHelpRegions[] = {
    {&DisplayLayout::ContinuousRect, 252, false}, {&DisplayLayout::IntroRect, 251, false},
    {&DisplayLayout::RandomRect, 253, false},     {&DisplayLayout::VolumeRect, 265, true},
    {&DisplayLayout::ProgressRect, 254, false},
};

constexpr int kProgressContext = 254;

const HelpRegion* RegionAt(const TWakoraDlgClient& panel, QPoint point) {
    for (const HelpRegion& region : kHelpRegions) {
        if (region.onlyWithVolume && !panel.Volume().HasVolumeControl)
            continue;
        if ((panel.Layout().*region.area)().contains(point))
            return &region;
    }
    return nullptr;
}

} // namespace

std::vector<int> DisplayHelpContexts() {
    std::vector<int> contexts;
    for (const HelpRegion& region : kHelpRegions)
        contexts.push_back(region.context);
    return contexts;
}

void TWakoraDlgClient::EvRButtonDown(QPoint point) {
    // A press on a button reaches the panel only because the button leaves it; it is the
    // button's own (its pop-up help), not the panel's.
    if (qobject_cast<const QAbstractButton*>(childAt(point)) != nullptr)
        return;
    RightClickPoint_ = point;
    if (RegionAt(*this, point) == nullptr) {
        emit TracksPopupRequested();
        return;
    }
    const int chosen = ChooseFromPopup(Menus_.Track, BuildWhatsThisMenu(this), mapToGlobal(point));
    if (chosen != 0)
        Command(chosen);
}

void TWakoraDlgClient::CmWhatsThis() {
    HelpUsed_ = 1;
    const HelpRegion* region = RegionAt(*this, RightClickPoint_);
    const int context = region != nullptr ? region->context : kProgressContext;
    if (Help != nullptr)
        Help->showPopup(this, context);
}
