#include "app/session_bus_connector.h"
#include "support/session_bus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// The connection is made on another thread and handed over on the GUI thread; a connector that
// has gone by then is not called. Both connectors ask at once, so the one that went had its
// answer ready no later than the one that stayed, give or take a moment of the pump.
TEST(SessionBusConnector, HandsTheConnectionToTheGuiThreadUnlessItHasGone) {
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << bus.error().toStdString();
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8().constData(), 1);

    std::optional<QDBusConnection> handed;
    bool onGuiThread = false;
    SessionBusConnector staying([&](QDBusConnection connection) {
        onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        handed = connection;
    });
    int goneCalls = 0;
    auto going = std::make_unique<SessionBusConnector>([&](QDBusConnection) { ++goneCalls; });
    going->start();
    staying.start();
    going.reset();
    EXPECT_FALSE(handed) << "from the event loop, not inside start()";

    const QDeadlineTimer deadline(20000);
    while (!handed && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(handed);
    EXPECT_TRUE(onGuiThread);
    EXPECT_TRUE(handed->isConnected());
    EXPECT_TRUE(handed->interface()->isServiceRegistered(handed->baseService()).value());
    EXPECT_EQ(goneCalls, 0);
}

} // namespace
