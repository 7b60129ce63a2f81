#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment for starting the real program in a test: this environment with its own
// configuration, data, cache and runtime directories below `root` (made here, private to the
// user), the offscreen platform and the program's trace lines on.
QProcessEnvironment PrivatePlayerEnvironment(const QString& root);
