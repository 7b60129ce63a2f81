#include "support/player_builder.h"

#include "app/sdi_dec_frame.h"
#include "cd/cd_control.h"
#include "panel/wakora_dlg_client.h"
#include "platform/sqlite/sqlite_store.h"

#include <QCoreApplication>
#include <QFile>

#include <stdexcept>

TestPlayer::TestPlayer(TestPlayerOptions options) {
    // The names the program gives itself, for the user's directories.
    QCoreApplication::setOrganizationName(QStringLiteral("Varnick"));
    QCoreApplication::setApplicationName(QStringLiteral("Spindlo"));
    if (!dir_.isValid())
        throw std::runtime_error("no temporary directory for the store");
    store_ = SqliteStore::open(QFile::encodeName(dir_.filePath("store.db")).toStdString());
    if (!store_)
        throw std::runtime_error("cannot open the test store");
    drive.emplace(time, std::move(options.disc));
    if (options.mixer)
        options.mixer(mixer);
    else
        mixer.add(FakeMixer::Speakers(2, 100, 0, 32767));
    app_ = std::make_unique<TWakoraApp>(PlayerPorts{
        time, prompter, *store_, *drive, mixer, std::move(options.saveSettings), &help});
    app_->InitMainWindow(options.show);
}

TestPlayer::~TestPlayer() = default;

TSDIDecFrame& TestPlayer::frame() {
    return *app_->Frame();
}

TWakoraDlgClient& TestPlayer::panel() {
    return app_->Frame()->Panel();
}

void TestPlayer::detectDisc() {
    CDControl& cd = device();
    if (!cd.DeviceOpen)
        return;
    state().DoorClosed = 1;
    cd.GetDeviceInfo();
    cd.LoadDiscRecord();
}
