#include "app/mpris_service.h"
#include "app/sdi_dec_frame.h"
#include "app/show_command.h"
#include "app/single_instance.h"
#include "app/wakora_app.h"
#include "cd/virtual_drive.h"
#include "platform/alsa/alsa_mixer.h"
#include "platform/qt/qt_prompter.h"
#include "platform/qt/qt_time_service.h"
#include "platform/sqlite/user_store.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

namespace {

ShowCommand ParseShowCommand(QCommandLineParser& parser, const QStringList& arguments) {
    const QCommandLineOption minimized(QStringLiteral("minimized"),
                                       QStringLiteral("Start minimised, without activation."));
    const QCommandLineOption hidden(QStringLiteral("hidden"),
                                    QStringLiteral("Start without showing the window."));
    const QCommandLineOption maximized(QStringLiteral("maximized"),
                                       QStringLiteral("Accepted; the window has one size."));
    parser.addOptions({minimized, hidden, maximized});
    parser.process(arguments);
    if (parser.isSet(hidden))
        return ShowCommand::Hidden;
    if (parser.isSet(minimized))
        return ShowCommand::MinimizedNoActivate;
    if (parser.isSet(maximized))
        return ShowCommand::Maximized;
    return ShowCommand::Normal;
}

} // namespace

int main(int argc, char** argv) {
    QApplication::setOrganizationName(QStringLiteral("Varnick"));
    QApplication::setApplicationName(QStringLiteral("Spindlo"));
    QApplication::setApplicationVersion(QStringLiteral(SPINDLO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.varnick.Spindlo"));
    QApplication application(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Audio CD player with an alarm clock"));
    parser.addHelpOption();
    parser.addVersionOption();
    const ShowCommand show = ParseShowCommand(parser, QApplication::arguments());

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
    const std::unique_ptr<KeyValueStore> store = OpenUserStore(prompter);
    VirtualDrive drive(time, VirtualDrive::DemoDisc());

    AlsaMixer mixer;

    TWakoraApp player(PlayerPorts{time, prompter, *store, drive, mixer, {}});
    player.InitMainWindow(show);
    prompter.setOwner(player.Frame());
    QObject::connect(&instance, &SingleInstance::activationRequested, player.Frame(),
                     &TSDIDecFrame::ActivateInstance);
    MprisService mediaControls(player, *store, time);
    return QApplication::exec();
}
