#pragma once

class DesktopNotifier;
class QString;
class QWidget;

// Tells the user that the player plays without sound, and why: in the main window's title
// and, where a notification server runs, as a desktop notification. Never in a box: the
// player goes on playing, and a box at start-up would sit among the windows that start
// with it. `notifier` may be null. GUI thread only.
void TellPlayingWithoutSound(QWidget& frame, DesktopNotifier* notifier, const QString& why);
