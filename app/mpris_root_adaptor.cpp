#include "app/mpris_root_adaptor.h"

#include "app/mpris_player.h"
#include "app/mpris_service.h"

#include <QTimer>

MprisRootAdaptor::MprisRootAdaptor(MprisService& service)
    : QDBusAbstractAdaptor(&service), service_(service) {}

void MprisRootAdaptor::Raise() {
    service_.player().raise();
}

void MprisRootAdaptor::Quit() {
    // The close may end the event loop; the caller is answered first.
    QTimer::singleShot(0, &service_, [this] { service_.player().quit(); });
}
