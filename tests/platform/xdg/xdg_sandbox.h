#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// GIO reads the XDG directories once per process and keeps its own picture of what they hold,
// so a test that installs, changes and reads desktop entries runs its body in a child process
// of its own. The test main gives the child new user directories; the system ones point at
// empty directories here (named by XDG_DATA_DIRS and XDG_CONFIG_DIRS in the child), so the
// machine's own applications never answer, and no session bus or virtual file system is used.
inline void RunInFreshProcess(const std::function<void()>& body) {
    static constexpr char kChild[] = "SPINDLO_FRESH_XDG_CHILD";
    if (qEnvironmentVariableIsSet(kChild)) {
        body();
        return;
    }
    QTemporaryDir system;
    ASSERT_TRUE(system.isValid());
    for (const char* dir : {"data", "config"})
        ASSERT_TRUE(QDir().mkpath(system.filePath(dir)));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChild, "1");
    env.insert("XDG_DATA_DIRS", system.filePath("data"));
    env.insert("XDG_CONFIG_DIRS", system.filePath("config"));
    env.insert("GIO_USE_VFS", "local");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + system.filePath("no-bus"));
    env.remove("XDG_CURRENT_DESKTOP");

    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=%1.%2")
             .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    ASSERT_TRUE(child.waitForFinished(-1)) << "the test's own process did not run";
    const QByteArray output = child.readAll();
    EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                output.contains("[  PASSED  ] 1 test."))
        << output.toStdString();
}

// The first directory of XDG_DATA_DIRS or XDG_CONFIG_DIRS in the child.
inline QString SystemDir(const char* variable) {
    return qEnvironmentVariable(variable).section(':', 0, 0);
}

inline void WriteFile(const QString& path, const QByteArray& text) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(text), text.size());
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program that the desktop can start: a shell script at `path`.
inline void WriteProgram(const QString& path, const QByteArray& script = "exit 0\n") {
    WriteFile(path, "#!/bin/sh\n" + script);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner));
}

inline std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
