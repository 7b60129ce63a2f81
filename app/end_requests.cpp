/*
 * Funnels session-end requests and termination signals into one Qt signal. The handler writes a
 * byte to a socket, the notifier wakes the event loop, and readSignal emits from there, where
 * ordinary code may run.
 */
#include "app/end_requests.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// [0] is written by the handler, [1] read by the event loop.
int signalPipe[2] = {-1, -1};

extern "C" void OnSignal(int number) {
    const char byte = static_cast<char>(number);
    // The socket does not block, so a full buffer drops the byte; those already waiting still wake
    // the loop.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

} // namespace

EndRequests::EndRequests() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, &EndRequests::endRequested);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndRequests::readSignal);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // The first signal asks for the close; a second one finds the default again.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    // Handlers go in last, once the socket and its reader exist.
    for (const int number : kSignals)
        sigaction(number, &action, nullptr);
}

EndRequests::~EndRequests() {
    // Default actions return before the sockets close, so no later signal writes to a closed
    // descriptor.
    for (const int number : kSignals)
        std::signal(number, SIG_DFL);
    for (int& fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void EndRequests::readSignal() {
    char bytes[16];
    // Empties the socket, so signals that arrived together give one request.
    while (::read(signalPipe[1], bytes, sizeof bytes) > 0) {
    }
    emit endRequested();
}
