/*
 * Changes the window title first, which needs no notifier; only the notification carries the
 * reason.
 */
#include "app/silent_start.h"

#include "core/desktop_notifier.h"

#include <QString>
#include <QWidget>

void TellPlayingWithoutSound(QWidget& frame, DesktopNotifier* notifier, const QString& why) {
    frame.setWindowTitle(QStringLiteral("Spindlo (no sound)"));
    if (notifier)
        notifier->notify(QStringLiteral("Spindlo plays without sound"), why);
}
