/*
 * Turns each notice into a Notify call on the bus, or queues it while no bus has been set; setBus
 * then sends the queue in order.
 */
#include "platform/qt/dbus_desktop_notifier.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

DbusDesktopNotifier::DbusDesktopNotifier(QDBusConnection bus) : bus_(std::move(bus)) {}

void DbusDesktopNotifier::setBus(QDBusConnection bus) {
    bus_ = std::move(bus);
    // The exchange empties kept_, so a second setBus does not send the same notices again.
    for (const auto& [summary, body] : std::exchange(kept_, {}))
        send(summary, body);
}

void DbusDesktopNotifier::notify(const QString& summary, const QString& body) {
    if (!bus_)
        kept_.emplace_back(summary, body);
    else
        send(summary, body);
}

void DbusDesktopNotifier::send(const QString& summary, const QString& body) {
    // A bus that is set but not connected drops the notice; only a missing bus keeps it.
    if (!bus_->isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), QStringLiteral("org.varnick.Spindlo")}};
    // The order and types follow the Notify signature: 0u replaces no earlier notification, the
    // empty list offers no actions, and -1 leaves the display time to the server.
    call << QStringLiteral("Spindlo") << 0u << QStringLiteral("org.varnick.Spindlo") << summary
         << body << QStringList{} << hints << -1;
    // The answer (the notification's id, or an error) is of no use here.
    bus_->send(call);
}
