#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The file under a store, handled before and around SQLite: its creation with the owner's
// permissions only, a first look at its header, and moving it aside when it is unusable.

// Written into every store's header, so a file of another program is never taken for one.
inline constexpr uint32_t kStoreApplicationId = 0x53504e44; // "SPND"

enum class StoreFileState {
    Empty,      // new or zero bytes: a store is to be made in it
    LooksValid, // a database header carrying the store's application id
    Unusable,   // cannot be opened, or is not a store: hand it to MoveStoreAside
};

// Creates the file if missing and restricts it to mode 0600 (SQLite gives the -wal and -shm
// files the mode of the database file), then reads its header without letting SQLite touch
// it: a foreign file must be moved aside with its bytes exactly as they were.
StoreFileState PrepareStoreFile(const std::string& path);

// Renames the file and its -wal, -shm and -journal companions to a name beside it that does
// not exist yet ("<path>.broken-<date>-<time>[-n]"); nothing is deleted or overwritten.
// Answers the new name of the file, or none when it does not exist or cannot be moved.
std::optional<std::string> MoveStoreAside(const std::string& path);
