/*
 * Runs a dbus-daemon for the lifetime of one object and makes D-Bus calls that a service on the
 * calling thread can answer. The constructor works through a chain of steps, each of which returns
 * early with error_ set on failure, so address_ is filled only when all of them succeed. The call
 * helper doesn't depend on that object and works on whichever connection it is given.
 */
#include "support/session_bus.h"

#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace {

constexpr char kConfig[] = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateSessionBus::PrivateSessionBus() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) {
        error_ = QStringLiteral("dbus-daemon is not installed");
        return;
    }
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary directory");
        return;
    }
    const QString configPath = dir_.filePath(QStringLiteral("bus.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(QString::fromLatin1(kConfig).arg(dir_.path()).toUtf8()) < 0) {
        error_ = QStringLiteral("cannot write %1").arg(configPath);
        return;
    }
    // Closing flushes the buffered text, so the daemon finds the complete configuration when it
    // starts.
    config.close();

    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // --nofork keeps the daemon a direct child of daemon_, so its state can be watched and the
    // destructor can end it.
    daemon_.start(program, {QStringLiteral("--config-file=") + configPath,
                            QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    const QDeadlineTimer deadline(10000);
    // Output can arrive in pieces, so this waits for a whole line, an exit or the deadline. The
    // wait is at least 1 ms because the deadline may pass between the check and the call.
    while (!daemon_.canReadLine() && daemon_.state() != QProcess::NotRunning &&
           !deadline.hasExpired())
        daemon_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    if (!daemon_.canReadLine()) {
        error_ = QStringLiteral("dbus-daemon gave no address");
        return;
    }
    address_ = QString::fromLocal8Bit(daemon_.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus() {
    if (daemon_.state() == QProcess::NotRunning)
        return;
    // Stopping here, before the members are destroyed, means the daemon has normally ended before
    // dir_ removes its directory.
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000)) {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
}

QDBusMessage CallServingThisThread(const QDBusConnection& connection, const QDBusMessage& call,
                                   std::chrono::milliseconds timeout) {
    // Our own deadline and polling instead of QDBus::BlockWithGui: its wait relies on a quit
    // signalled from the bus thread, and a lost one would block the test for good.
    const QDBusPendingCall pending = connection.asyncCall(call, int(timeout.count()));
    const QDeadlineTimer deadline(timeout);
    QEventLoop loop;
    QTimer poll;
    // The timer fires only while the loop runs, so quit() cannot come before exec() and be lost.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (pending.isFinished() || deadline.hasExpired())
            loop.quit();
    });
    poll.start(std::chrono::milliseconds(2));
    if (!pending.isFinished())
        loop.exec();
    // Checked again because the loop also ends at the deadline; a reply that has arrived by now
    // still counts.
    if (!pending.isFinished())
        return call.createErrorReply(QDBusError::NoReply,
                                     QStringLiteral("no answer within %1 ms").arg(timeout.count()));
    return pending.reply();
}
