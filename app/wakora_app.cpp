#include "app/wakora_app.h"

#include "app/about_dialog.h"
#include "app/main_frame.h"
#include "catalogue/disc_catalogue.h"
#include "cd/cd_control.h"
#include "core/command_ids.h"
#include "core/prompter.h"
#include "panel/player_panel.h"

#include <QApplication>

TWakoraApp::TWakoraApp(const PlayerPorts& ports)
    : Ports(ports), CDDevice(std::make_unique<CDControl>(ports.drive, State_, ports.time,
                                                         ports.prompter, nullptr)),
      Catalogue_(std::make_unique<DiscCatalogue>(ports.store, *CDDevice, State_)) {
    // Opening the device loads no record yet: the disc is taken in by the panel's disc wait.
    CDDevice->setDiscRecordLoader(Catalogue_.get());
    Catalogue_->setReport([&prompter = ports.prompter](const QString& text) {
        prompter.showMessage(text, QStringLiteral("Spindlo"), PromptIcon::Warning);
    });
    // The close query of the frame runs even when the event loop is ended some other way.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (Frame_)
                Frame_->CanClose();
        });
}

TWakoraApp::~TWakoraApp() = default;

void TWakoraApp::InitMainWindow(ShowCommand show) {
    show = NormaliseShowCommand(show);

    PanelServices services{State_,           *CDDevice,   Ports.time,
                           Ports.prompter,   Ports.store, Ports.mixer,
                           Catalogue_.get(), {},          {}};
    if (Ports.saveSettings)
        services.saveSettings = [this] { Ports.saveSettings(State_); };
    if (Ports.loadSettings)
        services.loadSettings = [this] { Ports.loadSettings(State_); };
    services.help = Ports.help;
    services.notifier = Ports.notifier;
    Frame_ = std::make_unique<TSDIDecFrame>(services);
    connect(Frame_.get(), &TSDIDecFrame::CommandUnhandled, this, &TWakoraApp::Command);
    // After the panel has given the state its own start values, and before anything the
    // user does can be saved: a save never writes what was not read.
    if (Ports.readSettings) {
        Ports.readSettings(State_);
        TWakoraDlgClient& panel = Frame_->Panel();
        panel.SetTopmost();
        panel.ActivateHints();
    }

    switch (show) {
    case ShowCommand::Hidden:
        break;
    case ShowCommand::MinimizedNoActivate:
        Frame_->setAttribute(Qt::WA_ShowWithoutActivating);
        Frame_->showMinimized();
        break;
    default:
        Frame_->show();
        break;
    }
}

int TWakoraApp::Run(ShowCommand show) {
    InitMainWindow(show);
    return QApplication::exec();
}

void TWakoraApp::Command(int id) {
    if (id == MenuId::About)
        CmAbout();
}

void TWakoraApp::CmAbout() {
    AboutDialog about(Frame_.get());
    about.exec();
}
