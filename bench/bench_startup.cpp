// Start-up and a short life of the player (on the virtual drive; for the life, stopped on its
// disc, as it starts with "PlayOnStart" off) against
// a minimal Qt Widgets program that shows one fixed-size window the same way, in alternating
// runs in private user directories, under the offscreen platform and on an X server of the
// benchmark's own (Xvfb, when it is installed). Both programs print
// "spindlo: first paint" when SPINDLO_TRACE is set. Measured: the time from process start to
// the first painted frame; then, over a life of some seconds (from 2 s after the first paint
// on), the wakeups of all the process's threads (context switches) per second; and the peak
// resident memory of the whole life, the process ended with SIGTERM as the desktop ends it (the
// player closes in order, so no stale lock is left for the next run). Each figure is printed as the
// ratio of the pair, min / median / max over the runs, with the shared libraries each program
// has mapped at its first paint.

#include "platform/sqlite/sqlite_store.h"
#include "player_process.h"
#include "settings/settings_store.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using player_process::PlayerProgram;
using player_process::PrivateHome;
using player_process::Spread;

struct Run {
    double msToFirstPaint = 0;
    double wakeupsPerSecond = 0;
    long peakKiB = 0;
    int libraries = 0;
};

// The shared libraries the process has mapped.
int MappedLibraries(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> libraries;
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t path = line.find('/');
        if (path != std::string::npos && line.find(".so", path) != std::string::npos)
            libraries.insert(line.substr(path));
    }
    return static_cast<int>(libraries.size());
}

// An X server of the benchmark's own on a display it picks, for as long as the object lives;
// none when Xvfb is not installed.
class PrivateXServer {
public:
    PrivateXServer() {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        const std::string fd = std::to_string(ready[1]);
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                              "1280x1024x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned =
            posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        if (spawned != 0) {
            pid_ = 0;
            close(ready[0]);
            return;
        }
        // The server writes its display number once it accepts clients.
        std::string number;
        char c = 0;
        pollfd readable{ready[0], POLLIN, 0};
        while (poll(&readable, 1, 10000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (!number.empty())
            display_ = ":" + number;
    }
    ~PrivateXServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Empty when there is no server.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

// Voluntary and involuntary context switches of every thread of the process so far.
long ContextSwitches(pid_t pid) {
    long total = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        FILE* status = std::fopen((task.path() / "status").c_str(), "r");
        if (!status)
            continue;
        char line[256];
        long count = 0;
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &count) == 1 ||
                std::sscanf(line, "nonvoluntary_ctxt_switches: %ld", &count) == 1)
                total += count;
        std::fclose(status);
    }
    return total;
}

// `display`: the X server to show the window on; empty: the offscreen platform.
std::vector<std::string> Environment(const PrivateHome& home, const std::string& display) {
    std::vector<std::string> extra = home.environment();
    if (display.empty()) {
        extra.push_back("QT_QPA_PLATFORM=offscreen");
    } else {
        extra.push_back("QT_QPA_PLATFORM=xcb");
        extra.push_back("DISPLAY=" + display);
    }
    extra.push_back("SPINDLO_TRACE=1");
    return player_process::Environment(extra);
}

// The wakeups are those of the steady state: counted from this long after the first paint,
// when what the start left to do after it (the sound output's opening) is over.
constexpr double kSettle = 2.0;

// Runs the program until its first paint, then for `lifeSeconds` more, then ends it.
Run Measure(const std::vector<std::string>& command, const std::vector<std::string>& env,
            double lifeSeconds) {
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> envp;
    for (const std::string& entry : env)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const char* program = command.front().c_str();

    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error(std::string("cannot start ") + program);
    }

    std::string seen;
    char buffer[256];
    bool painted = false;
    while (!painted) {
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        seen.append(buffer, std::size_t(got));
        painted = seen.find("spindlo: first paint") != std::string::npos;
    }
    const auto reached = std::chrono::steady_clock::now();
    Run run;
    run.msToFirstPaint = std::chrono::duration<double, std::milli>(reached - started).count();
    if (painted)
        run.libraries = MappedLibraries(pid);
    if (painted && lifeSeconds > kSettle) {
        // Whatever the program prints meanwhile is read, so it never blocks on the pipe.
        const auto liveUntil = [&](std::chrono::steady_clock::time_point until) {
            for (auto now = std::chrono::steady_clock::now(); now < until;
                 now = std::chrono::steady_clock::now()) {
                pollfd readable{out[0], POLLIN, 0};
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
                if (poll(&readable, 1, int(left.count()) + 1) > 0 &&
                    read(out[0], buffer, sizeof buffer) <= 0)
                    return;
            }
        };
        liveUntil(reached + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(kSettle)));
        const long before = ContextSwitches(pid);
        const auto from = std::chrono::steady_clock::now();
        liveUntil(reached + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(lifeSeconds)));
        const double lived =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
        run.wakeupsPerSecond = double(ContextSwitches(pid) - before) / lived;
    }
    kill(pid, painted ? SIGTERM : SIGKILL);
    // An orderly end, but never a wait without bound.
    int status = 0;
    rusage usage{};
    // Its output is read until it closes, and its end is waited for on a process descriptor,
    // so the wait wakes for either and never spins.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    const int ending = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    pollfd waits[2] = {{out[0], POLLIN, 0}, {ending, POLLIN, 0}};
    pid_t ended = 0;
    while ((ended = wait4(pid, &status, WNOHANG, &usage)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        if (poll(waits, 2, 10) > 0 && (waits[0].revents & (POLLIN | POLLHUP)) &&
            read(out[0], buffer, sizeof buffer) <= 0)
            waits[0].fd = -1; // closed: from now on only the end is waited for
    }
    if (ending >= 0)
        close(ending);
    if (ended == 0) {
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
    }
    close(out[0]);
    if (!painted)
        throw std::runtime_error(std::string(program) + " ended before its first paint");
    run.peakKiB = usage.ru_maxrss;
    return run;
}

