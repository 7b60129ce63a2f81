/*
 * Builds the remote control's menu and tray icon from one table of items. AddPlayerItems creates
 * whichever of the two is still absent, a chosen item passes its id to choose_, and a click on the
 * icon emits restoreRequested. UpdatePlayerItems reads the enable flags from the shared player
 * state, both after adding and each time the menu is about to open.
 */
#include "app/remote_control.h"

#include "core/command_ids.h"
#include "core/player_state.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

// The last field is the flag that enables the item. Previous Track and Beginning of Track share
// SkipBackEnabled, so they are always enabled or greyed together.
constexpr RemoteMenuItem kItems[] = {
    {0, nullptr, nullptr},
    {RemoteItem::Stop, "Stop", &TPlayerState::StopEnabled},
    {RemoteItem::Play, "Play", &TPlayerState::PlayEnabled},
    {RemoteItem::Pause, "Pause", &TPlayerState::PauseEnabled},
    {RemoteItem::Eject, "Eject", &TPlayerState::EjectEnabled},
    {RemoteItem::NextTrack, "Next Track", &TPlayerState::SkipAheadEnabled},
    {RemoteItem::PreviousTrack, "Previous Track", &TPlayerState::SkipBackEnabled},
    {RemoteItem::BeginningOfTrack, "Beginnning of Track", &TPlayerState::SkipBackEnabled},
    {RemoteItem::Tracks, "Tracks", &TPlayerState::StopEnabled},
    {0, nullptr, nullptr},
    {RemoteItem::SystemMixer, "System Mixer", nullptr},
    {RemoteItem::MainMenu, "Main Menu", nullptr},
};

} // namespace

std::span<const RemoteMenuItem, 12> RemoteItems() {
    return kItems;
}

RemoteControl::RemoteControl(const TPlayerState& state, std::function<QIcon()> icon,
                             std::function<void(int)> choose)
    : state_(state), icon_(std::move(icon)), choose_(std::move(choose)) {}

// Defined here because the header only forward-declares QMenu and QSystemTrayIcon, and unique_ptr
// needs the full types to delete them.
RemoteControl::~RemoteControl() = default;

void RemoteControl::AddPlayerItems() {
    if (!menu_) {
        menu_ = std::make_unique<QMenu>();
        for (const RemoteMenuItem& item : RemoteItems()) {
            if (item.id == 0) {
                menu_->addSeparator();
                continue;
            }
            QAction* action = menu_->addAction(QString::fromLatin1(item.text));
            action->setData(item.id);
            connect(action, &QAction::triggered, this, [this, id = item.id] { choose_(id); });
        }
        // The flags may have changed since the items were added.
        connect(menu_.get(), &QMenu::aboutToShow, this, &RemoteControl::UpdatePlayerItems);
    }
    // Checked apart from the menu, so a later call can still add the icon if no tray was available
    // the first time.
    if (!tray_ && QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = std::make_unique<QSystemTrayIcon>(icon_());
        tray_->setToolTip(QStringLiteral("Spindlo"));
        tray_->setContextMenu(menu_.get());
        connect(tray_.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger ||
                        reason == QSystemTrayIcon::DoubleClick)
                        emit restoreRequested();
                });
        tray_->show();
    }
    UpdatePlayerItems();
}

void RemoteControl::RemovePlayerItems() {
    // The icon goes first because it holds a plain pointer to the menu, which setContextMenu does
    // not take over.
    tray_.reset();
    menu_.reset();
}

void RemoteControl::UpdatePlayerItems() {
    if (!menu_)
        return;
    for (QAction* action : menu_->actions()) {
        if (action->isSeparator())
            continue;
        const int id = action->data().toInt();
        for (const RemoteMenuItem& item : RemoteItems()) {
            if (item.id == id)
                action->setEnabled(!item.flag || state_.*item.flag != 0);
        }
    }
}

bool RemoteControl::trayShown() const {
    return tray_ && tray_->isVisible();
}
