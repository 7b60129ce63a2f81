/*
 * Drives a player over D-Bus and compares the replies and signals with the drive's request log and
 * the player's own state. The fixture shares one bus among its tests and gives each test a client
 * connection; startPlayer then adds the player and its service on a second connection. Requests go
 * out through call, and signals collect in Announcements. Signals arrive through the event loop,
 * so settle has to run before heard_ is read. Reading the drive log through requests empties it,
 * so each look covers just the steps since the one before.
 */
#include "app/main_frame.h"
#include "app/mpris_service.h"
#include "buttons/button_state.h"
#include "catalogue/disc_record.h"
#include "catalogue/store_port.h"
#include "cd/cd_control.h"
#include "core/command_ids.h"
#include "panel/display_paint.h"
#include "panel/player_panel.h"
#include "support/player_builder.h"
#include "support/session_bus.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The media controls of a whole player in virtual time, on a private bus, asked through a
// second connection as a desktop's media-control client asks.
namespace {

using namespace std::chrono_literals;

const QString kService = QStringLiteral("org.mpris.MediaPlayer2.spindlo");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// MPRIS gives positions and lengths in microseconds as signed 64-bit integers, which QtDBus maps
// to qlonglong.
constexpr qlonglong kSecond = 1'000'000;

// The track number is the disc's own, counted from 1. SetPosition takes this path to say which
// track the client means.
QString TrackPath(int track) {
    return QStringLiteral("/org/spindlo/track/%1").arg(track);
}

} // namespace

// What the service announces, as the client receives it.
class Announcements : public QObject {
    Q_OBJECT
public:
    // Grows by one map for each signal and is not cleared by the fixture, so tests count entries
    // from the start of the player.
    std::vector<QVariantMap> changes; // PropertiesChanged of the player interface
    // Positions in microseconds, in the order of arrival.
    std::vector<qlonglong> seeks;

public slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList&) {
        // PropertiesChanged is one signal for all interfaces of an object and names the interface
        // in its first argument, so those of the root interface are dropped here.
        if (interface == kPlayer)
            changes.push_back(changed);
    }
    void seeked(qlonglong position) { seeks.push_back(position); }
};

namespace {

// A test calls startPlayer before it uses player, call or the helpers built on them, since SetUp
// connects just the client. Service and client share this thread, which shapes how calls are made
// and how signals are awaited.
class MediaControls : public ::testing::Test {
protected:
    // Starting a bus is done once for the suite; the tests stay apart through their own
    // connections and through TearDown giving up the service's name.
    static void SetUpTestSuite() { bus_ = new PrivateSessionBus; }
    static void TearDownTestSuite() {
        delete bus_;
        bus_ = nullptr;
    }

