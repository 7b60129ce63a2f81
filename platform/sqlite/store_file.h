#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The file under a store, handled before and around SQLite: its creation with the owner's
// permissions only, a first look at its header, and moving it aside when it is damaged.

// Written into every store's header, so a file of another program is never taken for one.
inline constexpr uint32_t kStoreApplicationId = 0x53504e44; // "SPND"

// Why a store file is not used. Only Damaged says anything about the file's bytes; every
// other reason leaves the file where it is, as it is.
enum class StoreTrouble {
    None,
    Damaged,      // not a database, corrupt, another program's database, or failing the check
    Locked,       // another program holds it longer than the GUI thread may wait
    Symlink,      // the path is a symbolic link: never followed
    NoPermission, // the user may not read or write it
    ReadOnly,     // on a read-only file system
    DiskFull,     // no space (or over the file size limit)
    IoError,      // the disk reported an input/output error
    CannotOpen,   // anything else: a missing directory, a directory in its place …
};

// What an errno from opening or using the file means for the store.
StoreTrouble TroubleFromErrno(int error);

enum class StoreFileState {
    Empty,       // new or zero bytes: a store is to be made in it
    LooksValid,  // a database header carrying the store's application id
    NotAStore,   // readable, but not a store: damaged, hand it to MoveStoreAside
    Unavailable, // cannot be opened or read; *trouble says why
};

// Creates the file if missing and restricts it to mode 0600 (SQLite gives the -wal and -shm
// files the mode of the database file), then reads its header without letting SQLite touch
// it: a foreign file must be moved aside with its bytes exactly as they were. A symbolic link
// at the path is neither followed nor changed.
StoreFileState PrepareStoreFile(const std::string& path, StoreTrouble* trouble = nullptr);

// The path with the symbolic links of its directory resolved and its last component as it
// is. SQLite's no-follow open refuses a link anywhere in the path, but a linked directory
// (a configuration directory kept elsewhere) is the user's choice; only a link in the store's
// own place is refused. The path unchanged when its directory cannot be resolved.
std::string ResolveDirectory(const std::string& path);

// Renames the file and its -wal, -shm, -journal and -closed companions to a name beside it that
// does not exist yet ("<path>.broken-<date>-<time>[-n]"); nothing is deleted or overwritten.
// Answers the new name of the file, or none when it does not exist or cannot be moved.
std::optional<std::string> MoveStoreAside(const std::string& path);

// The mark a store leaves beside it ("<path>-closed") when its last connection closed with
// every change in the file: the file's identity, size and modification time at that moment.
// A store whose file still matches its mark was closed cleanly and nothing has written it
// since, so it need not be checked at its next open. The mark is forgotten once the store is
// open again, so a run that ends in a crash leaves none; a log or journal beside the file
// means it was not closed cleanly whatever the mark says.
void MarkClosedCleanly(const std::string& path);
bool ClosedCleanly(const std::string& path);
void ForgetClosedCleanly(const std::string& path);
