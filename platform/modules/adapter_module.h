#pragma once

#include <string>

// Loads one of the program's adapter modules, the shared library `file`, and returns its
// entry point `entry`; null, with `error` in words, when either is missing. A module is
// looked for only in the program's own module directory, found from the running executable
// as installed beside it (../lib/spindlo from the executable's directory, in the build tree
// as after `cmake --install`): never in the current directory or in a path taken from the
// environment. A module stays loaded for the process's life. Any thread.
void* LoadAdapterModule(const char* file, const char* entry, std::string& error);