    void SetUp() override {
        // Where no bus can be started the tests are skipped, not failed.
        if (bus_->address().isEmpty())
            GTEST_SKIP() << "no private session bus: " << bus_->error().toStdString();
        // QtDBus keeps connections by name, and connecting under a name in use hands back the old
        // connection. The counter makes both names new for each test.
        const QString suffix = QString::number(++connections_);
        serviceName_ = QStringLiteral("service") + suffix;
        clientName_ = QStringLiteral("client") + suffix;
        client_ = QDBusConnection::connectToBus(bus_->address(), clientName_);
        ASSERT_TRUE(client_.isConnected()) << client_.lastError().message().toStdString();
        // Both subscriptions are in place before the service exists, so nothing it announces early
        // can be missed.
        ASSERT_TRUE(client_.connect(kService, kPath, kProperties,
                                    QStringLiteral("PropertiesChanged"), &heard_,
                                    SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
        ASSERT_TRUE(client_.connect(kService, kPath, kPlayer, QStringLiteral("Seeked"), &heard_,
                                    SLOT(seeked(qlonglong))));
    }

    void TearDown() override {
        // The service was built on the player's app and store, so it goes first; the connections
        // are closed once nothing uses them.
        service_.reset();
        player_.reset();
        QDBusConnection::disconnectFromBus(clientName_);
        QDBusConnection::disconnectFromBus(serviceName_);
    }

    // A player whose disc has been taken in (stopped: nothing plays on start), with its media
    // controls on the bus.
    void startPlayer(TestPlayerOptions options = {}) {
        // Replaces any loadSettings the caller put in the options; the other options are kept.
        options.loadSettings = [](TPlayerState& state) { state.PlayOnStart = 0; };
        player_ = std::make_unique<TestPlayer>(std::move(options));
        // Taking in the disc needs player time to pass, and this second provides it before the
        // service takes its first look.
        player_->time.advance(1s);
        service_ = std::make_unique<MprisService>(
            player_->app(), player_->store(),
            QDBusConnection::connectToBus(bus_->address(), serviceName_));
        ASSERT_TRUE(service_->registered());
        // Drops what starting up asked of the drive, so that the first requests() shows the test's
        // own doings alone.
        player_->drive->clearRequestLog();
    }

    TestPlayer& player() { return *player_; }

    QDBusMessage call(const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        message.setArguments(arguments);
        // The service answers from this same thread. A plain blocking call would keep it from
        // running and wait for a reply that could not come, so events are served while waiting,
        // for 5 seconds at most.
        return CallServingThisThread(client_, message, 5s);
    }

    QDBusMessage callPlayer(const QString& method, const QVariantList& arguments = {}) {
        return call(kPlayer, method, arguments);
    }

    QVariant get(const QString& interface, const QString& name) {
        const QDBusMessage reply = call(kProperties, QStringLiteral("Get"), {interface, name});
        // A failed Get marks the test as failed but does not end it; the caller then receives an
        // invalid variant, which reads as false, 0 or empty.
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << name.toStdString() << ": " << reply.errorMessage().toStdString();
        const QVariant value = reply.arguments().value(0).value<QDBusVariant>().variant();
        // QtDBus leaves a map inside a variant undecoded, as a QDBusArgument. Metadata is the one
        // property asked for here that arrives this way; plain values and string lists come out
        // ready to use.
        if (value.canConvert<QDBusArgument>())
            return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
        return value;
    }

    QVariant property(const char* name) { return get(kPlayer, QString::fromLatin1(name)); }

    QDBusMessage set(const char* name, const QVariant& value) {
        // The third argument of Set is itself a D-Bus variant, so the value is wrapped once more.
        // The reply is handed back so that a test can see a refusal.
        return call(kProperties, QStringLiteral("Set"),
                    {kPlayer, QString::fromLatin1(name), QVariant::fromValue(QDBusVariant(value))});
    }

    QVariantMap metadata() { return property("Metadata").toMap(); }

    // Everything the service sent before this call has been handled when it returns.
    void settle() {
        // D-Bus keeps the messages of one sender in order, so the answer to this Ping arrives
        // behind the signals already sent. processEvents then runs slots that are still queued.
        call(QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        QCoreApplication::processEvents();
    }

    // The drive's requests since the last look.
    std::vector<std::string> requests() {
        std::vector<std::string> log = player_->drive->requestLog();
        player_->drive->clearRequestLog();
        return log;
    }

    Announcements heard_;

private:
    static inline PrivateSessionBus* bus_ = nullptr;
    static inline int connections_ = 0;
    QString serviceName_;
    QString clientName_;
    // QDBusConnection has no default constructor; SetUp assigns the connection that is used.
    QDBusConnection client_{QString()};
    // Declared before service_, so that destruction in reverse order would also end the service
    // first.
    std::unique_ptr<TestPlayer> player_;
    std::unique_ptr<MprisService> service_;
};

TEST_F(MediaControls, NamesThePlayerAndItsDesktopEntry) {
    startPlayer();
    EXPECT_EQ(get(kRoot, "Identity").toString(), "Spindlo");
    EXPECT_EQ(get(kRoot, "DesktopEntry").toString(), "org.varnick.Spindlo");
    EXPECT_TRUE(get(kRoot, "CanQuit").toBool());
    EXPECT_TRUE(get(kRoot, "CanRaise").toBool());
    EXPECT_FALSE(get(kRoot, "HasTrackList").toBool());
    // The empty lists agree with OpenUri being refused: there is nothing a client could ask the
    // player to open.
    EXPECT_TRUE(get(kRoot, "SupportedUriSchemes").toStringList().isEmpty());
    EXPECT_TRUE(get(kRoot, "SupportedMimeTypes").toStringList().isEmpty());

    // Equal limits tell a client that the speed cannot be changed.
    EXPECT_EQ(property("Rate").toDouble(), 1.0);
    EXPECT_EQ(property("MinimumRate").toDouble(), 1.0);
    EXPECT_EQ(property("MaximumRate").toDouble(), 1.0);
    EXPECT_TRUE(property("CanControl").toBool());
    // The builder's mixer stands at half volume.
    EXPECT_DOUBLE_EQ(property("Volume").toDouble(), 0.5);
}

TEST_F(MediaControls, RaiseBringsTheHiddenWindowForward) {
    startPlayer();
    ASSERT_FALSE(player().frame().isVisible());
    EXPECT_EQ(call(kRoot, QStringLiteral("Raise")).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(player().frame().isVisible());
}

// Each request runs the panel's command behind its gate: the drive receives what the button
// would have sent, and nothing when the button is not usable.
TEST_F(MediaControls, RequestsRunThePanelsCommands) {
    startPlayer();
    struct Step {
        const char* method;
        const char* status;
        std::vector<std::string> requests;
        int track;
    };
    // The rows run in order on one player, each starting where the last left off. A request such
    // as "play 1 00:00 to 2 00" plays from the start of track 1 up to the start of track 2, and an
    // empty list means that the drive heard nothing.
    const Step steps[] = {
        {"Pause", "Stopped", {}, 1}, // Pause is not usable while stopped
        {"Next", "Stopped", {}, 1},  // nor does Skip Ahead move a stopped player
        {"Play", "Playing", {"play 1 00:00 to 2 00"}, 1},
        {"Play", "Playing", {}, 1},
        {"Pause", "Paused", {"pause"}, 1},
        {"Pause", "Paused", {}, 1}, // no resume
        {"Next", "Paused", {}, 1},  // the skip buttons are not usable while paused
        {"Play", "Playing", {"resume"}, 1},
        {"PlayPause", "Paused", {"pause"}, 1},
        {"PlayPause", "Playing", {"resume"}, 1},
        {"Next", "Playing", {"play 2 00:00 to 3 00"}, 2},
        {"Next", "Playing", {"play 3 00:00 to 4 00"}, 3},
        // Skip Back twice, as the remote's "Previous Track": the restart, then the track before.
        {"Previous", "Playing", {"play 3 00:00 to 4 00", "play 2 00:00 to 3 00"}, 2},
        {"Stop", "Stopped", {"stop"}, 2},
        {"PlayPause", "Playing", {"play 2 00:00 to 3 00"}, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.method);
        const QDBusMessage reply = callPlayer(QString::fromLatin1(step.method));
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(property("PlaybackStatus").toString(), step.status);
        // The status was read just before this and the metadata is read just after, so a logged
        // drive request made by either would upset this row or the next.
        EXPECT_EQ(requests(), step.requests);
        EXPECT_EQ(metadata().value("xesam:trackNumber").toInt(), step.track);
    }
}

// The flags follow the panel's buttons in each player state.
TEST_F(MediaControls, AbilitiesFollowTheButtons) {
    startPlayer();
    struct Case {
        ButtonState state;
        bool play, pause, next, seek;
    };
    // Playing is the one state with every ability. Paused keeps Play and Pause but loses skipping
    // and seeking.
    const Case cases[] = {
        {ButtonState::Stopped, true, false, true, true},
        {ButtonState::Playing, true, true, true, true},
        {ButtonState::Paused, true, true, false, false},
        {ButtonState::DoorOpen, false, false, false, false},
        {ButtonState::NoDisc, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // The state is set directly and no player time passes before the questions, so the answers
        // must come from the state as it stands, not from the last regular look.
        SetButtonState(player().state(), c.state);
        EXPECT_EQ(property("CanPlay").toBool(), c.play);
        EXPECT_EQ(property("CanPause").toBool(), c.pause);
        EXPECT_EQ(property("CanGoNext").toBool(), c.next);
        // Next and Previous share one column because they must be usable together.
        EXPECT_EQ(property("CanGoPrevious").toBool(), c.next);
        EXPECT_EQ(property("CanSeek").toBool(), c.seek);
    }
}

TEST_F(MediaControls, MetadataComesFromTheDiscRecord) {
    startPlayer();
    {
        // The key is found from the disc's own information, so these texts go into the record of
        // the disc in the drive. The inner block lets go of the record before the metadata is
        // asked for.
        const auto record =
            player().store().openKey(DiscRecord::KeyPath(player().device().GetInfo()));
        ASSERT_TRUE(record);
        // Track texts are stored under a number counted from 0, so "2" is track 3.
        WriteText(*record, "2", "Drei — Allegro");
        WriteText(*record, DiscRecord::kTitle, "Nachtzug Études");
        WriteText(*record, DiscRecord::kArtist, "Ilse Varga");
    }
    // Commands count from 0 as well: TrackOne + 2 selects track 3.
    player().panel().Command(ControlId::TrackOne + 2);

    const QVariantMap m = metadata();
    // The type matters as much as the value: MPRIS wants an object path here, and a string with
    // the same text would be a different D-Bus type.
    ASSERT_EQ(m.value("mpris:trackid").metaType(), QMetaType::fromType<QDBusObjectPath>());
    EXPECT_EQ(m.value("mpris:trackid").value<QDBusObjectPath>().path(), TrackPath(3));
    EXPECT_EQ(m.value("xesam:title").toString(), QStringLiteral("Drei — Allegro"));
    EXPECT_EQ(m.value("xesam:album").toString(), QStringLiteral("Nachtzug Études"));
    EXPECT_EQ(m.value("xesam:artist").toStringList(), QStringList{"Ilse Varga"});
    EXPECT_EQ(m.value("xesam:trackNumber").toInt(), 3);
    // Track 3 of the demo disc lasts 1:36 and some frames.
    ASSERT_EQ(m.value("mpris:length").metaType(), QMetaType::fromType<qlonglong>());
    // 1:36 is 96 seconds; the frames beyond the whole second are dropped.
    EXPECT_EQ(m.value("mpris:length").toLongLong(), 96 * kSecond);
}

TEST_F(MediaControls, TheArtistIsTheTracksOwnPerformerWhereTheDiscNamesOne) {
    startPlayer(); // the demo disc: a guest performer on track 4, its CD-Text in the record
    {
        const auto record =
            player().store().openKey(DiscRecord::KeyPath(player().device().GetInfo()));
        ASSERT_TRUE(record);
        // Changes the artist of the whole disc. The performer named for track 4 must still win,
        // while track 3, with none of its own, falls back to this text.
        WriteText(*record, DiscRecord::kArtist, "Edited Artist");
    }
    for (const auto& [track, artist] : {std::pair{4, "Dana Oszillo"}, {3, "Edited Artist"}}) {
        SCOPED_TRACE(track);
        player().panel().Command(ControlId::TrackOne + track - 1);
        EXPECT_EQ(metadata().value("xesam:artist").toStringList(), QStringList{artist});
    }
}

TEST_F(MediaControls, WithoutADiscThereIsNoTrack) {
    TestPlayerOptions options;
    options.disc = std::nullopt;
    startPlayer(options);
    const QVariantMap m = metadata();
    // With no disc, the other keys are left out altogether, not sent with empty values.
    EXPECT_EQ(m.keys(), QStringList{"mpris:trackid"});
    // The path that MPRIS reserves for "no current track".
    EXPECT_EQ(m.value("mpris:trackid").value<QDBusObjectPath>().path(),
              "/org/mpris/MediaPlayer2/TrackList/NoTrack");
    EXPECT_FALSE(property("CanPlay").toBool());
    EXPECT_FALSE(property("CanSeek").toBool());
    EXPECT_EQ(property("Position").toLongLong(), 0);
    // The request is answered, but neither the status nor the drive log may change.
    callPlayer("Play");
    EXPECT_EQ(property("PlaybackStatus").toString(), "Stopped");
    EXPECT_TRUE(requests().empty());
}

TEST_F(MediaControls, PositionIsTheTimeIntoTheTrack) {
    startPlayer();
    EXPECT_EQ(property("Position").toLongLong(), 0);
    callPlayer("Next"); // not while stopped: stays on track 1
    callPlayer("Play");
    callPlayer("Next");
    player().time.advance(42s);
    // No time passed between Play and Next, so the 42 seconds all belong to track 2.
    EXPECT_EQ(property("Position").toLongLong(), 42 * kSecond);
    callPlayer("Pause");
    player().time.advance(10s);
    // The ten seconds spent paused are not counted.
    EXPECT_EQ(property("Position").toLongLong(), 42 * kSecond);
    callPlayer("Stop");
    EXPECT_EQ(property("Position").toLongLong(), 0);
}

// A change made on the panel reaches clients with the next second's look, once; a change made
// through the bus at once.
TEST_F(MediaControls, ChangesAreAnnouncedOnce) {
    startPlayer();
    player().panel().Command(ControlId::Play);
    settle();
    // No player time has passed since the command, so the regular look has not come round yet.
    EXPECT_TRUE(heard_.changes.empty());

    player().time.advance(1s);
    settle();
    // One signal carries all that changed, here the status and the abilities that go with it.
    ASSERT_EQ(heard_.changes.size(), 1u);
    const QVariantMap playing = heard_.changes.front();
    EXPECT_EQ(playing.value("PlaybackStatus").toString(), "Playing");
    EXPECT_TRUE(playing.value("CanPause").toBool());
    EXPECT_FALSE(playing.contains("Metadata")); // still track 1
    EXPECT_FALSE(playing.contains("Position")); // clients ask for it

    player().time.advance(5s);
    settle();
    EXPECT_EQ(heard_.changes.size(), 1u);

    // Track 1 (3:42) ends and track 2 follows.
    player().time.advance(3min + 40s);
    settle();
    // By now 1 + 5 + 220 = 226 seconds have been played, 4 more than the 222 of track 1. The five
    // quiet seconds added nothing, so this is the second signal.
    ASSERT_EQ(heard_.changes.size(), 2u);
    // The metadata map lies inside the map of changes and arrives undecoded, so it needs the same
    // cast as in get.
    const QVariantMap next =
        qdbus_cast<QVariantMap>(heard_.changes.back().value("Metadata").value<QDBusArgument>());
    EXPECT_EQ(next.value("xesam:trackNumber").toInt(), 2);
    // Track 2 lasts 4:10, which is 250 seconds.
    EXPECT_EQ(next.value("mpris:length").toLongLong(), 250 * kSecond);

    // Sent over the bus, so it is announced without any player time passing.
    callPlayer("Pause");
    settle();
    ASSERT_EQ(heard_.changes.size(), 3u);
    EXPECT_EQ(heard_.changes.back().value("PlaybackStatus").toString(), "Paused");
    // Moving on to the next track is not a seek, and neither is a pause.
    EXPECT_TRUE(heard_.seeks.empty());
}

TEST_F(MediaControls, ShuffleAndLoopAreThePlayModes) {
    startPlayer();
    EXPECT_EQ(set("Shuffle", true).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(player().state().RandPlay, 1);
    set("Shuffle", true);
    // Setting true twice must leave shuffle on: the property states a value, where a press of a
    // toggle would have turned it off again.
    EXPECT_EQ(player().state().RandPlay, 1);
    set("LoopStatus", QStringLiteral("Playlist"));
    EXPECT_EQ(player().state().ContPlay, 1);
    set("LoopStatus", QStringLiteral("Track")); // not a mode of the player
    // The unknown mode leaves the one chosen before in place.
    EXPECT_EQ(player().state().ContPlay, 1);
    EXPECT_EQ(property("LoopStatus").toString(), "Playlist");
    set("LoopStatus", QStringLiteral("None"));
    EXPECT_EQ(player().state().ContPlay, 0);
    // Volume can be read but not set, so the answer is something other than a normal reply.
    EXPECT_FALSE(set("Volume", 0.2).type() == QDBusMessage::ReplyMessage);
}

// Seek and SetPosition play from the new place as a drag on the progress bar does, and say
// where the play went.
TEST_F(MediaControls, SeekingPlaysFromTheNewPosition) {
    startPlayer();
    callPlayer("Play");
    callPlayer("Next"); // track 2: 4:10
    // Throws away the requests of Play and Next, so that the first row sees its own alone.
    requests();
    const QVariant track2 = QVariant::fromValue(QDBusObjectPath(TrackPath(2)));
    const QVariant track5 = QVariant::fromValue(QDBusObjectPath(TrackPath(5)));
    struct Step {
        const char* method;
        QVariantList arguments;
        std::vector<std::string> requests;
        std::vector<qlonglong> seeked;
    };
    // SetPosition is absolute and Seek is relative to the position now. No player time passes
    // between the rows, so the second goes from 60 to 60 + 30 = 90 seconds, sent as 01:30, and the
    // third stops at 0 instead of going below it. From there, 400 seconds is beyond the 250 of
    // track 2 and starts track 3 without a Seeked signal.
    const Step steps[] = {
        {"SetPosition", {track2, 60 * kSecond}, {"play 2 01:00 to 3 00"}, {60 * kSecond}},
        {"Seek", {30 * kSecond}, {"play 2 01:30 to 3 00"}, {90 * kSecond}},
        {"Seek", {-1000 * kSecond}, {"play 2 00:00 to 3 00"}, {0}},
        {"SetPosition", {track5, 10 * kSecond}, {}, {}},  // not the current track
        {"SetPosition", {track2, 251 * kSecond}, {}, {}}, // past its end
        {"SetPosition", {track2, -kSecond}, {}, {}},
        {"Seek", {400 * kSecond}, {"play 3 00:00 to 4 00"}, {}}, // past the end: the next
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.method);
        // heard_ goes on collecting across the rows, so it is emptied before each one.
        heard_.seeks.clear();
        const QDBusMessage reply = callPlayer(QString::fromLatin1(step.method), step.arguments);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        settle();
        EXPECT_EQ(requests(), step.requests);
        EXPECT_EQ(heard_.seeks, step.seeked);
        // Where a seek was announced, the position read afterwards must be the announced one.
        if (!step.seeked.empty()) {
            EXPECT_EQ(property("Position").toLongLong(), step.seeked.front());
        }
    }
}

TEST_F(MediaControls, ASeekWhileStoppedStartsThePlay) {
    startPlayer();
    callPlayer("SetPosition", {QVariant::fromValue(QDBusObjectPath(TrackPath(1))), 20 * kSecond});
    // The play begins at the wanted second directly, with no request from 00:00 before it.
    EXPECT_EQ(requests(), std::vector<std::string>{"play 1 00:20 to 2 00"});
    EXPECT_EQ(property("PlaybackStatus").toString(), "Playing");
    EXPECT_EQ(player().state().PlayEnabled, 0);

    callPlayer("Pause");
    // Drops the pause request, so that the check below concerns the Seek alone.
    requests();
    callPlayer("Seek", {10 * kSecond}); // no seeking while paused, as with the seek buttons
    EXPECT_TRUE(requests().empty());
}

TEST_F(MediaControls, ADragOnTheProgressBarIsAnnounced) {
    startPlayer();
    callPlayer("Play");
    TWakoraDlgClient& panel = player().panel();
    // The bar's place is taken from the panel's own geometry, so the test does not depend on fixed
    // pixel positions.
    const QRect bar = DisplayGeometryOf(panel).progressPress;
    const QPoint middle = bar.center();
    // The press is at the left end of the bar and the release in the middle. A seek announced for
    // the press would give a position near 0.
    QTest::mousePress(&panel, Qt::LeftButton, {}, bar.topLeft());
    QTest::mouseMove(&panel, middle);
    player().time.advance(1s);
    settle();
    EXPECT_TRUE(heard_.seeks.empty()); // not while the drag lasts
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, middle);
    // The drag happened on the panel, not over the bus, so the service needs its next regular look
    // to notice the new place.
    player().time.advance(1s);
    settle();
    ASSERT_EQ(heard_.seeks.size(), 1u);
    // Half of 222 seconds is 111. The bound is loose because the exact value depends on pixels.
    EXPECT_GT(heard_.seeks.front(), 60 * kSecond); // about the middle of 3:42
    // No player time passes between the announcement and this question, so the two agree exactly.
    EXPECT_EQ(heard_.seeks.front(), property("Position").toLongLong());
}

TEST_F(MediaControls, OpenUriIsRefused) {
    startPlayer();
    const QDBusMessage reply = callPlayer("OpenUri", {QStringLiteral("cdda://sr0")});
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    // The standard D-Bus error name lets a client tell an unsupported request from a failed one.
    EXPECT_EQ(reply.errorName(), "org.freedesktop.DBus.Error.NotSupported");
    EXPECT_TRUE(requests().empty());
}

// Without a bus, or with the name held by someone else, the player goes on without its media
// controls.
TEST(MediaControlsOff, ThePlayerRunsWithoutThem) {
    // A bus of its own, because another connection is to hold the player's name on it.
    PrivateSessionBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << bus.error().toStdString();
    QDBusConnection holder = QDBusConnection::connectToBus(bus.address(), "holder");
    // Taken before the service starts, so that in the second case its registration finds the name
    // gone.
    ASSERT_TRUE(holder.registerService(kService));

    struct Case {
        const char* name;
        QString address;
    };
    // The first address has no bus behind it, so the connection itself fails; the second connects
    // but cannot get the name.
    const Case cases[] = {
        {"no bus", QStringLiteral("unix:path=/nonexistent/spindlo-test-bus")},
        {"name taken", bus.address()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlayerOptions options;
        options.loadSettings = [](TPlayerState& state) { state.PlayOnStart = 0; };
        TestPlayer player(options);
        player.time.advance(1s);
        {
            MprisService service(player.app(), player.store(),
                                 QDBusConnection::connectToBus(c.address, c.name));
            EXPECT_FALSE(service.registered());
            // Lets the player run on for two seconds beside a service that is not registered,
            // before the panel is used.
            player.time.advance(2s);
            player.panel().Command(ControlId::Play);
            // The command still reaches the device.
            EXPECT_EQ(player.device().Playing, 1);
        }
        // The service is gone at the end of the inner block, so its connection can be closed by
        // name here and the name used afresh.
        QDBusConnection::disconnectFromBus(c.name);
        // The user is not told: the player shows no message for the missing controls.
        EXPECT_TRUE(player.prompter.messages().empty());
    }
    QDBusConnection::disconnectFromBus("holder");
}

} // namespace

#include "test_mpris_service.moc"
