/*
 * Puts the player panel in a frameless window and carries choices made outside the panel to it.
 * The remote control's items and the tracks popup both end as private messages to the panel, as
 * direct calls on the device, or as windows this class opens itself. Minimising adds the remote
 * control's player items and restoring removes them. Closing runs the close query first and only
 * then emits Closed.
 */
#include "app/main_frame.h"

#include "app/remote_control.h"
#include "app/system_mixer_launcher.h"
#include "app/trace.h"
#include "app/tracks_popup.h"
#include "cd/cd_control.h"
#include "core/command_ids.h"
#include "core/prompter.h"
#include "help/help_port.h"
#include "panel/player_panel.h"
#include "res/pictures.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QTimer>

namespace {

// The private message each remote player item sends to the panel.
int PanelMessageOf(int item) {
    // Zero means the item has no panel message. SysCommand uses the result as its condition, so a
    // message numbered 0 would count as no match and not be sent.
    switch (item) {
    case RemoteItem::Stop:
        return PrivateMessage::Stop;
    case RemoteItem::Play:
        return PrivateMessage::Play;
    case RemoteItem::Pause:
        return PrivateMessage::Pause;
    case RemoteItem::Eject:
        return PrivateMessage::Eject;
    case RemoteItem::NextTrack:
        return PrivateMessage::NextTrack;
    case RemoteItem::PreviousTrack:
        return PrivateMessage::PrevTrack;
    case RemoteItem::BeginningOfTrack:
        return PrivateMessage::TrackStart;
    default:
        return 0;
    }
}

} // namespace

TSDIDecFrame::TSDIDecFrame(const PanelServices& services)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), Services(services) {
    setWindowTitle(QStringLiteral("Spindlo"));

    Panel_ = new TWakoraDlgClient(services, this);
    connect(Panel_, &TWakoraDlgClient::TracksPopupRequested, this, &TSDIDecFrame::ShowTracksPopup);
    connect(Panel_, &TWakoraDlgClient::VolumeControlRequested, this,
            &TSDIDecFrame::LaunchVolumeControl);
    connect(Panel_, &TWakoraDlgClient::CommandUnhandled, this, &TSDIDecFrame::CommandUnhandled);
    // The frame is the context object of the timer, so the deferred call is dropped if the frame
    // is destroyed before the event loop reaches it.
    connect(Panel_, &TWakoraDlgClient::FirstPainted, this, [this] {
        Trace("first paint");
        // Drawing the icon at every desktop size takes longer than the rest of the start-up;
        // the window gets it right after its first frame.
        QTimer::singleShot(0, this, [this] { ProgramIcon(); });
    });
    HelpUsed = false;

    // Both callbacks hold a bare `this`. That works because the frame owns the remote control,
    // which is destroyed with the frame's members.
    Remote_ = std::make_unique<RemoteControl>(
        services.state, [this] { return ProgramIcon(); }, [this](int id) { SysCommand(id); });
    connect(Remote_.get(), &RemoteControl::restoreRequested, this, &TSDIDecFrame::ActivateInstance);

    // Set-up comes last: a signal the panel raises during it finds its slot connected, and Remote_
    // exists should a window state change reach changeEvent.
    Panel_->SetupWindow();
}

// Defined here because the header only forward-declares RemoteControl, and unique_ptr needs the
// complete type to delete it.
TSDIDecFrame::~TSDIDecFrame() = default;

QIcon TSDIDecFrame::ProgramIcon() {
    if (windowIcon().cacheKey() != ProgramIconKey) {
        setWindowIcon(MakeProgramIcon());
        ProgramIconKey = windowIcon().cacheKey();
    }
    return windowIcon();
}

void TSDIDecFrame::ActivateInstance() {
    // Both states are read before anything changes, since the trace at the end reports how the
    // window was found.
    const bool minimised = isMinimized();
    const bool hidden = !isVisible();
    if (minimised)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (minimised || hidden)
        show();
    raise();
    activateWindow();
    Trace(minimised ? "activated from minimised" : hidden ? "activated from hidden" : "activated");
}

void TSDIDecFrame::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // The old state tells a real restore from other changes, such as normal to maximised, which
    // need no work here.
    if (isMinimized()) {
        AddPlayerItems();
    } else if (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) {
        Remote_->RemovePlayerItems();
        // Back on the screen: the display is painted whole again.
        Panel_->Invalidate();
    }
}

void TSDIDecFrame::AddPlayerItems() {
    Remote_->AddPlayerItems();
}

void TSDIDecFrame::UpdatePlayerItems() {
    Remote_->UpdatePlayerItems();
}

void TSDIDecFrame::SysCommand(int id) {
    // The player items are refreshed after the panel has handled the message, so they show the
    // state it led to. An id that matches no branch is dropped silently.
    if (const int message = PanelMessageOf(id)) {
        Panel_->PrivateMessage(message);
        UpdatePlayerItems();
    } else if (id == RemoteItem::SystemMixer) {
        LaunchVolumeControl();
    } else if (id == RemoteItem::Tracks) {
        ShowTracksPopup();
    } else if (id == RemoteItem::MainMenu) {
        Panel_->PrivateMessage(PrivateMessage::CommandMenu);
    }
}

std::unique_ptr<QMenu> TSDIDecFrame::BuildTracksPopup() {
    // The leading :: is needed: inside the class the member of the same name hides the free
    // function.
    return ::BuildTracksPopup(Services.device, Services.store);
}

void TSDIDecFrame::ShowTracksPopup() {
    const std::unique_ptr<QMenu> popup = BuildTracksPopup();
    // exec returns null when the popup is dismissed. The chosen action belongs to the popup, so
    // the popup must outlive the reading of its data.
    if (const QAction* chosen = popup->exec(QCursor::pos()))
        TracksPopupCommand(chosen->data().toInt());
}

void TSDIDecFrame::TracksPopupCommand(int id) {
    if (id == TracksPopupId::Help) {
        ShowHelpContents();
        HelpUsed = true;
    } else if (id == TracksPopupId::MainMenu) {
        Panel_->PrivateMessage(PrivateMessage::CommandMenu);
    } else if (id > TracksPopupId::MainMenu) {
        // Ids above MainMenu count tracks from 1, so MainMenu + 3 is track 3. The number is
        // checked against the device's present track count, because the popup may have been built
        // for a different disc.
        const int track = id - TracksPopupId::MainMenu;
        if (track <= Services.device.GetNumTracks()) {
            // The buttons show the play, as for a track chosen by its number.
            Panel_->ShowNewPlay();
            Services.device.PlayTrack(track);
            Services.device.CurrentTrack = static_cast<uint8_t>(track);
        }
    }
}

void TSDIDecFrame::LaunchVolumeControl() {
    if (!StartVolumeControl(VolumeControlCommand()))
        Services.prompter.showMessage(QStringLiteral("Unable to open volume control"),
                                      QStringLiteral("ERROR"), PromptIcon::Warning);
}

void TSDIDecFrame::ShowHelpContents() {
    if (Services.help)
        Services.help->showContents(this);
}

void TSDIDecFrame::QuitHelp() {
    if (Services.help)
        Services.help->quit(this);
}

bool TSDIDecFrame::CanClose() {
    if (CloseQueried)
        return true;
    // Set before the panel is asked, so that a close arriving during the query returns at once
    // instead of running it again.
    CloseQueried = true;
    Panel_->CanClose();
    if (HelpUsed)
        QuitHelp();
    return true;
}

void TSDIDecFrame::closeEvent(QCloseEvent* event) {
    CanClose();
    event->accept();
    emit Closed();
}
