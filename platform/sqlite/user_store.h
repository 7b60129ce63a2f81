#pragma once

#include "catalogue/store_port.h"
#include "core/prompter.h"

#include <memory>

// The user's store, "store.db" in the configuration directory of organisation "Varnick",
// application "Spindlo" (QStandardPaths::AppConfigLocation of the program; the directory is
// made 0700). Tells the user once, in words, through the prompter: when a damaged store was
// moved aside (found at the open, or after an unclean close by the check that runs while the
// program does, the store object then going on in a fresh file); when the store cannot be
// used for another reason (it is left in place, and the program goes on with a store kept in
// memory, null only if even that fails); and the first time a change cannot be saved while
// running. The prompter must outlive the store.
std::unique_ptr<KeyValueStore> OpenUserStore(Prompter& prompter);
