#include "platform/qt/dbus_desktop_notifier.h"
#include "support/session_bus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QObject>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// A notification server of the test's own: it records each Notify and answers only when told
// to, like a server that is slow or hung.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString app;
        QString icon;
        QString summary;
        QString body;
        int timeout;
    };
    std::vector<Call> calls;
    std::vector<QDBusMessage> unanswered;

public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int timeout, const QDBusMessage& message) {
        Q_UNUSED(replaces);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        calls.push_back({app, icon, summary, body, timeout});
        message.setDelayedReply(true);
        unanswered.push_back(message);
        return 0;
    }
};

namespace {

bool PumpUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return done();
}

class Notifications : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(bus_.address().isEmpty()) << bus_.error().toStdString();
        server_ = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("server"));
        client_ = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("client"));
        ASSERT_TRUE(server_.isConnected() && client_.isConnected());
    }
    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("server"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }
    void serve() {
        ASSERT_TRUE(server_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake_,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(server_.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    PrivateSessionBus bus_;
    QDBusConnection server_{QString()};
    QDBusConnection client_{QString()};
    FakeNotificationServer fake_;
};

// Each notice reaches the server as sent, one after the other, while the server keeps its
// answers back: the notifier waits for none.
TEST_F(Notifications, EachNoticeReachesTheServerWithoutWaitingForItsAnswer) {
    serve();
    DbusDesktopNotifier notifier(client_);
    notifier.notify(QStringLiteral("Alarm missed at 07:30 AM"), QString());
    notifier.notify(QStringLiteral("No sound"), QStringLiteral("The sound device is busy."));
    ASSERT_TRUE(PumpUntil([&] { return fake_.calls.size() == 2; }));
    EXPECT_EQ(fake_.calls[0].summary, "Alarm missed at 07:30 AM");
    EXPECT_EQ(fake_.calls[0].body, "");
    EXPECT_EQ(fake_.calls[1].summary, "No sound");
    EXPECT_EQ(fake_.calls[1].body, "The sound device is busy.");
    for (const auto& call : fake_.calls) {
        EXPECT_EQ(call.app, "Spindlo");
        EXPECT_EQ(call.icon, "org.varnick.Spindlo");
        EXPECT_EQ(call.timeout, -1) << "the server's own timeout";
    }
}

// Without a server on the bus, or without a bus, a notice goes nowhere and nothing breaks;
// a server that comes later gets the notices sent from then on.
TEST_F(Notifications, WithoutAServerOrABusNothingIsShown) {
    DbusDesktopNotifier nobody(client_);
    nobody.notify(QStringLiteral("lost"), QString());
    DbusDesktopNotifier noBus(QDBusConnection(QStringLiteral("never connected")));
    noBus.notify(QStringLiteral("lost too"), QString());
    // A call on the same connection comes back only after the bus has routed what went before.
    ASSERT_TRUE(
        client_.interface()->isServiceRegistered(QStringLiteral("org.example.none")).isValid());

    serve();
    nobody.notify(QStringLiteral("heard"), QString());
    ASSERT_TRUE(PumpUntil([&] { return !fake_.calls.empty(); }));
    ASSERT_EQ(fake_.calls.size(), 1u);
    EXPECT_EQ(fake_.calls[0].summary, "heard");
}

// The program gives the notifier its bus after the first frame: what was told before reaches
// the server then, in order, ahead of what comes after.
TEST_F(Notifications, NoticesToldBeforeTheBusIsGivenAreSentWhenItComes) {
    serve();
    DbusDesktopNotifier notifier;
    notifier.notify(QStringLiteral("first"), QStringLiteral("before the bus"));
    notifier.notify(QStringLiteral("second"), QString());
    ASSERT_TRUE(
        client_.interface()->isServiceRegistered(QStringLiteral("org.example.none")).isValid());
    QCoreApplication::processEvents();
    EXPECT_TRUE(fake_.calls.empty());

    notifier.setBus(client_);
    notifier.notify(QStringLiteral("third"), QString());
    ASSERT_TRUE(PumpUntil([&] { return fake_.calls.size() == 3; }));
    EXPECT_EQ(fake_.calls[0].summary, "first");
    EXPECT_EQ(fake_.calls[0].body, "before the bus");
    EXPECT_EQ(fake_.calls[1].summary, "second");
    EXPECT_EQ(fake_.calls[2].summary, "third");
}

} // namespace

#include "test_dbus_desktop_notifier.moc"
