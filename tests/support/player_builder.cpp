/*
 * Wires a complete player from test doubles and a real SQLite store. The store, drive and mixer
 * must be ready first, because the application object receives them through its ports. The
 * settings store comes after the application, whose state and device it uses, yet the
 * application's ports call back into it; lambdas that look up settings_ only when called close
 * that circle. The main window is set up last, when everything the callbacks reach exists.
 */
#include "support/player_builder.h"

#include "app/main_frame.h"
#include "catalogue/disc_catalogue.h"
#include "cd/cd_control.h"
#include "panel/player_panel.h"
#include "platform/sqlite/sqlite_store.h"
#include "settings/auto_play_registration.h"
#include "settings/disc_handler_registry.h"
#include "settings/settings_store.h"

#include <QCoreApplication>
#include <QFile>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The desktop is left alone: the player's tests are not about the disc-insert handler.
class QuietDiscHandlers final : public DiscHandlerRegistry {
public:
    std::vector<std::string> currentHandler() override { return {}; }
    bool makeHandler(const std::string&) override { return true; }
    bool giveBack() override { return true; }
};

} // namespace

TestPlayer::TestPlayer(TestPlayerOptions options) {
    // The names the program gives itself, for the user's directories.
    QCoreApplication::setOrganizationName(QStringLiteral("Varnick"));
    QCoreApplication::setApplicationName(QStringLiteral("Spindlo"));
    if (!dir_.isValid())
        throw std::runtime_error("no temporary directory for the store");
    store_ = SqliteStore::open(QFile::encodeName(dir_.filePath("store.db")).toStdString());
    if (!store_)
        throw std::runtime_error("cannot open the test store");
    // The drive is built here and not in the initializer list because its disc comes from the
    // options; it runs on the same virtual time as the player.
    drive.emplace(time, std::move(options.disc));
    if (options.mixer)
        options.mixer(mixer);
    else
        mixer.add(FakeMixer::Speakers(2, 100, 0, 32767));
    // Noted before the move below, because a moved-from std::function can't be relied on to tell
    // whether the test supplied one.
    const bool ownLoad = static_cast<bool>(options.loadSettings);
    auto load = std::move(options.loadSettings);
    // settings_ is still null at this point. The lambda captures this and reads the member when it
    // runs, so it must not be called before settings_ is made below.
    if (!ownLoad)
        load = [this](TPlayerState&) { settings_->LoadSettings(); };
    PlayerPorts ports{time,
                      prompter,
                      *store_,
                      *drive,
                      mixer,
                      options.saveSettings ? std::move(options.saveSettings)
                                           : [this](TPlayerState&) { settings_->SaveSettings(); },
                      std::move(load),
                      options.helpEngine != nullptr ? options.helpEngine : &help,
                      &notifier};
    // A test that replaces only the load gets no start-up read, so stored settings don't slip in
    // behind its own. For example, with loadSettings set and readSettings empty, neither branch
    // runs and the port keeps its default.
    if (options.readSettings)
        ports.readSettings = std::move(options.readSettings);
    else if (!ownLoad)
        ports.readSettings = [this](TPlayerState&) { settings_->ReadSettings(); };
    app_ = std::make_unique<TWakoraApp>(ports);
    discHandlers_ = std::make_unique<QuietDiscHandlers>();
    autoPlay_ = std::make_unique<AutoPlayRegistration>(
        app_->State(), *discHandlers_, QCoreApplication::applicationFilePath().toStdString());
    // The hooks reach the panel, which exists by the time the disc wait first loads.
    settings_ = std::make_unique<SettingsStore>(
        *store_, app_->State(), app_->Device(), *autoPlay_,
        SettingsStore::Hooks{[this] { app_->Catalogue().ImportTitles(); },
                             [this] { panel().ShowDiscTitle(); },
                             [this] { panel().SetTopmost(); }});
    // Must stay after settings_ is assigned, since work started from here on may call the load,
    // save and read lambdas.
    app_->InitMainWindow(options.show);
}

// Defined here, where the types that the header only declares are complete, as unique_ptr needs.
// Members go in reverse order: app_ first, while the settings and the store still exist, and the
// temporary directory after the store inside it.
TestPlayer::~TestPlayer() = default;

TSDIDecFrame& TestPlayer::frame() {
    return *app_->Frame();
}

TWakoraDlgClient& TestPlayer::panel() {
    return app_->Frame()->Panel();
}

void TestPlayer::detectDisc() {
    CDControl& cd = device();
    // With no open device there is nothing to ask, so the state is left as it was.
    if (!cd.DeviceOpen)
        return;
    state().DoorClosed = 1;
    cd.GetDeviceInfo();
    cd.LoadDiscRecord();
}
