#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <chrono>

// A session bus of the test's own: a dbus-daemon on a socket in a temporary directory, with a
// configuration that starts no services, ended when this object goes. Programs and
// connections reach it through address().
class PrivateSessionBus {
public:
    // Starts the daemon and waits for its address; on failure address() is empty and error()
    // says why.
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    const QString& address() const { return address_; }
    const QString& error() const { return error_; }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QString error_;
};

// Calls a method and waits for its answer with this thread's event loop running, so that a
// service living on this thread can answer; never longer than `timeout`. An unanswered call
// returns an error message saying so.
QDBusMessage CallServingThisThread(const QDBusConnection& connection, const QDBusMessage& call,
                                   std::chrono::milliseconds timeout);
