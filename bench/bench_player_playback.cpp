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

#include "player_process.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

using namespace player_process;

// The window opens this long after the first paint, when the start's own work (the sound
// output's opening, the first fill of the ring and of the device) is over.
constexpr std::chrono::seconds kSettle{3};
constexpr std::chrono::seconds kWindow{20};
// Long enough that both still play when the window closes, whatever the start took.
constexpr int kImageSeconds = 32;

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

void BM_PlayerBesideAplay(benchmark::State& state) {
    const Scratch scratch(kImageSeconds);
    Spread ratio, playerMs, aplayMs;
    std::map<std::string, Spread> threadMs;
    int run = 0;
    int lostThreads = 0;
    const std::vector<std::string> aplayEnv =
        Environment({"ALSA_CONFIG_PATH=" + scratch.alsaConfig("aplay.conf")});
    for (auto _ : state) {
        const std::string name = "run" + std::to_string(run++);
        const PrivateHome home(scratch.path(name));
        const fs::path report = scratch.path(name + ".played");
        std::vector<std::string> extra = home.environment();
        extra.insert(extra.end(),
                     {"QT_QPA_PLATFORM=offscreen", "SPINDLO_TRACE=1",
                      "ALSA_CONFIG_PATH=" + scratch.alsaConfig(name + ".conf", report)});

        const auto started = Clock::now();
        Child player({PlayerProgram(), "--image", scratch.path("disc.cue").string()},
                     Environment(extra));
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
        if (!Child::endedInOrder(status)) {
            state.SkipWithError("the player did not end in order on SIGTERM");
            return;
        }
        // One stretch of writes from before the window to its end: it played, without a break.
        const std::vector<Stretch> stretches = ReadStretches(report);
        if (std::none_of(stretches.begin(), stretches.end(), [&](const Stretch& s) {
                return s.firstNs <= MonotonicNs(windowStart) &&
                       s.lastNs >= MonotonicNs(windowEnd - std::chrono::seconds(1));
            })) {
            state.SkipWithError("the player did not play through the window");
            return;
        }
        lostThreads = std::max(lostThreads, ours.lost + theirs.lost);
        const double perMinute =
            60.0 / std::chrono::duration<double>(windowEnd - windowStart).count();
        playerMs.add(double(ours.totalNs) / 1e6 * perMinute);
        aplayMs.add(double(theirs.totalNs) / 1e6 * perMinute);
        ratio.add(theirs.totalNs > 0 ? double(ours.totalNs) / double(theirs.totalNs) : 0);
        for (const auto& [thread, ns] : ours.byName)
            threadMs[thread].add(double(ns) / 1e6 * perMinute);
        state.SetIterationTime(std::chrono::duration<double>(windowEnd - started).count());
    }
    ratio.report(state, "cpu_ratio");
    playerMs.report(state, "player_ms_per_min");
    aplayMs.report(state, "aplay_ms_per_min");
    state.counters["threads_ended_in_window_max"] = lostThreads;
    // Where the player's time goes, thread by thread (medians).
    for (const auto& [thread, spread] : threadMs) {
        std::string key = thread;
        std::replace(key.begin(), key.end(), ' ', '_');
        state.counters["ms_per_min_median:" + key] = spread.median();
    }
}

BENCHMARK(BM_PlayerBesideAplay)->Iterations(5)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
