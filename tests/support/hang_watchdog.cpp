/*
 * A detached thread waits for a test to start, then waits up to the limit for it to end. The gtest
 * listener tells it of both through a shared Watch, whose fields are read and written under its
 * mutex. When the time runs out, the thread prints the stacks and ends the process itself, since
 * the hung test can't.
 */
#include "support/hang_watchdog.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

// What the watching thread shares with the test listener. It is never destroyed: the thread
// is detached and may still wait on it while the process exits.
struct Watch {
    std::mutex mutex;
    std::condition_variable changed;
    std::string current; // the running test, empty between tests
    // Counts test starts, so that a new test is told from the one being timed even when both have
    // the same name.
    unsigned long started = 0;
};

[[noreturn]] void ReportHang(const std::string& test, std::chrono::seconds limit) {
    std::fprintf(stderr, "%s still runs after %lld s; the stacks of its threads:\n", test.c_str(),
                 static_cast<long long>(limit.count()));
    std::fflush(stderr);
    // The shell applies the redirections from left to right: gdb's output goes to the real stderr
    // first, and only then are gdb's own messages discarded.
    const std::string command = "gdb -p " + std::to_string(getpid()) +
                                " -batch -nx -ex 'thread apply all bt' 1>&2 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "(gdb could not show them)\n");
    // _Exit runs no destructors or exit handlers, which could block on whatever the hung test
    // holds.
    std::_Exit(3);
}

void WatchTests(Watch& watch, std::chrono::seconds limit) {
    std::unique_lock lock(watch.mutex);
    for (;;) {
        watch.changed.wait(lock, [&] { return !watch.current.empty(); });
        const unsigned long test = watch.started;
        // If one test ends and the next starts before this thread wakes, current is non-empty
        // again; the changed count still ends the wait, and the next test gets a full limit of its
        // own.
        const bool ended = watch.changed.wait_for(
            lock, limit, [&] { return watch.started != test || watch.current.empty(); });
        if (!ended)
            ReportHang(watch.current, limit);
    }
}

class HangListener : public ::testing::EmptyTestEventListener {
public:
    explicit HangListener(Watch& watch) : watch_(watch) {}

private:
    void OnTestStart(const ::testing::TestInfo& test) override {
        const std::lock_guard lock(watch_.mutex);
        watch_.current = std::string(test.test_suite_name()) + '.' + test.name();
        ++watch_.started;
        watch_.changed.notify_one();
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        const std::lock_guard lock(watch_.mutex);
        watch_.current.clear();
        watch_.changed.notify_one();
    }

    Watch& watch_;
};

} // namespace

void InstallHangWatchdog(std::chrono::seconds limit) {
    static Watch* const watch = new Watch;
    std::thread(WatchTests, std::ref(*watch), limit).detach();
    ::testing::UnitTest::GetInstance()->listeners().Append(new HangListener(*watch));
}
