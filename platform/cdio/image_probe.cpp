#include "platform/cdio/image_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The answer is text of our own making; anything longer is not from the reader.
constexpr std::size_t kAnswerLimit = 4096;

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

std::string ReadInChild(const std::function<std::string()>& read,
                        std::chrono::milliseconds deadline) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return "no process could be started to read it";
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        return "no process could be started to read it";
    }
    if (child == 0) {
        ::close(pipe[0]);
        // The answer begins with a mark, so that a child that ends early says nothing.
        WriteAll(pipe[1], "=" + read());
        // No exit handlers or destructors: they belong to the parent's state.
        ::_exit(0);
    }
    ::close(pipe[1]);

    std::string answer;
    bool timedOut = false;
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd wait{pipe[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[512];
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(n));
        if (answer.size() > kAnswerLimit)
            break;
    }
    ::close(pipe[0]);
    if (timedOut)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut)
        return "reading it did not finish";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty() || answer[0] != '=' ||
        answer.size() > kAnswerLimit)
        return "it is damaged in a way that stops the image reader";
    return answer.substr(1);
}
