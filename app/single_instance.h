#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

class QSocketNotifier;

// One running player per user. The first start takes a lock on a file in the user's runtime
// directory and then listens on a local socket beside it; a later start finds the lock taken
// and asks the holder, over that socket, to come forward. Only the lock's holder ever
// listens, so starts at the same moment still end with one player. The lock is flock(2) on
// a file that stays in place: the kernel lets go of it when its holder ends however it ends,
// so there is no stale lock to detect and nothing to write or sync at the start. The directory is
// the user's own (owner, mode 0700, no symlink: $XDG_RUNTIME_DIR when it is so, else one below the
// user's cache directory), the lock is 0600 and the socket is restricted to the user. The socket is
// a plain AF_UNIX stream socket watched by the event loop, so the program needs no network library
// for it.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,   // this process holds the instance and listens
        Other,   // a running instance was asked to come forward; end this process
        Unusable // no private directory, or it cannot hold the lock: run without the guard
    };

    // `directory`: where the lock and the socket live (the private runtime directory above
    // when empty).
    explicit SingleInstance(QString directory = {});
    ~SingleInstance() override;

    // Claims the instance and listens, or asks the running one to come forward. While the
    // lock is held by a process that is still starting (not listening yet), retries for up to
    // `patience`; after that it gives up with Other and `unanswered()` set. Needs the
    // application object; called before the event loop runs.
    Role claim(std::chrono::milliseconds patience = std::chrono::seconds(5));

    // True when claim() gave up on a holder that never answered.
    bool unanswered() const { return unanswered_; }
    // Where the lock and the socket live: empty when no private directory could be had.
    const QString& directory() const { return directory_; }
    QString socketPath() const { return directory_ + QStringLiteral("/spindlo.socket"); }
    QString lockPath() const { return directory_ + QStringLiteral("/spindlo.lock"); }

signals:
    // A later start asked this instance to come forward. Emitted from the event loop.
    void activationRequested();

private:
    struct Peer;

    enum class Lock { Taken, Held, Failed };
    Lock tryLock();
    bool listen();
    bool askRunningInstance();
    void acceptPeers();
    void readRequest(Peer& peer);
    void dropPeer(const Peer& peer);

    QString directory_;
    int lock_ = -1; // the lock file, open while this object lives; -1 before claim()
    int listener_ = -1;
    QSocketNotifier* listening_ = nullptr;
    std::vector<std::unique_ptr<Peer>> peers_;
    bool unanswered_ = false;
};
