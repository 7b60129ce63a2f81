#pragma once

#include "panel/panel_services.h"

#include <QIcon>
#include <QWidget>

#include <memory>

class QMenu;
class RemoteControl;
class TWakoraDlgClient;

// The main window: exactly the size of its only client, the panel; fixed, without caption
// or sizing border. It carries the remote control while minimised, the tracks popup and the
// launcher of the system's volume control, and runs the close query. GUI thread only.
class TSDIDecFrame final : public QWidget {
    Q_OBJECT
public:
    // Builds the panel and sets it up: the frame then has the panel's size and is centred.
    explicit TSDIDecFrame(const PanelServices& services);
    ~TSDIDecFrame() override;

    TWakoraDlgClient& Panel() { return *Panel_; }
    RemoteControl& Remote() { return *Remote_; }

    // A later start asked this instance to come forward.
    void ActivateInstance();

    // The remote control's items (RemoteItem::*), as chosen from the tray.
    void SysCommand(int id);
    void AddPlayerItems();
    void UpdatePlayerItems();

    // The tracks popup at the pointer, and the choice made in it.
    void ShowTracksPopup();
    std::unique_ptr<QMenu> BuildTracksPopup();
    void TracksPopupCommand(int id);

    // Starts the system's volume control; tells the user when it cannot be started.
    void LaunchVolumeControl();

    // The close query: the panel's (device, settings, hints), then help. Runs once.
    bool CanClose();

    // Icon 1001, made and given to the window the first time it is asked for.
    QIcon ProgramIcon();

    bool HelpUsed = false;

signals:
    // A command neither the panel nor the frame handles, for the application object.
    void CommandUnhandled(int id);
    // The window was closed: the program ends, also when the window was hidden or minimised.
    void Closed();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The help engine: its contents, and the end of this window's use of it.
    void ShowHelpContents();
    void QuitHelp();

    PanelServices Services;
    TWakoraDlgClient* Panel_ = nullptr;
    std::unique_ptr<RemoteControl> Remote_;
    bool CloseQueried = false;
    qint64 ProgramIconKey = 0;
};
