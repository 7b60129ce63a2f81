#include "support/hang_watchdog.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

// Every test process gets its own configuration, data and runtime directories, so no test
// reads or writes the user's real files, and Qt runs without a display.
int main(int argc, char** argv) {
    QTemporaryDir home;
    const QByteArray root = QFile::encodeName(home.path());
    for (const char* dir : {"config", "data", "cache", "runtime"})
        QDir().mkpath(home.path() + '/' + dir);
    QFile::setPermissions(home.path() + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Far beyond the slowest test, even under the sanitizers.
    InstallHangWatchdog(std::chrono::seconds(120));
    return RUN_ALL_TESTS();
}
