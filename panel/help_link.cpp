// The panel's ways into help besides its commands: F1, the pop-up help of a right click on a
// button, and the end of the panel's use of help.

#include "panel/help_link.h"

#include "core/command_ids.h"
#include "panel/player_panel.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QShortcut>

namespace {

namespace Id = ControlId;

constexpr ControlHelp kPanelHelp[] = {
    {Id::Edit, 246},         {Id::Minimize, 247},     {Id::Menu, 248},
    {Id::Power, 249},        {Id::Stop, 241},         {Id::Play, 240},
    {Id::Pause, 242},        {Id::Eject, 243},        {Id::SkipBack, 244},
    {Id::SeekBack, 245},     {Id::SeekAhead, 245},    {Id::SkipAhead, 244},
    {Id::TrackOne, 244},     {Id::TrackOne + 1, 244}, {Id::TrackOne + 2, 244},
    {Id::TrackOne + 3, 244}, {Id::TrackOne + 4, 244}, {Id::TrackOne + 5, 244},
    {Id::TrackOne + 6, 244}, {Id::TrackOne + 7, 244}, {Id::TrackOne + 8, 244},
    {Id::TrackZero, 244},
};

} // namespace

std::span<const ControlHelp> PanelHelpTable() {
    return kPanelHelp;
}

void TWakoraDlgClient::CreateHelpKeys() {
    // A shortcut of the whole window: F1 works whichever button has the focus.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, [this] { Command(MenuId::Help); });
}

bool TWakoraDlgClient::EvContextMenu(const QContextMenuEvent& event) {
    // The display's right click is the press's (EvRButtonDown); a button's is its pop-up help.
    const auto* button = qobject_cast<const TDrawButton*>(childAt(event.pos()));
    if (button == nullptr)
        return false;
    HelpUsed_ = 1;
    if (Help != nullptr)
        Help->showControlHelp(this, button->controlId(), kPanelHelp, true);
    return true;
}

void TWakoraDlgClient::QuitHelp() {
    if (Help != nullptr)
        Help->quit(this);
}
