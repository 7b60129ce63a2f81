// The player itself playing a CUE/BIN image, beside aplay playing the same PCM, both started
// at the same moment and both writing to an ALSA "default" that is the paced output
// (paced_pcm_plugin.c): a sound card's timing without the sound. The player is the real
// program (`--image`, offscreen, private user directories) and plays as it starts, as a fresh
// user's settings make it ("Play on startup"). Measured over a window of steady playback, from
// some seconds after the first paint: the CPU time of every thread of each process (the
// scheduler's own account, in nanoseconds), per minute of audio, and the ratio of the two.
// The player is then ended with SIGTERM, as the desktop ends it: it closes in order, leaving
// no lock behind for the next run, and its sound output reports what it played and when, so a
// run where the player did not play through the whole window counts as a failure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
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

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRate = 44100;
// The window opens this long after the first paint, when the start's own work (the sound
// output's opening, the first fill of the ring and of the device) is over.
constexpr std::chrono::seconds kSettle{3};
constexpr std::chrono::seconds kWindow{20};
// Long enough that both still play when the window closes, whatever the start took.
constexpr int kImageSeconds = 32;

int64_t MonotonicNs(Clock::time_point t) {
    // steady_clock is CLOCK_MONOTONIC, the clock the paced output stamps its writes with.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// The files every run shares: the image and the ALSA configuration.
class Scratch {
public:
    Scratch() {
        char pattern[] = "/tmp/spindlo-playback-XXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("mkdtemp");
        root_ = pattern;
        // A chord, different in each channel, at a modest level.
        std::vector<int16_t> samples(size_t{kImageSeconds} * kRate * 2);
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

    fs::path path(const std::string& name) const { return root_ / name; }

    // An ALSA configuration whose "default" is the paced output, reporting to `report` if
    // one is named.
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

// Private user directories for one run, so its lock, store and data are the run's own.
class PrivateHome {
public:
    explicit PrivateHome(const fs::path& root) : root_(root) {
        for (const char* dir : {"config", "data", "cache", "runtime"}) {
            fs::create_directories(root_ / dir);
            fs::permissions(root_ / dir, fs::perms::owner_all);
        }
    }
    ~PrivateHome() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    std::string dir(const char* name) const { return (root_ / name).string(); }

private:
    fs::path root_;
};

// The caller's environment without what would lead either program to the user's own
// directories, display, sound configuration or session bus.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name != "QT_QPA_PLATFORM" && name != "SPINDLO_TRACE" && name != "ALSA_CONFIG_PATH" &&
            name != "DBUS_SESSION_BUS_ADDRESS" && name != "DISPLAY" && name.rfind("XDG_", 0) != 0)
            env.push_back(text);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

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
            close(out_);
            throw std::runtime_error("cannot start " + command.front());
        }
        ending_ = int(syscall(SYS_pidfd_open, pid_, 0));
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
        if (ending_ >= 0)
            close(ending_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }

    // Reads what the program prints until `until`; true as soon as it has printed `text`.
    bool readUntil(Clock::time_point until, const char* text = nullptr) {
        for (auto now = Clock::now(); now < until; now = Clock::now()) {
            pollfd readable{out_, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
            if (poll(&readable, 1, int(left.count()) + 1) <= 0)
                continue;
            char buffer[256];
            const ssize_t got = read(out_, buffer, sizeof buffer);
            if (got <= 0)
                return false; // closed: the program has ended
            seen_.append(buffer, size_t(got));
            if (text && seen_.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    // SIGTERM, then waits up to `deadline` for the end; its wait status, or -1 when it had to
    // be killed.
    int end(std::chrono::seconds deadline) {
        kill(pid_, SIGTERM);
        const auto until = Clock::now() + deadline;
        int status = 0;
        pollfd waits[2] = {{out_, POLLIN, 0}, {ending_, POLLIN, 0}};
        // Its output is read until it closes, so it never blocks on the pipe while it ends.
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

private:
    pid_t pid_ = 0;
    int out_ = -1;
    int ending_ = -1;
    std::string seen_;
};

// CPU time so far of each thread of a process, by thread id, with the thread's name.
struct ThreadTime {
    std::string name;
    int64_t ns = 0;
};
using ThreadTimes = std::map<pid_t, ThreadTime>;

ThreadTimes ReadThreadTimes(pid_t pid) {
    ThreadTimes times;
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        ThreadTime time;
        std::ifstream(task.path() / "schedstat") >> time.ns;
        std::getline(std::ifstream(task.path() / "comm"), time.name);
        times[pid_t(std::stol(task.path().filename()))] = time;
    }
    return times;
}

// What each thread spent between two readings. A thread that ended meanwhile took its time
// with it; `lost` counts them (an idle pooled thread that expires), so the figure says so.
struct WindowTimes {
    std::map<std::string, int64_t> byName; // the main thread is "main"
    int64_t totalNs = 0;
    int lost = 0;
};

WindowTimes Between(pid_t pid, const ThreadTimes& before, const ThreadTimes& after) {
    WindowTimes window;
    for (const auto& [tid, time] : after) {
        const auto was = before.find(tid);
        const int64_t spent = time.ns - (was == before.end() ? 0 : was->second.ns);
        window.byName[tid == pid ? "main" : time.name] += spent;
        window.totalNs += spent;
    }
    for (const auto& [tid, time] : before)
        window.lost += after.count(tid) == 0;
    return window;
}

// The paced output's account of the player's sound: frames written, first and last write.
struct Played {
    int64_t frames = 0;
    int64_t firstNs = 0;
    int64_t lastNs = 0;
};

Played ReadReport(const fs::path& file) {
    Played best;
    std::ifstream in(file);
    Played line;
    while (in >> line.frames >> line.firstNs >> line.lastNs)
        if (line.frames > best.frames)
            best = line;
    return best;
}

struct Spread {
    std::vector<double> values;
    void report(benchmark::State& state, const std::string& name, bool range = true) {
        if (values.empty())
            return;
        std::sort(values.begin(), values.end());
        state.counters[name + (range ? "_median" : "")] = values[values.size() / 2];
        if (range) {
            state.counters[name + "_min"] = values.front();
            state.counters[name + "_max"] = values.back();
        }
    }
};

// SPINDLO_BENCH_PLAYER names another build of the player, for figures before a change.
std::string PlayerProgram() {
    const char* other = std::getenv("SPINDLO_BENCH_PLAYER");
    return other && *other ? other : SPINDLO_PLAYER;
}

void BM_PlayerBesideAplay(benchmark::State& state) {
    const Scratch scratch;
    const double perMinute = 60.0 / double(kWindow.count());
    Spread ratio, playerMs, aplayMs;
    std::map<std::string, Spread> threadMs;
    int run = 0;
    int lostThreads = 0;
    for (auto _ : state) {
        const PrivateHome home(scratch.path("home" + std::to_string(run)));
        const fs::path playerReport = scratch.path("player" + std::to_string(run) + ".played");
        const std::string playerAlsa =
            scratch.alsaConfig("player" + std::to_string(run) + ".conf", playerReport);
        const std::string aplayAlsa = scratch.alsaConfig("aplay.conf");
        ++run;

        const std::vector<std::string> playerEnv = Environment({
            "QT_QPA_PLATFORM=offscreen",
            "SPINDLO_TRACE=1",
            "ALSA_CONFIG_PATH=" + playerAlsa,
            "XDG_CONFIG_HOME=" + home.dir("config"),
            "XDG_DATA_HOME=" + home.dir("data"),
            "XDG_CACHE_HOME=" + home.dir("cache"),
            "XDG_RUNTIME_DIR=" + home.dir("runtime"),
        });
        const std::vector<std::string> aplayEnv = Environment({"ALSA_CONFIG_PATH=" + aplayAlsa});

        const auto started = Clock::now();
        Child player({PlayerProgram(), "--image", scratch.path("disc.cue").string()}, playerEnv);
        Child aplay({"aplay", "-q", "-t", "raw", "-f", "cd", scratch.path("disc.bin").string()},
                    aplayEnv);
        if (!player.readUntil(started + std::chrono::seconds(20), "spindlo: first paint")) {
            state.SkipWithError("the player did not paint its window");
            return;
        }
        const auto windowStart = Clock::now() + kSettle;
        player.readUntil(windowStart);
        const ThreadTimes playerBefore = ReadThreadTimes(player.pid());
        const ThreadTimes aplayBefore = ReadThreadTimes(aplay.pid());
        player.readUntil(windowStart + kWindow);
        const WindowTimes ours = Between(player.pid(), playerBefore, ReadThreadTimes(player.pid()));
        const WindowTimes theirs = Between(aplay.pid(), aplayBefore, ReadThreadTimes(aplay.pid()));
        const auto windowEnd = Clock::now();

        const int status = player.end(std::chrono::seconds(5));
        aplay.end(std::chrono::seconds(5));
        const Played played = ReadReport(playerReport);
        if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the player did not end in order on SIGTERM");
            return;
        }
        if (played.frames == 0 || played.firstNs > MonotonicNs(windowStart) ||
            played.lastNs < MonotonicNs(windowEnd - std::chrono::seconds(1))) {
            state.SkipWithError("the player did not play through the window");
            return;
        }
        lostThreads = std::max(lostThreads, ours.lost + theirs.lost);
        playerMs.values.push_back(double(ours.totalNs) / 1e6 * perMinute);
        aplayMs.values.push_back(double(theirs.totalNs) / 1e6 * perMinute);
        ratio.values.push_back(theirs.totalNs > 0 ? double(ours.totalNs) / double(theirs.totalNs)
                                                  : 0);
        for (const auto& [name, ns] : ours.byName)
            threadMs[name].values.push_back(double(ns) / 1e6 * perMinute);
        state.SetIterationTime(std::chrono::duration<double>(windowEnd - started).count());
    }
    ratio.report(state, "cpu_ratio");
    playerMs.report(state, "player_ms_per_min");
    aplayMs.report(state, "aplay_ms_per_min");
    state.counters["threads_ended_in_window_max"] = lostThreads;
    // Where the player's time goes, thread by thread (medians).
    for (auto& [name, spread] : threadMs) {
        std::string key = name;
        std::replace(key.begin(), key.end(), ' ', '_');
        spread.report(state, "ms_per_min:" + key, false);
    }
}

BENCHMARK(BM_PlayerBesideAplay)->Iterations(5)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
