#include "app/single_instance.h"

#include "app/trace.h"
#include "core/private_files.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray kActivate = "activate\n";
// The longest request a peer may send; one that sends more without a line end is dropped.
constexpr qint64 kMaxRequest = 64;

// Only a directory that nobody else can put a lock or a socket into: ours, 0700, and no
// symlink (which another user could point elsewhere).
bool IsPrivateDirectory(const QString& path) {
    struct stat info {};
    return !path.isEmpty() && lstat(QFile::encodeName(path).constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 07777) == 0700;
}

// The user's runtime directory when it is private; otherwise one below the user's own cache
// directory (never the shared /tmp). Empty when neither can be had.
QString RuntimeDirectory() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (IsPrivateDirectory(runtime))
        return runtime;
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                             QStringLiteral("/runtime");
    // The fallback is the program's own: one left with a looser mode by an older run is
    // put right rather than given up.
    if (!fallback.startsWith('/') || !MakePrivateDirectory(fallback) ||
        chmod(QFile::encodeName(fallback).constData(), 0700) != 0 || !IsPrivateDirectory(fallback))
        return {};
    return fallback;
}

// The socket's address; false when the path does not fit.
bool SocketAddress(const QString& path, sockaddr_un& address) {
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || std::size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    return true;
}

// What a later start waits for while the lock is held by a start that does not answer yet:
// something happening in the lock's directory, the holder's socket appearing there or the lock
// file closed by a holder that ended.
class DirectoryWatch {
public:
    explicit DirectoryWatch(const QString& directory)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0 && inotify_add_watch(fd_, QFile::encodeName(directory).constData(),
                                          IN_CREATE | IN_MOVED_TO | IN_CLOSE) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~DirectoryWatch() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    // Until something happened there or `deadline`. Without a watch (the kernel's limit of
    // watches reached) a short while instead, so that a holder that ended is still noticed.
    void wait(const QDeadlineTimer& deadline) {
        const int left = int(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX));
        if (fd_ < 0) {
            ::poll(nullptr, 0, std::min(left, 50));
            return;
        }
        pollfd changed{fd_, POLLIN, 0};
        if (::poll(&changed, 1, left) <= 0)
            return;
        char events[4096];
        while (::read(fd_, events, sizeof events) > 0) {
        }
    }

private:
    int fd_;
};

} // namespace

struct SingleInstance::Peer {
    int fd = -1;
    QSocketNotifier* readable = nullptr;
    QByteArray pending;
};

SingleInstance::SingleInstance(QString directory)
    : directory_(directory.isEmpty() ? RuntimeDirectory() : std::move(directory)) {}

SingleInstance::~SingleInstance() {
    while (!peers_.empty())
        dropPeer(*peers_.back());
    if (listener_ >= 0)
        ::close(listener_);
    // The socket goes first, so a start that finds the lock free never finds a listener.
    if (lock_ >= 0)
        ::close(lock_);
}

SingleInstance::Lock SingleInstance::tryLock() {
    if (lock_ < 0) {
        // The file is left in place at the end: removing it would let a start that had it open
        // lock the removed file while the next one locks a new one.
        lock_ = OpenPrivateFile(lockPath(), O_RDWR | O_CREAT);
        if (lock_ < 0)
            return Lock::Failed;
    }
    if (::flock(lock_, LOCK_EX | LOCK_NB) == 0)
        return Lock::Taken;
    return errno == EWOULDBLOCK || errno == EINTR ? Lock::Held : Lock::Failed;
}

SingleInstance::Role SingleInstance::claim(std::chrono::milliseconds patience) {
    // A lock file anybody could replace would let them decide which start runs.
    if (directory_.isEmpty())
        return Role::Unusable;
    const QDeadlineTimer deadline(patience);
    std::optional<DirectoryWatch> watch;
    for (;;) {
        switch (tryLock()) {
        case Lock::Taken:
            if (!listen())
                qWarning("spindlo: cannot listen on %s; later starts will not find this one",
                         qPrintable(socketPath()));
            return Role::First;
        case Lock::Failed:
            return Role::Unusable;
        case Lock::Held:
            break;
        }
        if (askRunningInstance())
            return Role::Other;
        if (deadline.hasExpired()) {
            unanswered_ = true;
            return Role::Other;
        }
        // The holder is still starting, or has just ended: look again when its socket appears
        // or its lock is let go. The watch is made before the look that precedes the first
        // wait, so nothing that happens between a look and a wait is missed. Only a later
        // start, which shows no window, ever waits here.
        if (!watch) {
            watch.emplace(directory_);
            continue;
        }
        watch->wait(deadline);
    }
}

bool SingleInstance::listen() {
    sockaddr_un address;
    if (!SocketAddress(socketPath(), address))
        return false;
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        return false;
    // The socket file is made with the socket's own mode: the user's alone whatever the umask.
    fchmod(listener_, 0600);
    // We hold the lock, so a socket file left here belongs to a dead instance.
    ::unlink(address.sun_path);
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0) {
        ::close(listener_);
        listener_ = -1;
        return false;
    }
    Trace("listening");
    listening_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, [this] { acceptPeers(); });
    return true;
}

void SingleInstance::acceptPeers() {
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        auto peer = std::make_unique<Peer>();
        peer->fd = fd;
        peer->readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        Peer* at = peer.get();
        connect(peer->readable, &QSocketNotifier::activated, this,
                [this, at] { readRequest(*at); });
        // Read when the event loop next turns, as any later bytes are.
        peers_.push_back(std::move(peer));
    }
}

void SingleInstance::readRequest(Peer& peer) {
    for (;;) {
        // What a peer sends is held only up to a request's length.
        char buffer[kMaxRequest];
        const ssize_t got =
            ::recv(peer.fd, buffer, std::size_t(kMaxRequest - peer.pending.size()), 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (got <= 0) {
            dropPeer(peer);
            return;
        }
        peer.pending.append(buffer, got);
        for (qsizetype end; (end = peer.pending.indexOf('\n')) >= 0;) {
            const bool activate = peer.pending.left(end + 1) == kActivate;
            peer.pending.remove(0, end + 1);
            if (activate)
                emit activationRequested();
        }
        if (peer.pending.size() >= kMaxRequest) {
            dropPeer(peer);
            return;
        }
    }
}

void SingleInstance::dropPeer(const Peer& peer) {
    const auto found = std::find_if(peers_.begin(), peers_.end(),
                                    [&](const auto& held) { return held.get() == &peer; });
    if (found == peers_.end())
        return;
    // The notifier may be the one whose signal is being handled.
    peer.readable->setEnabled(false);
    peer.readable->deleteLater();
    ::close(peer.fd);
    peers_.erase(found);
}

bool SingleInstance::askRunningInstance() {
    sockaddr_un address;
    if (!SocketAddress(socketPath(), address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A local connect is answered at once: refused when nobody listens yet.
    bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (sent) {
        pollfd writable{fd, POLLOUT, 0};
        sent = ::poll(&writable, 1, 1000) == 1 &&
               ::send(fd, kActivate.constData(), std::size_t(kActivate.size()), MSG_NOSIGNAL) ==
                   ssize_t(kActivate.size());
    }
    ::close(fd);
    return sent;
}
