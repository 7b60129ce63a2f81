#include "platform/sqlite/sqlite_store.h"
#include "settings/settings_store.h"
#include "support/private_environment.h"
#include "support/session_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>

// The real program on a private session bus, driven by a real media-control client
// (playerctl) as the desktop's media keys drive it.
namespace {

const QString kProgram = QStringLiteral(SPINDLO_BINARY_DIR "/app/zavivozo");
const QString kService = QStringLiteral("org.mpris.MediaPlayer2.spindlo");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int kDeadlineMs = 20000;

} // namespace

// Quits a wait when the player announces a change.
class ChangeWaker : public QObject {
    Q_OBJECT
public:
    QEventLoop loop;
public slots:
    void changed() { loop.quit(); }
};

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class MediaKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(kProgram)) << kProgram.toStdString();
        playerctl_ = QStandardPaths::findExecutable(QStringLiteral("playerctl"));
        if (playerctl_.isEmpty())
            GTEST_SKIP() << "playerctl is not installed";
        ASSERT_TRUE(home_.isValid());
        environment_ = PrivatePlayerEnvironment(home_.path());
        environment_.remove("DISPLAY");
        environment_.remove("WAYLAND_DISPLAY");
    }

    void TearDown() override {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5000);
        }
        // What the program said is the first clue when it ended badly.
        if (HasFailure())
            std::fprintf(stderr, "the program's messages:\n%s\n",
                         program_.readAllStandardError().constData());
        if (!watchName_.isEmpty())
            QDBusConnection::disconnectFromBus(watchName_);
    }

    void startProgram(const QStringList& extra = {}) {
        program_.setProcessEnvironment(environment_);
        program_.start(kProgram, QStringList{QStringLiteral("--virtual")} + extra);
        ASSERT_TRUE(program_.waitForStarted(kDeadlineMs));
    }

    // Reads the program's output until a line containing `marker`; false at the deadline.
    bool waitForLine(const QByteArray& marker) {
        const QDeadlineTimer deadline(kDeadlineMs);
        while (!deadline.hasExpired()) {
            while (program_.canReadLine()) {
                if (program_.readLine().contains(marker))
                    return true;
            }
            if (program_.state() == QProcess::NotRunning)
                return false;
            program_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        }
        return false;
    }

    ToolRun run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment_);
        process.start(program, arguments);
        ToolRun result;
        if (!process.waitForFinished(kDeadlineMs)) {
            process.kill();
            process.waitForFinished();
            result.err = QStringLiteral("did not finish");
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        result.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
        return result;
    }

    // playerctl on the player; its output, or a failure naming the command.
    QString playerctl(const QStringList& arguments) {
        const ToolRun result =
            run(playerctl_, QStringList{QStringLiteral("--player=spindlo")} + arguments);
        EXPECT_EQ(result.exitCode, 0) << "playerctl " << arguments.join(' ').toStdString() << ": "
                                      << result.err.toStdString();
        return result.out;
    }

    QString status() { return playerctl({QStringLiteral("status")}); }
    QString metadata(const char* key) {
        return playerctl({QStringLiteral("metadata"), QString::fromLatin1(key)});
    }
    // In whole seconds: the drive counts no finer, and playerctl adds the time it took to ask.
    int position() { return int(playerctl({QStringLiteral("position")}).toDouble()); }

    // A property read by the test's own connection, for waiting on the player.
    QVariant property(const QString& name) {
        QDBusMessage get =
            QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
        get.setArguments({kPlayer, name});
        const QDBusMessage reply = watch().call(get, QDBus::Block, kDeadlineMs);
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }

    // Waits, woken by the player's change announcements, until `ready` holds.
    bool waitUntil(const std::function<bool()>& ready) {
        ChangeWaker waker;
        watch().connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), &waker,
                        SLOT(changed()));
        const QDeadlineTimer deadline(kDeadlineMs);
        bool done = ready();
        while (!done && !deadline.hasExpired()) {
            QTimer::singleShot(int(std::max<qint64>(1, deadline.remainingTime())), &waker.loop,
                               &QEventLoop::quit);
            waker.loop.exec();
            done = ready();
        }
        watch().disconnect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"),
                           &waker, SLOT(changed()));
        return done;
    }

    QDBusConnection watch() {
        if (watchName_.isEmpty()) {
            watchName_ = QStringLiteral("media-keys-watch");
            QDBusConnection::connectToBus(bus_.address(), watchName_);
        }
        return QDBusConnection(watchName_);
    }

    PrivateSessionBus bus_;
    QTemporaryDir home_;
    QProcessEnvironment environment_;
    QProcess program_;
    QString playerctl_;
    QString watchName_;
};

