#pragma once

#include "app/mpris_player.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

class KeyValueStore;
class MprisPlayerAdaptor;
class TWakoraApp;

// The player's media controls on the session bus: the object /org/mpris/MediaPlayer2 under
// the name org.mpris.MediaPlayer2.spindlo (there is one player per user). After every tick of
// the panel's timer cycle (once a second or more often: no wakeup of its own) and after every
// request, it compares a snapshot of the player with the last one and announces
// what changed (PropertiesChanged; Seeked when a drag on the progress bar or a held seek
// button has ended), so it asks the drive nothing on its own except when the track changes.
// Without a bus, or with the name taken, it says so once on standard error and the player runs
// without it. GUI thread only.
class MprisService final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kServiceName = "org.mpris.MediaPlayer2.spindlo";
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";

    // `app` must have its main window; it and `store` outlive this object. The watch for
    // changes follows the panel's own ticks.
    MprisService(TWakoraApp& app, KeyValueStore& store,
                 QDBusConnection bus = QDBusConnection::sessionBus());
    ~MprisService() override;

    // Whether the object and its name are on the bus.
    bool registered() const { return registered_; }
    MprisPlayer& player() { return player_; }
    QDBusConnection& bus() { return bus_; }

    // Announces what changed since the last look.
    void publishChanges();

private:
    bool registerOnBus();
    void sendPropertiesChanged(const QVariantMap& changed);

    MprisPlayer player_;
    QDBusConnection bus_;
    MprisPlayerAdaptor* playerAdaptor_ = nullptr;
    MprisPlayer::Snapshot last_;
    QVariantMap lastMetadata_;
    bool registered_ = false;
};
