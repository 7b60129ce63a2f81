#include "app/single_instance.h"

#include "app/trace.h"
#include "core/private_files.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/stat.h>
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

} // namespace

SingleInstance::SingleInstance(QString directory)
    : directory_(directory.isEmpty() ? RuntimeDirectory() : std::move(directory)),
      lock_(std::make_unique<QLockFile>(directory_ + QStringLiteral("/spindlo.lock"))) {
    // A lock file anybody could replace would let them decide which start runs.
    if (directory_.isEmpty()) {
        lock_.reset();
        return;
    }
    // A running player holds the lock for hours; only a dead holder makes it stale.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (server_)
        server_->close();
}

SingleInstance::Role SingleInstance::claim(std::chrono::milliseconds patience) {
    const QDeadlineTimer deadline(patience);
    // The first attempt does not wait; later ones pause in the lock's own wait, which also
    // notices a holder that died meanwhile.
    int wait = 0;
    if (!lock_)
        return Role::Unusable;
    for (;;) {
        if (lock_->tryLock(wait)) {
            RestrictToOwner(lockPath());
            if (!listen())
                qWarning("spindlo: cannot listen on %s; later starts will not find this one",
                         qPrintable(socketPath()));
            return Role::First;
        }
        if (lock_->error() != QLockFile::LockFailedError)
            return Role::Unusable;
        if (askRunningInstance())
            return Role::Other;
        if (deadline.hasExpired()) {
            unanswered_ = true;
            return Role::Other;
        }
        wait = 50;
    }
}

bool SingleInstance::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left here belongs to a dead instance.
    QLocalServer::removeServer(socketPath());
    if (!server_->listen(socketPath()))
        return false;
    Trace("listening");
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            // What a peer sends is held only up to a request's length.
            socket->setReadBufferSize(kMaxRequest);
            connect(socket, &QLocalSocket::readyRead, this,
                    [this, socket] { readRequest(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            readRequest(socket);
        }
    });
    return true;
}

void SingleInstance::readRequest(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        if (socket->readLine(kMaxRequest + 1) == kActivate)
            emit activationRequested();
    }
    if (socket->bytesAvailable() >= kMaxRequest)
        socket->abort();
}

bool SingleInstance::askRunningInstance() {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(500))
        return false;
    socket.write(kActivate);
    const bool sent = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return sent;
}
