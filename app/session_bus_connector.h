#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <memory>

// Connects to the session bus on a thread of its own, since Qt's connection waits for the
// bus to answer (the socket, the authentication and the bus's Hello) and a bus that does not
// answer would hold the caller for D-Bus's whole timeout. `connected` gets the connection on
// the GUI thread, from the event loop; without a bus it is a connection that is not
// connected. If this object goes first, `connected` is not called, and a connection still
// under way never holds up the end of the program. GUI thread only.
class SessionBusConnector final : public QObject {
    Q_OBJECT
public:
    explicit SessionBusConnector(std::function<void(QDBusConnection)> connected);
    ~SessionBusConnector() override;

    void start();

private:
    struct Shared;

    std::function<void(QDBusConnection)> connected_;
    std::shared_ptr<Shared> shared_;
};