TEST_F(MediaKeys, PlayerctlDrivesThePlayer) {
    ASSERT_FALSE(bus_.address().isEmpty()) << bus_.error().toStdString();
    environment_.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
    startProgram();
    ASSERT_TRUE(waitForLine("media controls on the session bus"));
    // The disc wait takes the demo disc in; on a first run it also starts to play.
    ASSERT_TRUE(waitUntil([&] { return property(QStringLiteral("CanPlay")).toBool(); }));

    playerctl({QStringLiteral("stop")});
    EXPECT_EQ(status(), "Stopped");
    EXPECT_EQ(position(), 0);

    playerctl({QStringLiteral("play")});
    EXPECT_EQ(status(), "Playing");
    EXPECT_EQ(metadata("xesam:trackNumber"), "1");
    // The demo disc's CD-Text.
    EXPECT_EQ(metadata("xesam:title"), "Overture in Sine");
    EXPECT_EQ(metadata("xesam:album"), "Test Tones");
    EXPECT_EQ(metadata("xesam:artist"), "The Oscillators");
    EXPECT_EQ(metadata("mpris:trackid"), "'/org/spindlo/track/1'");

    playerctl({QStringLiteral("next")});
    EXPECT_EQ(status(), "Playing");
    EXPECT_EQ(metadata("xesam:trackNumber"), "2");
    EXPECT_EQ(metadata("xesam:title"), "Four Minutes Ten");
    EXPECT_EQ(metadata("mpris:length"), "250000000"); // 4:10

    // An absolute position (SetPosition), then a relative one (Seek); the track runs on.
    playerctl({QStringLiteral("position"), QStringLiteral("60")});
    EXPECT_GE(position(), 60);
    playerctl({QStringLiteral("position"), QStringLiteral("90+")});
    const int sought = position();
    EXPECT_GE(sought, 150);
    EXPECT_LT(sought, 250);
    EXPECT_EQ(metadata("xesam:trackNumber"), "2");

    playerctl({QStringLiteral("pause")});
    EXPECT_EQ(status(), "Paused");
    const int paused = position();
    EXPECT_GE(paused, sought);
    EXPECT_EQ(position(), paused);

    playerctl({QStringLiteral("play")});
    EXPECT_EQ(status(), "Playing");
    EXPECT_GE(position(), paused);

    playerctl({QStringLiteral("stop")});
    EXPECT_EQ(status(), "Stopped");
    EXPECT_EQ(position(), 0);

    // Quit is the panel's Exit: the program ends by itself.
    const ToolRun quit = run(QStringLiteral("dbus-send"),
                             {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                              QStringLiteral("--dest=") + kService, kPath,
                              QStringLiteral("org.mpris.MediaPlayer2.Quit")});
    EXPECT_EQ(quit.exitCode, 0) << quit.err.toStdString();
    ASSERT_TRUE(program_.waitForFinished(kDeadlineMs));
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 0);
}

// A player started hidden has no visible window to close, and Quit ends it all the same.
TEST_F(MediaKeys, QuitEndsAHiddenPlayer) {
    ASSERT_FALSE(bus_.address().isEmpty()) << bus_.error().toStdString();
    environment_.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
    startProgram({QStringLiteral("--hidden")});
    ASSERT_TRUE(waitForLine("media controls on the session bus"));
    const ToolRun quit = run(QStringLiteral("dbus-send"),
                             {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                              QStringLiteral("--dest=") + kService, kPath,
                              QStringLiteral("org.mpris.MediaPlayer2.Quit")});
    EXPECT_EQ(quit.exitCode, 0) << quit.err.toStdString();
    ASSERT_TRUE(program_.waitForFinished(kDeadlineMs));
    EXPECT_EQ(program_.exitCode(), 0);
}

