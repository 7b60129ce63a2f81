/*
 * Puts the player on the session bus and tells listeners what changes there. The constructor
 * creates the adaptors, claims the object path and the name, takes a first snapshot and ties
 * publishChanges to the panel's ticks. publishChanges then compares a fresh snapshot with last_,
 * gathers the differing values into one signal and reports a finished seek after it. If
 * registration fails, registered_ stays false, and both publishing and the destructor's bus
 * cleanup are skipped.
 */
#include "app/mpris_service.h"

#include "app/main_frame.h"
#include "app/mpris_player_adaptor.h"
#include "app/mpris_root_adaptor.h"
#include "app/trace.h"
#include "app/wakora_app.h"
#include "panel/player_panel.h"

#include <QDBusMessage>

#include <cstdio>

namespace {

constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";

struct FlagProperty {
    const char* name;
    bool MprisPlayer::Snapshot::*field;
};

// Each name must match a Q_PROPERTY of MprisPlayerAdaptor, since listeners see it in the changed
// map as it is written here.
constexpr FlagProperty kFlagProperties[] = {
    {"CanPlay", &MprisPlayer::Snapshot::canPlay},
    {"CanPause", &MprisPlayer::Snapshot::canPause},
    {"CanGoNext", &MprisPlayer::Snapshot::canGoNext},
    {"CanGoPrevious", &MprisPlayer::Snapshot::canGoPrevious},
    {"CanSeek", &MprisPlayer::Snapshot::canSeek},
    {"Shuffle", &MprisPlayer::Snapshot::shuffle},
};

void Log(const QString& text) {
    std::fprintf(stderr, "spindlo: %s\n", text.toLocal8Bit().constData());
}

} // namespace

MprisService::MprisService(TWakoraApp& app, KeyValueStore& store, QDBusConnection bus)
    : player_(app, store), bus_(std::move(bus)) {
    // Both adaptors must exist before registerOnBus(), which exports the adaptors attached to this
    // object.
    new MprisRootAdaptor(*this);
    playerAdaptor_ = new MprisPlayerAdaptor(*this);
    registered_ = registerOnBus();
    if (!registered_) {
        Trace("media controls are off");
        return;
    }
    Trace("media controls on the session bus");
    // The baseline is taken before the first tick can arrive, so that tick announces only real
    // differences.
    last_ = player_.snapshot();
    lastMetadata_ = player_.metadata();
    connect(&app.Frame()->Panel(), &TWakoraDlgClient::CycleTicked, this,
            &MprisService::publishChanges);
}

MprisService::~MprisService() {
    if (registered_) {
        bus_.unregisterService(QString::fromLatin1(kServiceName));
        bus_.unregisterObject(QString::fromLatin1(kObjectPath));
    }
}

bool MprisService::registerOnBus() {
    if (!bus_.isConnected()) {
        Log(QStringLiteral("no session bus (%1); media controls are off")
                .arg(bus_.lastError().message()));
        return false;
    }
    // The object first, so that whoever sees the name finds it.
    if (!bus_.registerObject(QString::fromLatin1(kObjectPath), this,
                             QDBusConnection::ExportAdaptors)) {
        Log(QStringLiteral("cannot put the media controls on the session bus"));
        return false;
    }
    if (!bus_.registerService(QString::fromLatin1(kServiceName))) {
        Log(QStringLiteral("the session bus name %1 is taken; media controls are off")
                .arg(QString::fromLatin1(kServiceName)));
        // The destructor cleans up only after a full registration, so the object is taken back
        // here.
        bus_.unregisterObject(QString::fromLatin1(kObjectPath));
        return false;
    }
    return true;
}

void MprisService::publishChanges() {
    if (!registered_)
        return;
    const MprisPlayer::Snapshot now = player_.snapshot();
    if (now == last_)
        return;

    QVariantMap changed;
    if (now.playbackStatus != last_.playbackStatus)
        changed.insert(QStringLiteral("PlaybackStatus"), now.playbackStatus);
    for (const FlagProperty& flag : kFlagProperties) {
        if (now.*flag.field != last_.*flag.field)
            changed.insert(QString::fromLatin1(flag.name), now.*flag.field);
    }
    if (now.loopStatus != last_.loopStatus)
        changed.insert(QStringLiteral("LoopStatus"), now.loopStatus);
    if (now.volume != last_.volume)
        changed.insert(QStringLiteral("Volume"), now.volume);
    // Metadata is fetched only when the track or disc line differs: going from track 3 to 4 asks
    // for it, a volume change does not.
    if (now.track != last_.track || now.discLine != last_.discLine) {
        QVariantMap metadata = player_.metadata();
        if (metadata != lastMetadata_) {
            changed.insert(QStringLiteral("Metadata"), metadata);
            lastMetadata_ = std::move(metadata);
        }
    }
    // Worked out before last_ is overwritten. If only seeking went from true to false, changed is
    // empty and Seeked goes out alone.
    const bool seekEnded = last_.seeking && !now.seeking;
    last_ = now;

    if (!changed.isEmpty())
        sendPropertiesChanged(changed);
    if (seekEnded)
        emit playerAdaptor_->Seeked(player_.position());
}

void MprisService::sendPropertiesChanged(const QVariantMap& changed) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the new values and the names of properties invalidated
    // without a value; that last list is always empty here.
    signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
    bus_.send(signal);
}
