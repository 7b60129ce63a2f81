/*
 * Judges, marks and renames a store's file from outside SQLite, by system calls on its path.
 * PrepareStoreFile sorts the file by its first 100 bytes, and one that is no store can go to
 * MoveStoreAside along with its companions. After a close, MarkClosedCleanly writes the file's
 * fingerprint beside it, and ClosedCleanly compares that with a fresh one. Nothing is kept in
 * memory between calls: the files beside the path are the only state.
 */
#include "platform/sqlite/store_file.h"

#include "core/private_files.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal", "-closed"};
constexpr const char* kClosedMark = "-closed";

// Looks at the name itself, not through it: a symbolic link counts as existing even when its
// target is gone.
bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Never replaces an existing target; falls back to a checked rename where the file system
// does not support the no-replace flag.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    return !Exists(to) && std::rename(from.c_str(), to.c_str()) == 0;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The companions' names must be free too, because the set moved aside keeps its suffixes: a
// leftover "-wal" there would be paired with the wrong database.
bool NameIsFree(const std::string& base) {
    if (Exists(base))
        return false;
    for (const char* suffix : kCompanions)
        if (Exists(base + suffix))
            return false;
    return true;
}

// What the mark records of the file; empty when it cannot be looked at.
std::string Fingerprint(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return std::to_string(info.st_dev) + ' ' + std::to_string(info.st_ino) + ' ' +
           std::to_string(info.st_size) + ' ' + std::to_string(info.st_mtim.tv_sec) + '.' +
           std::to_string(info.st_mtim.tv_nsec) + '\n';
}

} // namespace

void MarkClosedCleanly(const std::string& path) {
    if (Exists(path + "-wal") || Exists(path + "-journal"))
        return;
    const std::string fingerprint = Fingerprint(path);
    if (fingerprint.empty())
        return;
    const int fd = OpenPrivateFile(QFile::decodeName((path + kClosedMark).c_str()),
                                   O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0)
        return;
    // A mark written in part does not match, and the store is then checked: as safe.
    const bool written =
        ::write(fd, fingerprint.data(), fingerprint.size()) == ssize_t(fingerprint.size());
    ::close(fd);
    if (!written)
        ForgetClosedCleanly(path);
}

bool ClosedCleanly(const std::string& path) {
    if (Exists(path + "-wal") || Exists(path + "-journal"))
        return false;
    const int fd = ::open((path + kClosedMark).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Five numbers of at most 20 digits and their separators stay under 128 bytes, so a whole mark
    // fits in one read.
    char mark[128];
    const ssize_t got = ::read(fd, mark, sizeof mark);
    ::close(fd);
    const std::string fingerprint = Fingerprint(path);
    return got > 0 && !fingerprint.empty() && std::string(mark, std::size_t(got)) == fingerprint;
}

void ForgetClosedCleanly(const std::string& path) {
    ::unlink((path + kClosedMark).c_str());
}

StoreTrouble TroubleFromErrno(int error) {
    switch (error) {
    case ELOOP:
        return StoreTrouble::Symlink;
    case EACCES:
    case EPERM:
        return StoreTrouble::NoPermission;
    case EROFS:
        return StoreTrouble::ReadOnly;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return StoreTrouble::DiskFull;
    case EIO:
        return StoreTrouble::IoError;
    default:
        return StoreTrouble::CannotOpen;
    }
}

StoreFileState PrepareStoreFile(const std::string& path, StoreTrouble* trouble) {
    const auto unavailable = [&](int error) {
        if (trouble)
            *trouble = TroubleFromErrno(error);
        return StoreFileState::Unavailable;
    };
    // Closing a descriptor drops the POSIX locks the process holds on that file, so this must run
    // while no SQLite connection of the process has it open.
    const int fd = OpenPrivateFile(QFile::decodeName(path.c_str()), O_RDWR | O_CREAT);
    if (fd < 0)
        return unavailable(errno);
    unsigned char header[100];
    const ssize_t got = pread(fd, header, sizeof header, 0);
    // Kept now because close may overwrite errno.
    const int readError = errno;
    ::close(fd);
    if (got < 0)
        return unavailable(readError);
    if (got == 0)
        return StoreFileState::Empty;
    // The literal has 15 characters; comparing 16 takes in its terminating zero, which is part of
    // SQLite's magic. A file of 1 to 99 bytes also ends here, before the id is read.
    if (got != static_cast<ssize_t>(sizeof header) ||
        std::memcmp(header, "SQLite format 3", 16) != 0)
        return StoreFileState::NotAStore;
    // The application id sits big-endian at byte 68 of the header.
    const uint32_t id = uint32_t(header[68]) << 24 | uint32_t(header[69]) << 16 |
                        uint32_t(header[70]) << 8 | uint32_t(header[71]);
    return id == kStoreApplicationId ? StoreFileState::LooksValid : StoreFileState::NotAStore;
}

// With "/home/u/cfg" linked to "/data/cfg", "/home/u/cfg/store.db" becomes "/data/cfg/store.db". A
// path without a slash, such as ":memory:", comes back unchanged.
std::string ResolveDirectory(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size())
        return path;
    const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
    char* resolved = ::realpath(directory.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string result = resolved;
    std::free(resolved);
    if (result.back() != '/')
        result += '/';
    return result + path.substr(slash + 1);
}

std::optional<std::string> MoveStoreAside(const std::string& path) {
    if (!Exists(path))
        return std::nullopt;
    const std::string stem = path + ".broken-" + Timestamp();
    std::string aside = stem;
    // The first try has no number; a second move within the same second gets "-2", the next "-3".
    for (int n = 2; !NameIsFree(aside); ++n)
        aside = stem + '-' + std::to_string(n);
    // The database goes first: if it cannot be moved, its log stays beside it, with any committed
    // changes not yet in the file.
    if (!RenameNoReplace(path, aside))
        return std::nullopt;
    // A stale log left beside a fresh store would be replayed into it, so it goes too.
    for (const char* suffix : kCompanions)
        if (Exists(path + suffix))
            RenameNoReplace(path + suffix, aside + suffix);
    return aside;
}
