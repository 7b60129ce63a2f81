#pragma once

// What the benchmarks that run the player program itself share: a scratch directory with a
// CUE/BIN image and ALSA configurations whose "default" is the paced output
// (paced_pcm_plugin.c), private user directories for one run, a clean environment, a child
// process that is read while it runs and ended with SIGTERM, and the paced output's report of
// the stretches it played.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace player_process {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRate = 44100;

// steady_clock is CLOCK_MONOTONIC, the clock the paced output stamps its writes with.
inline int64_t MonotonicNs(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// A new private directory below /tmp; the caller removes it.
inline fs::path MakeTemporaryDirectory() {
    char pattern[] = "/tmp/spindlo-bench-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp");
    return pattern;
}

// A temporary directory holding "disc.cue" and "disc.bin": one audio track of `seconds`.
class Scratch {
public:
    explicit Scratch(int seconds) : root_(MakeTemporaryDirectory()) {
        // A chord, different in each channel, at a modest level.
        std::vector<int16_t> samples(size_t(seconds) * kRate * 2);
        for (size_t frame = 0; frame < samples.size() / 2; ++frame) {
            const double t = double(frame) / kRate;
            samples[2 * frame] =
                int16_t(6000 * std::sin(2 * M_PI * 220 * t) + 3000 * std::sin(2 * M_PI * 330 * t));
            samples[2 * frame + 1] = int16_t(6000 * std::sin(2 * M_PI * 277 * t));
        }
        std::ofstream(root_ / "disc.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()),
                   std::streamsize(samples.size() * 2)); // little-endian, as CD audio is
        std::ofstream(root_ / "disc.cue")
            << "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    fs::path path(const std::string& name) const { return root_ / name; }

    // An ALSA configuration whose "default" is the paced output, reporting to `report` if
    // one is named. Its path, for ALSA_CONFIG_PATH.
    std::string alsaConfig(const std::string& name, const fs::path& report = {}) const {
        const fs::path file = root_ / name;
        std::ofstream config(file);
        config << "pcm_type.spindlo_paced { lib \"" SPINDLO_PACED_PLUGIN "\" }\n"
               << "pcm.!default { type spindlo_paced";
        if (!report.empty())
            config << " report \"" << report.string() << '"';
        config << " }\n";
        return file.string();
    }

private:
    fs::path root_;
};

// Private user directories for one run, so its lock, store and data are the run's own; in a
// new temporary directory when no root is given.
class PrivateHome {
public:
    explicit PrivateHome(fs::path root = MakeTemporaryDirectory()) : root_(std::move(root)) {
        for (const char* dir : {"config", "data", "cache", "runtime"}) {
            fs::create_directories(root_ / dir);
            fs::permissions(root_ / dir, fs::perms::owner_all);
        }
    }
    ~PrivateHome() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    std::vector<std::string> environment() const {
        return {"XDG_CONFIG_HOME=" + dir("config"), "XDG_DATA_HOME=" + dir("data"),
                "XDG_CACHE_HOME=" + dir("cache"), "XDG_RUNTIME_DIR=" + dir("runtime")};
    }
    std::string dir(const char* name) const { return (root_ / name).string(); }

private:
    fs::path root_;
};

// The caller's environment without what would lead a program to the user's own directories,
// display, sound configuration or session bus, and with `extra`.
inline std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name != "QT_QPA_PLATFORM" && name != "SPINDLO_TRACE" && name != "ALSA_CONFIG_PATH" &&
            name != "DBUS_SESSION_BUS_ADDRESS" && name != "DISPLAY" && name != "WAYLAND_DISPLAY" &&
            name.rfind("XDG_", 0) != 0)
            env.push_back(text);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// A program started with its standard output on a pipe that the benchmark reads (so it never
// blocks on it) and its errors discarded.
class Child {
public:
    Child(const std::vector<std::string>& command, const std::vector<std::string>& env) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv, envp;
        for (const std::string& arg : command)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        for (const std::string& entry : env)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        const int spawned =
            posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        out_ = out[0];
        if (spawned != 0) {
            pid_ = 0;
            close(out_);
            out_ = -1;
            throw std::runtime_error("cannot start " + command.front());
        }
        ending_ = int(syscall(SYS_pidfd_open, pid_, 0));
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            close(out_);
        if (ending_ >= 0)
            close(ending_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // Everything it has printed so far.
    const std::string& output() const { return seen_; }

    // Reads what the program prints until `until`; true as soon as it has printed `text`.
    bool readUntil(Clock::time_point until, const char* text = nullptr) {
        for (auto now = Clock::now(); now < until; now = Clock::now()) {
            if (text && seen_.find(text) != std::string::npos)
                return true;
            pollfd readable{out_, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
            if (poll(&readable, 1, int(left.count()) + 1) <= 0)
                continue;
            char buffer[256];
            const ssize_t got = read(out_, buffer, sizeof buffer);
            if (got <= 0)
                return false; // closed: the program has ended
            seen_.append(buffer, size_t(got));
        }
        return text && seen_.find(text) != std::string::npos;
    }

    // SIGTERM, then waits up to `deadline` for the end: its wait status, or -1 when it had to
    // be killed.
    int end(std::chrono::seconds deadline) {
        kill(pid_, SIGTERM);
        const auto until = Clock::now() + deadline;
        int status = 0;
        // Its output is read until it closes, and its end is waited for on a process
        // descriptor, so the wait wakes for either.
        pollfd waits[2] = {{out_, POLLIN, 0}, {ending_, POLLIN, 0}};
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() >= until) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                pid_ = 0;
                return -1;
            }
            char buffer[256];
            if (poll(waits, 2, 50) > 0 && (waits[0].revents & (POLLIN | POLLHUP)) &&
                read(out_, buffer, sizeof buffer) <= 0)
                waits[0].fd = -1;
        }
        pid_ = 0;
        return status;
    }

    // Ended by the SIGTERM as the program's own close does it: exit status 0.
    static bool endedInOrder(int status) {
        return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = 0;
    int out_ = -1;
    int ending_ = -1;
    std::string seen_;
};

// One stretch of writes to the paced output, as its report tells it.
struct Stretch {
    int64_t frames = 0;
    int64_t firstNs = 0; // the first write, monotonic
    int64_t lastNs = 0;  // the last write
};

inline std::vector<Stretch> ReadStretches(const fs::path& report) {
    std::vector<Stretch> stretches;
    std::ifstream in(report);
    Stretch line;
    while (in >> line.frames >> line.firstNs >> line.lastNs)
        stretches.push_back(line);
    return stretches;
}

// SPINDLO_BENCH_PLAYER names another build of the player, for figures before a change.
inline std::string PlayerProgram() {
    const char* other = std::getenv("SPINDLO_BENCH_PLAYER");
    return other && *other ? other : SPINDLO_PLAYER;
}

// Values over the runs, reported as min / median / max counters.
struct Spread {
    std::vector<double> values;
    void add(double value) { values.push_back(value); }
    void addRatio(double a, double b) { values.push_back(b > 0 ? a / b : 0); }
    double median() const {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
    template <typename State> void report(State& state, const std::string& name) const {
        if (values.empty())
            return;
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        state.counters[name + "_min"] = *low;
        state.counters[name + "_median"] = median();
        state.counters[name + "_max"] = *high;
    }
};

} // namespace player_process
