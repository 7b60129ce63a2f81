// Start-up of the player against a minimal Qt Widgets program that shows one fixed-size
// window the same way: the time from process start to the first painted frame, and the peak
// resident memory up to that moment, measured in alternating runs under the offscreen
// platform in private user directories. Both programs print "spindlo: first paint" when
// SPINDLO_TRACE is set; each is ended right after it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Run {
    double msToFirstPaint = 0;
    long peakKiB = 0;
};

// Private directories for the runs, so the player's lock, store and data stay out of the
// user's own.
class PrivateHome {
public:
    PrivateHome() {
        char pattern[] = "/tmp/spindlo-bench-XXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("mkdtemp");
        root_ = pattern;
        for (const char* dir : {"config", "data", "cache", "runtime"}) {
            std::filesystem::create_directory(root_ / dir);
            std::filesystem::permissions(root_ / dir, std::filesystem::perms::owner_all);
        }
    }
    ~PrivateHome() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    std::string dir(const char* name) const { return (root_ / name).string(); }

private:
    std::filesystem::path root_;
};

std::vector<std::string> Environment(const PrivateHome& home) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name != "QT_QPA_PLATFORM" && name != "SPINDLO_TRACE" && name.rfind("XDG_", 0) != 0)
            env.push_back(text);
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("SPINDLO_TRACE=1");
    env.push_back("XDG_CONFIG_HOME=" + home.dir("config"));
    env.push_back("XDG_DATA_HOME=" + home.dir("data"));
    env.push_back("XDG_CACHE_HOME=" + home.dir("cache"));
    env.push_back("XDG_RUNTIME_DIR=" + home.dir("runtime"));
    return env;
}

Run Measure(const char* program, const std::vector<std::string>& env) {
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
    char* argv[] = {const_cast<char*>(program), nullptr};

    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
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
    kill(pid, SIGKILL);
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!painted)
        throw std::runtime_error(std::string(program) + " ended before its first paint");
    return {std::chrono::duration<double, std::milli>(reached - started).count(), usage.ru_maxrss};
}

void StartupSideBySide(benchmark::State& state) {
    const PrivateHome home;
    const std::vector<std::string> env = Environment(home);
    // One run of each to warm the caches of the file system and the font cache.
    Measure(SPINDLO_PLAYER, env);
    Measure(SPINDLO_REFERENCE, env);

    double playerMs = 0, referenceMs = 0, playerKiB = 0, referenceKiB = 0;
    int runs = 0;
    for (auto _ : state) {
        // Alternate which goes first, so neither always runs on the other's warm caches.
        const bool playerFirst = runs % 2 == 0;
        const Run a = Measure(playerFirst ? SPINDLO_PLAYER : SPINDLO_REFERENCE, env);
        const Run b = Measure(playerFirst ? SPINDLO_REFERENCE : SPINDLO_PLAYER, env);
        const Run& player = playerFirst ? a : b;
        const Run& reference = playerFirst ? b : a;
        playerMs += player.msToFirstPaint;
        referenceMs += reference.msToFirstPaint;
        playerKiB += double(player.peakKiB);
        referenceKiB += double(reference.peakKiB);
        ++runs;
        state.SetIterationTime((player.msToFirstPaint + reference.msToFirstPaint) / 1000.0);
    }
    state.counters["player_ms"] = playerMs / runs;
    state.counters["reference_ms"] = referenceMs / runs;
    state.counters["time_ratio"] = playerMs / referenceMs;
    state.counters["player_peak_KiB"] = playerKiB / runs;
    state.counters["reference_peak_KiB"] = referenceKiB / runs;
    state.counters["memory_ratio"] = playerKiB / referenceKiB;
}

BENCHMARK(StartupSideBySide)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
