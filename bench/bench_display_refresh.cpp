// The display's refresh of one poll tick in digit mode, as the timer cycle runs it every
// second while a disc plays: when only the seconds changed (two digit pictures and the
// progress bar are copied), beside a full redraw of every digit, colon and label (what a
// paint or a switch back to digit mode costs), and beside a tick on which nothing changed.
// Each iteration moves the disc by one second outside the timing, so all three pay the same
// drive queries: the ones a real tick makes, inside the refresh, are timed. Only the refresh
// is timed, by the steady clock around it: pausing the benchmark's timer reads the process's
// CPU clock, a system call that would add about a microsecond to every row. The counter gives
// the pictures copied per refresh. The ratios come from a fourth benchmark that times the three
// kinds in turn within each iteration, as a playing disc meets them, so that a shared machine
// whose speed drifts from second to second weighs on both sides of a ratio alike; the first
// three, run apart, give each kind's own time.

#include "cd/cd_control.h"
#include "panel/player_panel.h"
#include "side_by_side.h"
#include "support/panel_probe.h"
#include "support/player_builder.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

enum class Change { SecondsOnly, FullRedraw, Nothing };

struct PlayingPanel {
    PlayingPanel() {
        player.detectDisc();
        panel.BuildTrackTable();
        playAt(27);
        PanelProbe::Model(panel).RequestFullRedraw();
        panel.RefreshDisplay(false);
    }

    // Track 2 of the demo disc, `second` seconds past 3:00.
    void playAt(int second) {
        cd.PlayRange(2, 3, 3, static_cast<uint8_t>(second), 0);
        cd.CurrentTrack = 2;
    }

    TestPlayer player;
    TWakoraDlgClient& panel = player.panel();
    CDControl& cd = player.device();
};

void BM_PollTickRefresh(benchmark::State& state, Change change) {
    PlayingPanel rig;
    int second = 27;
    const uint64_t before = rig.panel.DisplayRecord().PictureCopies;
    for (auto _ : state) {
        if (change != Change::Nothing)
            second = second == 27 ? 28 : 27;
        rig.playAt(second);
        if (change == Change::FullRedraw)
            PanelProbe::Model(rig.panel).RequestFullRedraw();
        const auto start = std::chrono::steady_clock::now();
        rig.panel.RefreshDisplay(false);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["pictures_per_refresh"] =
        benchmark::Counter(double(rig.panel.DisplayRecord().PictureCopies - before),
                           benchmark::Counter::kAvgIterations);
}

// One tick of each kind per iteration: the seconds move, the same second again, a full redraw.
// A refresh of a quarter microsecond is timed by a clock whose two reads cost a sizeable part
// of it (tens of nanoseconds on a virtual machine): an empty interval is timed beside each, and
// its mean taken off every side of the ratios.
void BM_PollTickInTurn(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    PlayingPanel rig;
    int second = 27;
    Clock::duration secondsOnly{}, nothing{}, full{}, empty{};
    const auto timed = [&](Clock::duration& sum) {
        const auto start = Clock::now();
        rig.panel.RefreshDisplay(false);
        const auto end = Clock::now();
        sum += end - start;
        return end - start;
    };
    for (auto _ : state) {
        second = second == 27 ? 28 : 27;
        rig.playAt(second);
        auto spent = timed(secondsOnly);
        rig.playAt(second);
        spent += timed(nothing);
        rig.playAt(second);
        PanelProbe::Model(rig.panel).RequestFullRedraw();
        spent += timed(full);
        const auto start = Clock::now();
        empty += Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
    }
    const auto net = [&](Clock::duration sum) {
        return std::chrono::duration<double>(sum - empty).count();
    };
    if (net(full) > 0) {
        state.counters["seconds_only_per_full"] = net(secondsOnly) / net(full);
        state.counters["nothing_per_full"] = net(nothing) / net(full);
    }
    state.counters["clock_ns"] =
        benchmark::Counter(std::chrono::duration<double, std::nano>(empty).count(),
                           benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(BM_PollTickRefresh, seconds_only, Change::SecondsOnly)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PollTickRefresh, full_redraw, Change::FullRedraw)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PollTickRefresh, nothing_changed, Change::Nothing)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PollTickInTurn)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The player writes its data below the user's directories: keep them private.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        setenv(variable, home.path().toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    return RunSideBySide(
        argc, argv,
        {{"seconds only ÷ full redraw", "BM_PollTickInTurn/manual_time", "", "goal ≤ 0.1",
          "seconds_only_per_full"},
         {"nothing changed ÷ full redraw", "BM_PollTickInTurn/manual_time", "", "",
          "nothing_per_full"},
         {"seconds only ÷ full redraw, run apart", "BM_PollTickRefresh/seconds_only/manual_time",
          "BM_PollTickRefresh/full_redraw/manual_time", ""}});
}
