#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

struct TPlayerState;
class QMenu;
class QSystemTrayIcon;

// One item of the remote control; id 0 is a separator.
struct RemoteMenuItem {
    int id;
    const char* text;
    // The enable flag; null: always enabled.
    uint8_t TPlayerState::*flag;
};

// The ten player items and two separators, in their order.
std::span<const RemoteMenuItem, 12> RemoteItems();

// The player's remote control while the main window is minimised: the player items in a
// menu, shown from a tray icon where the desktop has a tray. GUI thread only.
class RemoteControl final : public QObject {
    Q_OBJECT
public:
    // `icon` gives the tray's picture when it is first shown; `choose` runs the item chosen,
    // by id.
    RemoteControl(const TPlayerState& state, std::function<QIcon()> icon,
                  std::function<void(int)> choose);
    ~RemoteControl() override;

    // Adds the items (once, however often it is called) and shows the tray icon.
    void AddPlayerItems();
    // Removes the items and the tray icon.
    void RemovePlayerItems();
    // Enables each item after its flag.
    void UpdatePlayerItems();

    // The items' menu while they are added, else null.
    QMenu* menu() const { return menu_.get(); }
    bool trayShown() const;

signals:
    // The tray icon was clicked: the window should come back.
    void restoreRequested();

private:
    const TPlayerState& state_;
    std::function<QIcon()> icon_;
    std::function<void(int)> choose_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> tray_;
};
