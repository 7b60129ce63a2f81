#pragma once

#include "core/desktop_notifier.h"

#include <QDBusConnection>

// Desktop notifications through org.freedesktop.Notifications on `bus` (the session bus in
// the program). The call is sent without waiting for its answer, so the GUI thread never
// waits on the bus or on a server that does not answer; without a connected bus, or without
// a server on it, nothing is shown and nothing is reported. GUI thread only.
class DbusDesktopNotifier final : public DesktopNotifier {
public:
    explicit DbusDesktopNotifier(QDBusConnection bus);

    void notify(const QString& summary, const QString& body) override;

private:
    QDBusConnection bus_;
};
