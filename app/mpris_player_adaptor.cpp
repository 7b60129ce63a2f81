/*
 * Forwards D-Bus property reads and method calls to the player held by the service. Requests that
 * can alter playback run first, then have the service publish changes, and a seek that took place
 * emits Seeked last. Opening a URI is the one request answered with an error.
 */
#include "app/mpris_player_adaptor.h"

#include "app/mpris_player.h"
#include "app/mpris_service.h"

#include <QDBusError>

// The service is also the adaptor's QObject parent and deletes it, so the reference stays valid
// for the adaptor's life.
MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService& service)
    : QDBusAbstractAdaptor(&service), service_(service) {}

QString MprisPlayerAdaptor::playbackStatus() const {
    return service_.player().playbackStatus();
}

QString MprisPlayerAdaptor::loopStatus() const {
    return service_.player().loopStatus();
}

void MprisPlayerAdaptor::setLoopStatus(const QString& status) {
    service_.player().setLoopStatus(status);
    service_.publishChanges();
}

bool MprisPlayerAdaptor::shuffle() const {
    return service_.player().shuffle();
}

void MprisPlayerAdaptor::setShuffle(bool on) {
    service_.player().setShuffle(on);
    service_.publishChanges();
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    // May read the disc record and query the drive, when the player's cached track details no
    // longer match.
    return service_.player().metadata();
}

double MprisPlayerAdaptor::volume() const {
    return service_.player().volume();
}

qlonglong MprisPlayerAdaptor::position() const {
    // Asks the drive for its position unless play is stopped or there is no track, so it costs
    // more than the state getters.
    return service_.player().position();
}

bool MprisPlayerAdaptor::canGoNext() const {
    return service_.player().canGoNext();
}

bool MprisPlayerAdaptor::canGoPrevious() const {
    return service_.player().canGoPrevious();
}

bool MprisPlayerAdaptor::canPlay() const {
    return service_.player().canPlay();
}

bool MprisPlayerAdaptor::canPause() const {
    return service_.player().canPause();
}

bool MprisPlayerAdaptor::canSeek() const {
    return service_.player().canSeek();
}

void MprisPlayerAdaptor::Next() {
    service_.player().next();
    service_.publishChanges();
}

void MprisPlayerAdaptor::Previous() {
    service_.player().previous();
    service_.publishChanges();
}

void MprisPlayerAdaptor::Pause() {
    service_.player().pause();
    service_.publishChanges();
}

void MprisPlayerAdaptor::PlayPause() {
    service_.player().playPause();
    service_.publishChanges();
}

void MprisPlayerAdaptor::Stop() {
    service_.player().stop();
    service_.publishChanges();
}

void MprisPlayerAdaptor::Play() {
    service_.player().play();
    service_.publishChanges();
}

void MprisPlayerAdaptor::Seek(qlonglong Offset) {
    const auto position = service_.player().seek(Offset);
    service_.publishChanges();
    // There is no value when the seek was refused or went on to the next track, and then no Seeked
    // is sent. Otherwise the signal carries the whole-second position, not the offset requested.
    if (position)
        emit Seeked(*position);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    const auto position = service_.player().setPosition(TrackId.path(), Position);
    service_.publishChanges();
    if (position)
        emit Seeked(*position);
}

void MprisPlayerAdaptor::OpenUri(const QString&, const QDBusMessage& message) {
    // Stops Qt D-Bus from sending its automatic empty reply when the slot returns; the error sent
    // below is then the only answer to the call.
    message.setDelayedReply(true);
    service_.bus().send(message.createErrorReply(
        QDBusError::NotSupported,
        QStringLiteral("Spindlo plays the disc in the drive; it opens no URIs.")));
}
