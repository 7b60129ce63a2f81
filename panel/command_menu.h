#pragma once

#include <QPoint>

#include <functional>
#include <memory>
#include <span>

class CDControl;
class QAction;
class QMenu;
class QWidget;
struct TPlayerState;

// One entry of a menu resource: a command (id and text), a separator (no text) or a
// submenu (text and items; id 0).
struct MenuItem {
    int id = 0;
    const char* text = nullptr;
    std::span<const MenuItem> items = {};
};

// Menu 400, the command menu of the Menu button, the frame's "Main Menu" items and the right
// mouse button.
std::span<const MenuItem> CommandMenuResource();

// A fresh popup of `menu` and its submenus, each command item carrying its id as data; then
// greyed and checked after the player state of the moment. `parent` owns it.
std::unique_ptr<QMenu> BuildCommandMenu(std::span<const MenuItem> menu, const TPlayerState& state,
                                        const CDControl& device, QWidget* parent);

// The small popup of the right mouse button over a help region: "What's this?" alone.
std::unique_ptr<QMenu> BuildWhatsThisMenu(QWidget* parent);

// Shows a popup with its top-left corner at a screen point and waits for the choice; the
// chosen item, or null when the popup was dismissed.
using PopupTracker = std::function<QAction*(QMenu& popup, QPoint globalPoint)>;
QAction* ExecPopup(QMenu& popup, QPoint globalPoint);

// Shows `popup` by `track` and destroys it; the id of the chosen item, 0 for none (also when
// the popup's owner went while it was open).
int ChooseFromPopup(const PopupTracker& track, std::unique_ptr<QMenu> popup, QPoint globalPoint);

// The panel's menus: the command menu it was given at set-up, and how a popup is shown
// (tests put a tracker that chooses in place of the user).
struct PanelMenus {
    std::span<const MenuItem> CommandMenu; // empty until set-up
    PopupTracker Track = ExecPopup;
};
