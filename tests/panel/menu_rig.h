#pragma once

#include "app/main_frame.h"
#include "buttons/button_state.h"
#include "cd/cd_control.h"
#include "core/player_state.h"
#include "panel/player_panel.h"
#include "support/panel_probe.h"
#include "support/player_builder.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

// One item of a popup as it was when the popup was shown; submenu items follow their
// submenu's entry with `depth` one more.
struct ShownItem {
    int depth = 0;
    int id = 0;   // 0: separator or submenu
    QString text; // empty: separator
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
};

// One showing of a popup: where, what, and the popup itself (null once it is destroyed).
struct ShownPopup {
    QPoint at;
    std::vector<ShownItem> items;
    QPointer<QMenu> menu;

    const ShownItem* item(int id) const {
        for (const ShownItem& i : items) {
            if (i.id == id)
                return &i;
        }
        return nullptr;
    }
};

inline void ReadItems(const QMenu& menu, int depth, std::vector<ShownItem>& out) {
    for (const QAction* action : menu.actions()) {
        ShownItem item;
        item.depth = depth;
        if (!action->isSeparator()) {
            item.text = action->text();
            item.id = action->menu() ? 0 : action->data().toInt();
        }
        item.enabled = action->isEnabled();
        item.checkable = action->isCheckable();
        item.checked = action->isChecked();
        out.push_back(item);
        if (const QMenu* sub = action->menu())
            ReadItems(*sub, depth + 1, out);
    }
}

inline QAction* FindAction(const QMenu& menu, int id) {
    for (QAction* action : menu.actions()) {
        if (const QMenu* sub = action->menu()) {
            if (QAction* found = FindAction(*sub, id))
                return found;
        } else if (!action->isSeparator() && action->data().toInt() == id) {
            return action;
        }
    }
    return nullptr;
}

// A shown player with its disc taken in, Stopped, whose popups are recorded instead of
// shown; `choose` is the id picked in the next popup (0: dismissed). The frame's tracks
// popup and the application's About box are cut off: the requests are counted instead.
struct MenuRig {
    explicit MenuRig(TestPlayerOptions options = Shown()) : player(std::move(options)) {
        player.detectDisc();
        SetButtonState(state(), ButtonState::Stopped);
        PanelProbe::Menus(panel()).Track = [this](QMenu& popup, QPoint at) -> QAction* {
            ShownPopup shown{at, {}, &popup};
            ReadItems(popup, 0, shown.items);
            popups.push_back(shown);
            const int id = choose;
            choose = 0;
            return id != 0 ? FindAction(popup, id) : nullptr;
        };
        QObject::disconnect(&panel(), &TWakoraDlgClient::TracksPopupRequested, &player.frame(),
                            nullptr);
        QObject::connect(&panel(), &TWakoraDlgClient::TracksPopupRequested,
                         [this] { ++tracksPopups; });
        QObject::disconnect(&player.frame(), &TSDIDecFrame::CommandUnhandled, &player.app(),
                            nullptr);
        QObject::connect(&player.frame(), &TSDIDecFrame::CommandUnhandled,
                         [this](int id) { unhandled.push_back(id); });
    }

    static TestPlayerOptions Shown() {
        TestPlayerOptions options;
        options.show = ShowCommand::Normal;
        return options;
    }
    static TestPlayerOptions WithoutMixer() {
        TestPlayerOptions options = Shown();
        options.mixer = [](FakeMixer& mixer) { mixer.devices = 0; };
        return options;
    }

    TWakoraDlgClient& panel() { return player.panel(); }
    TPlayerState& state() { return player.state(); }
    CDControl& device() { return player.device(); }

    TestPlayer player;
    std::vector<ShownPopup> popups;
    int choose = 0;
    int tracksPopups = 0;
    std::vector<int> unhandled;
};
