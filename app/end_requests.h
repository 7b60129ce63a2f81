#pragma once

#include <QObject>

class QSocketNotifier;

// The ends of the program that come from outside: SIGTERM, SIGINT and SIGHUP (taken into the
// event loop through a socket pair, since a signal handler may do next to nothing) and the
// session manager's request to save before the session ends. Each becomes endRequested(), for
// the same close path as Exit. A second signal while the close runs ends the process the
// default way. One object at a time; GUI thread only.
class EndRequests final : public QObject {
    Q_OBJECT
public:
    EndRequests();
    ~EndRequests() override;
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;

    // False when the signals could not be taken over; the program then ends the default way.
    bool listening() const { return notifier_ != nullptr; }

signals:
    // Emitted from the event loop.
    void endRequested();

private:
    void readSignal();

    QSocketNotifier* notifier_ = nullptr;
};
