/*
 * Starts from a copy of this process's environment, so PATH and the like carry over, and replaces
 * the variables that would lead to the user's own files.
 */
#include "private_environment.h"

#include <QDir>
#include <QFile>

QProcessEnvironment PrivatePlayerEnvironment(const QString& root) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const struct {
        const char* variable;
        const char* dir;
    } dirs[] = {{"XDG_CONFIG_HOME", "config"},
                {"XDG_DATA_HOME", "data"},
                {"XDG_CACHE_HOME", "cache"},
                {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& [variable, dir] : dirs) {
        const QString path = root + QLatin1Char('/') + QString::fromLatin1(dir);
        QDir().mkpath(path);
        // Mode 0700, set explicitly because mkpath leaves the mode to the umask, and a runtime
        // directory is expected to be open to its owner only.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
        environment.insert(QString::fromLatin1(variable), path);
    }
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("SPINDLO_TRACE", "1");
    return environment;
}