const std::vector<std::string> kPlayer = {PlayerProgram(), "--virtual"};
const std::vector<std::string> kReference = {SPINDLO_REFERENCE};

// Side by side, the player first in every other pair, so neither always runs on the other's
// warm caches; `life` seconds after the first paint.
void SideBySide(benchmark::State& state, double life, bool onX) {
    std::optional<PrivateXServer> server;
    if (onX && server.emplace().display().empty()) {
        state.SkipWithError("no X server of its own: Xvfb is not installed or did not start");
        return;
    }
    const PrivateHome home;
    const std::vector<std::string> env = Environment(home, onX ? server->display() : "");
    // One run of each to warm the caches of the file system and the font cache.
    Measure(kPlayer, env, 0);
    Measure(kReference, env, 0);
    if (life > 0) {
        // The life is spent stopped on the disc: the first run's settings, not playing at start.
        auto store = SqliteStore::open(home.dir("config") + "/Varnick/Spindlo/store.db");
        auto key = store ? store->createKey(SettingsStore::kKeyPath) : nullptr;
        const uint8_t off = 0;
        if (!key || !key->writeValue("PlayOnStart", StoreValueType::Binary, &off, 1)) {
            state.SkipWithError("the player's settings cannot be changed");
            return;
        }
    }

    Spread time, memory, wakeups;
    std::vector<double> referenceWakeups, playerMs, referenceMs, playerLibraries,
        referenceLibraries;
    int runs = 0;
    for (auto _ : state) {
        const bool playerFirst = runs++ % 2 == 0;
        const Run a = Measure(playerFirst ? kPlayer : kReference, env, life);
        const Run b = Measure(playerFirst ? kReference : kPlayer, env, life);
        const Run& player = playerFirst ? a : b;
        const Run& reference = playerFirst ? b : a;
        time.addRatio(player.msToFirstPaint, reference.msToFirstPaint);
        memory.addRatio(double(player.peakKiB), double(reference.peakKiB));
        wakeups.add(player.wakeupsPerSecond);
        playerMs.push_back(player.msToFirstPaint);
        referenceMs.push_back(reference.msToFirstPaint);
        referenceWakeups.push_back(reference.wakeupsPerSecond);
        playerLibraries.push_back(player.libraries);
        referenceLibraries.push_back(reference.libraries);
        state.SetIterationTime((player.msToFirstPaint + reference.msToFirstPaint) / 1000.0);
    }
    time.report(state, "time_ratio");
    memory.report(state, "memory_ratio");
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["player_ms_median"] = median(playerMs);
    state.counters["reference_ms_median"] = median(referenceMs);
    state.counters["player_libraries_median"] = median(playerLibraries);
    state.counters["reference_libraries_median"] = median(referenceLibraries);
    if (life > 0) {
        // The player's own figure: the reference's is about 0, so a ratio says nothing.
        wakeups.report(state, "player_wakeups_per_s");
        state.counters["reference_wakeups_per_s_median"] = median(referenceWakeups);
    }
}

void BM_StartupSideBySide(benchmark::State& state) {
    SideBySide(state, 0, false);
}
// The memory row's 10 s life; the wakeups are counted over the same 10 s, stopped on the disc.
void BM_LifeSideBySide(benchmark::State& state) {
    SideBySide(state, 10, false);
}
// The wakeups of a minute stopped on the disc. Over the short life a 1 s tick counts 8 or 9
// times in its 8 s, by where the window falls; over a minute that is within 2 %.
void BM_StoppedMinuteSideBySide(benchmark::State& state) {
    SideBySide(state, kSettle + 60, false);
}
// The same two on an X server, where the window system answers over its socket.
void BM_StartupSideBySideOnX(benchmark::State& state) {
    SideBySide(state, 0, true);
}
void BM_LifeSideBySideOnX(benchmark::State& state) {
    SideBySide(state, 10, true);
}

BENCHMARK(BM_StartupSideBySide)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LifeSideBySide)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoppedMinuteSideBySide)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupSideBySideOnX)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LifeSideBySideOnX)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
