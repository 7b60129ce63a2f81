#include "app/session_bus_connector.h"

#include <mutex>
#include <thread>
#include <utility>

// What the connecting thread and this object share: whether there is still someone to tell.
struct SessionBusConnector::Shared {
    std::mutex mutex;
    SessionBusConnector* receiver = nullptr;
};

SessionBusConnector::SessionBusConnector(std::function<void(QDBusConnection)> connected)
    : connected_(std::move(connected)), shared_(std::make_shared<Shared>()) {
    shared_->receiver = this;
}

SessionBusConnector::~SessionBusConnector() {
    const std::lock_guard lock(shared_->mutex);
    shared_->receiver = nullptr;
}

void SessionBusConnector::start() {
    // Detached: the thread owns its share, so it may outlive this object.
    std::thread([shared = shared_] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        const std::lock_guard lock(shared->mutex);
        // Posted while the receiver is known to live; the event goes with it if it goes first.
        if (SessionBusConnector* receiver = shared->receiver)
            QMetaObject::invokeMethod(
                receiver, [receiver, bus] { receiver->connected_(bus); }, Qt::QueuedConnection);
    }).detach();
}
