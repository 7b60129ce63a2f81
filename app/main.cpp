#include "app/after_first_frame.h"
#include "app/end_requests.h"
#include "app/main_frame.h"
#include "app/mpris_service.h"
#include "app/session_bus_address.h"
#include "app/session_bus_connector.h"
#include "app/show_command.h"
#include "app/silent_start.h"
#include "app/single_instance.h"
#include "app/wakora_app.h"
#include "catalogue/disc_catalogue.h"
#include "core/command_ids.h"
#include "help/help_engine.h"
#include "panel/player_panel.h"
#include "platform/alsa/alsa_module.h"
#include "platform/alsa/late_audio_output.h"
#include "platform/alsa/late_mixer.h"
#include "platform/cdio/drive_opening.h"
#include "platform/qt/dbus_desktop_notifier.h"
#include "platform/qt/qt_prompter.h"
#include "platform/qt/qt_time_service.h"
#include "platform/sqlite/user_store.h"
#include "platform/xdg/xdg_disc_handler_registry.h"
#include "settings/auto_play_registration.h"
#include "settings/cdda_uri.h"
#include "settings/settings_store.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>

#include <cstdio>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace {

struct StartOptions {
    ShowCommand show = ShowCommand::Normal;
    DriveChoice drive;
};

// Ends the process on --help, --version and options that make no sense. The early reading,
// before the application object exists, answers --help and --version without any window
// system and leaves what it does not know (Qt's own options among it) to the final one.
std::optional<StartOptions> ParseOptions(const QStringList& arguments, bool early) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Audio CD player with an alarm clock"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption minimized(QStringLiteral("minimized"),
                                       QStringLiteral("Start minimised, without activation."));
    const QCommandLineOption hidden(QStringLiteral("hidden"),
                                    QStringLiteral("Start without showing the window."));
    const QCommandLineOption maximized(QStringLiteral("maximized"),
                                       QStringLiteral("Accepted; the window has its one size."));
    parser.addOptions({minimized, hidden, maximized});
    AddDriveOptions(parser);
    // The desktop starts the disc-insert handler with the disc's address.
    parser.addPositionalArgument(
        QStringLiteral("uri"),
        QStringLiteral("The cdda:// address of a CD drive, e.g. cdda://sr0."),
        QStringLiteral("[uri]"));
    if (!parser.parse(arguments)) {
        if (early)
            return std::nullopt;
        std::fprintf(stderr, "spindlo: %s\n", qPrintable(parser.errorText()));
        std::exit(1);
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        std::exit(0);
    }
    if (parser.isSet(version)) {
        std::printf("Spindlo %s\n", SPINDLO_VERSION);
        std::exit(0);
    }
    if (early)
        return std::nullopt;

    StartOptions options;
    if (parser.isSet(hidden))
        options.show = ShowCommand::Hidden;
    else if (parser.isSet(minimized))
        options.show = ShowCommand::MinimizedNoActivate;
    else if (parser.isSet(maximized))
        options.show = ShowCommand::Maximized;
    std::string error;
    if (!ReadDriveOptions(parser, options.drive, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(2);
    }
    for (const QString& uri : parser.positionalArguments()) {
        const std::optional<std::string> device = CddaUriDevice(uri.toStdString());
        if (!device) {
            std::fprintf(stderr, "spindlo: ignoring %s: not the cdda:// address of a drive\n",
                         qPrintable(uri));
        } else if (options.drive.kind == DriveChoice::Kind::FirstDrive) {
            options.drive.kind = DriveChoice::Kind::Drive;
            options.drive.path = *device;
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    // Everything the program creates is the user's alone, whatever umask it was started with.
    umask(077);
    KeepSessionBusFromAutolaunching();
    QApplication::setOrganizationName(QStringLiteral("Varnick"));
    QApplication::setApplicationName(QStringLiteral("Spindlo"));
    QApplication::setApplicationVersion(QStringLiteral(SPINDLO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.varnick.Spindlo"));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    ParseOptions(arguments, true);
    // Looks for the sound system's cards after the first frame; it outlives the panel.
    LateMixer mixer(&CreateModuleMixer);
    QApplication application(argc, argv);
    const StartOptions options = *ParseOptions(QApplication::arguments(), false);

    // Before anything is created: a running player is brought forward instead.
    SingleInstance instance;
    switch (instance.claim()) {
    case SingleInstance::Role::Other:
        if (instance.unanswered()) {
            std::fprintf(stderr, "spindlo: another Spindlo is starting but does not answer\n");
            return 1;
        }
        return 0;
    case SingleInstance::Role::Unusable:
        std::fprintf(stderr, "spindlo: cannot check for a running Spindlo; starting anyway\n");
        break;
    case SingleInstance::Role::First:
        break;
    }

    QtTimeService time;
    QtPrompter prompter;
    // Given the session bus after the first frame; what it is told until then waits.
    DbusDesktopNotifier notifier;
    const std::unique_ptr<KeyValueStore> store = OpenUserStore(prompter);
    // What the sound output's opening (on a thread of its own, begun after the first frame or
    // at the first play before it) has to tell, told once the player exists.
    QString soundNotice;
    std::function<void()> tellSoundNotice;
    LateAudioOutput audio(&OpenModuleAudioOutput, [&](const std::string& notice) {
        if (notice.empty())
            return;
        QMetaObject::invokeMethod(
            &application,
            [&, why = QString::fromStdString(notice)] {
                soundNotice = why;
                if (tellSoundNotice)
                    tellSoundNotice();
            },
            Qt::QueuedConnection);
    });
    std::string driveNotice;
    const std::unique_ptr<DrivePort> drive = OpenDrive(options.drive, time, audio, driveNotice);
    if (!driveNotice.empty()) {
        std::fprintf(stderr, "spindlo: %s\n", driveNotice.c_str());
        notifier.notify(QStringLiteral("Spindlo plays its demo disc"),
                        QString::fromStdString(driveNotice));
    }
    XdgDiscHandlerRegistry discHandlers;
    HelpEngine help; // before the player: its windows quit help as they go
    // Built once the player exists (they need its state and device); they outlive it.
    std::optional<AutoPlayRegistration> autoPlay;
    std::optional<SettingsStore> settings;

    PlayerPorts ports{time,
                      prompter,
                      *store,
                      *drive,
                      mixer,
                      [&](TPlayerState&) { settings->SaveSettings(); },
                      [&](TPlayerState&) { settings->LoadSettings(); }};
    ports.readSettings = [&](TPlayerState&) { settings->ReadSettings(); };
    ports.notifier = &notifier;
    ports.help = &help;
    TWakoraApp player(ports);
    autoPlay.emplace(player.State(), discHandlers,
                     QApplication::applicationFilePath().toStdString());
    // The start-up read notes the handler's check; it is made after the first frame.
    autoPlay->Hold();
    settings.emplace(*store, player.State(), player.Device(), *autoPlay,
                     SettingsStore::Hooks{
                         [&] { player.Catalogue().ImportTitles(); },
                         [&] { player.Frame()->Panel().ShowDiscTitle(); },
                         [&] { player.Frame()->Panel().SetTopmost(); },
                     });

    player.InitMainWindow(options.show);
    prompter.setOwner(player.Frame());
    QObject::connect(&instance, &SingleInstance::activationRequested, player.Frame(),
                     &TSDIDecFrame::ActivateInstance);
    // The frame's close ends the program, hidden or not. Closed by the user, it ends once the
    // messages of its final save have been read (Qt's own end at the last window would close
    // them unseen); ended by a signal or the session's end, at once, since nobody is there to
    // read them and a box left open must not hold up a logout.
    QApplication::setQuitOnLastWindowClosed(false);
    bool endedFromOutside = false;
    QObject::connect(
        player.Frame(), &TSDIDecFrame::Closed, &application,
        [&] {
            if (endedFromOutside)
                QCoreApplication::quit();
            else
                prompter.whenAllSeen(&QCoreApplication::quit);
        },
        Qt::QueuedConnection);
    // A signal or the end of the session closes as Exit does: the close query saves.
    EndRequests ends;
    QObject::connect(&ends, &EndRequests::endRequested, player.Frame(), [&] {
        endedFromOutside = true;
        player.Frame()->Panel().Command(ControlId::Power);
    });
    // What the first frame does not need waits for it.
    std::optional<MprisService> mediaControls;
    const bool shown = player.Frame()->isVisible() && !player.Frame()->isMinimized();
    AfterFirstFrame afterFirstFrame(time, player.Frame()->Panel(), shown);
    SessionBusConnector busConnector([&](const QDBusConnection& bus) {
        notifier.setBus(bus);
        mediaControls.emplace(player, *store, bus);
    });
    // The sound system's threads would compete with the first frame for the processor and
    // for the dynamic loader, which they use to load the sound-server plugin.
    afterFirstFrame.add([&] {
        mixer.prepare([&] {
            QMetaObject::invokeMethod(
                player.Frame(), [&] { player.Frame()->Panel().AttachMixer(); },
                Qt::QueuedConnection);
        });
        audio.start();
        busConnector.start();
        autoPlay->Release();
    });
    tellSoundNotice = [&] {
        if (!soundNotice.isEmpty())
            TellPlayingWithoutSound(*player.Frame(), &notifier, std::exchange(soundNotice, {}));
    };
    tellSoundNotice();
    const int status = QApplication::exec();
    // The search's notice names the frame, so it ends while the frame is there.
    mixer.finishSearch();
    return status;
}
