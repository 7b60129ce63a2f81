#include "app/system_mixer_launcher.h"

#include <QProcess>
#include <QStringList>

QString VolumeControlCommand() {
    const QString configured = qEnvironmentVariable("SPINDLO_MIXER").trimmed();
    return configured.isEmpty() ? QStringLiteral("pavucontrol") : configured;
}

bool StartVolumeControl(const QString& command) {
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty())
        return false;
    const QString program = arguments.takeFirst();
    return QProcess::startDetached(program, arguments);
}
