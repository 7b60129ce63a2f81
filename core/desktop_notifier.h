#pragma once

#include <QString>

// Tells the user something without a modal box: a desktop notification where a notification
// server runs on the session bus, nothing otherwise (the caller also shows it in the window).
// Used for news that must not stop the program: a missed alarm, a sound device that cannot
// be opened, saves that fail. GUI thread only; never blocks on the bus.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;

    // `summary` is the one-line news, `body` may be empty.
    virtual void notify(const QString& summary, const QString& body) = 0;
};