// A signal ends the player through the close query, as Exit does: a mode toggled just before
// is in the store afterwards.
TEST_F(MediaKeys, ASignalSavesWhatWasToggled) {
    ASSERT_FALSE(bus_.address().isEmpty()) << bus_.error().toStdString();
    environment_.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        environment_ = PrivatePlayerEnvironment(home.path());
        environment_.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
        startProgram();
        ASSERT_TRUE(waitForLine("media controls on the session bus"));
        ASSERT_TRUE(waitUntil([&] { return property(QStringLiteral("CanPlay")).toBool(); }));
        const ToolRun shuffle =
            run(QStringLiteral("dbus-send"),
                {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                 QStringLiteral("--dest=") + kService, kPath, kProperties + QStringLiteral(".Set"),
                 QStringLiteral("string:") + kPlayer, QStringLiteral("string:Shuffle"),
                 QStringLiteral("variant:boolean:true")});
        ASSERT_EQ(shuffle.exitCode, 0) << shuffle.err.toStdString();
        ASSERT_TRUE(waitUntil([&] { return property(QStringLiteral("Shuffle")).toBool(); }));

        ASSERT_EQ(kill(pid_t(program_.processId()), number), 0);
        ASSERT_TRUE(program_.waitForFinished(kDeadlineMs));
        EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program_.exitCode(), 0);

        const auto store = SqliteStore::open(
            QFile::encodeName(environment_.value("XDG_CONFIG_HOME") + "/Varnick/Spindlo/store.db")
                .toStdString());
        ASSERT_TRUE(store);
        const auto settings = store->openKey(SettingsStore::kKeyPath);
        ASSERT_TRUE(settings);
        unsigned char random = 0;
        ASSERT_TRUE(settings->readValue("RandPlay", &random, 1));
        EXPECT_EQ(random, 1);
    }
}

// Without a session bus the player starts as before and says once why it has no media
// controls; with an X display at hand it still launches no bus of its own.
TEST_F(MediaKeys, WithoutASessionBusThePlayerRunsAsBefore) {
    // A display for libdbus to launch a bus through, were it allowed to.
    QProcess display;
    display.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(display.waitForStarted(kDeadlineMs)) << "Xvfb (scripts/install-deps.sh)";
    const QDeadlineTimer ready(kDeadlineMs);
    while (!display.canReadLine() && !ready.hasExpired())
        display.waitForReadyRead(100);
    const QString displayName = ':' + QString::fromLatin1(display.readLine().trimmed());
    ASSERT_NE(displayName, ":");

    struct Case {
        const char* name;
        const char* address; // null: not set at all
        bool withDisplay;
    };
    const Case cases[] = {
        {"no address", nullptr, false},
        {"no address, an X display", nullptr, true},
        {"no bus at the address", "unix:path=/nonexistent/spindlo-test-bus", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.address)
            environment_.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(c.address));
        else
            environment_.remove("DBUS_SESSION_BUS_ADDRESS");
        if (c.withDisplay)
            environment_.insert("DISPLAY", displayName);
        else
            environment_.remove("DISPLAY");
        startProgram();
        EXPECT_TRUE(waitForLine("first paint"));
        // The bus is looked for after the first frame.
        EXPECT_TRUE(waitForLine("media controls are off"));
        EXPECT_EQ(program_.state(), QProcess::Running);
        program_.terminate();
        ASSERT_TRUE(program_.waitForFinished(kDeadlineMs));
        const QString errors = QString::fromLocal8Bit(program_.readAllStandardError());
        EXPECT_EQ(errors.count(QStringLiteral("media controls are off")), 1)
            << errors.toStdString();
    }
    display.terminate();
    display.waitForFinished(kDeadlineMs);
}

} // namespace

#include "test_mpris_playerctl.moc"
