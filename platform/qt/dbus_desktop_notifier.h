#pragma once

#include "core/desktop_notifier.h"

#include <QDBusConnection>

#include <optional>
#include <utility>
#include <vector>

// Desktop notifications through org.freedesktop.Notifications on `bus` (the session bus in
// the program). The call is sent without waiting for its answer, so the GUI thread never
// waits on the bus or on a server that does not answer; without a connected bus, or without
// a server on it, nothing is shown and nothing is reported. GUI thread only.
//
// The bus may also be given later (the program connects after its first frame): what is told
// before then is kept, in order, and sent when the bus comes.
class DbusDesktopNotifier final : public DesktopNotifier {
public:
    DbusDesktopNotifier() = default;
    explicit DbusDesktopNotifier(QDBusConnection bus);

    // Sends what was told while there was no bus, then every notice from now on, on `bus`.
    void setBus(QDBusConnection bus);

    void notify(const QString& summary, const QString& body) override;

private:
    void send(const QString& summary, const QString& body);

    std::optional<QDBusConnection> bus_;
    std::vector<std::pair<QString, QString>> kept_;
};
