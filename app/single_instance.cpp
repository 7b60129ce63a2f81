#include "app/single_instance.h"

#include "app/trace.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

const QByteArray kActivate = "activate\n";

QString RuntimeDirectory() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

} // namespace

SingleInstance::SingleInstance(QString directory)
    : directory_(directory.isEmpty() ? RuntimeDirectory() : std::move(directory)),
      lock_(std::make_unique<QLockFile>(directory_ + QStringLiteral("/spindlo.lock"))) {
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
    for (;;) {
        if (lock_->tryLock(wait)) {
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
        if (socket->readLine(64) == kActivate)
            emit activationRequested();
    }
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
