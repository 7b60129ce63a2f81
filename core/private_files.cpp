#include "core/private_files.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsDirectory(const QByteArray& path) {
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool MakePrivateDirectory(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return false;
    if (IsDirectory(name))
        return true;
    // Parents first, from the deepest one that exists.
    for (qsizetype slash = name.indexOf('/', 1); slash >= 0; slash = name.indexOf('/', slash + 1)) {
        const QByteArray parent = name.left(slash);
        if (!IsDirectory(parent) && ::mkdir(parent.constData(), 0700) == 0)
            ::chmod(parent.constData(), 0700);
    }
    // The umask can take bits away from mkdir's mode, never add them; chmod is exact.
    if (::mkdir(name.constData(), 0700) == 0)
        ::chmod(name.constData(), 0700);
    return IsDirectory(name);
}

int OpenPrivateFile(const QString& path, int flags) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 && (flags & O_ACCMODE) != O_RDONLY) {
        const int saved = errno;
        ::fchmod(fd, 0600);
        errno = saved;
    }
    return fd;
}
