#pragma once

#include "catalogue/store_port.h"
#include "core/prompter.h"

#include <memory>

// The user's store, "store.db" in the configuration directory of organisation "Varnick",
// application "Spindlo" (QStandardPaths::AppConfigLocation of the program). Tells the user
// once, in words, through the prompter when a broken store was moved aside, and when no store
// file can be made at all; then the program goes on with a store kept in memory (null only
// if even that fails).
std::unique_ptr<KeyValueStore> OpenUserStore(Prompter& prompter);
