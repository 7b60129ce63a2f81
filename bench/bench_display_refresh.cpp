// The display's refresh of one poll tick in digit mode, as the timer cycle runs it every
// second while a disc plays: when only the seconds changed (two digit pictures and the
// progress bar are copied), beside a full redraw of every digit, colon and label (what a
// paint or a switch back to digit mode costs), and beside a tick on which nothing changed.
// Each iteration moves the disc by one second outside the timing, so all three pay the same
// drive queries: the ones a real tick makes, inside the refresh, are timed. Only the refresh
// is timed, by the steady clock around it: pausing the benchmark's timer reads the process's
// CPU clock, a system call that would add about a microsecond to every row. The counter gives
// the pictures copied per refresh.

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

BENCHMARK_CAPTURE(BM_PollTickRefresh, seconds_only, Change::SecondsOnly)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PollTickRefresh, full_redraw, Change::FullRedraw)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PollTickRefresh, nothing_changed, Change::Nothing)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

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
        {{"seconds only ÷ full redraw", "BM_PollTickRefresh/seconds_only/manual_time",
          "BM_PollTickRefresh/full_redraw/manual_time", "goal ≤ 0.1"},
         {"nothing changed ÷ full redraw", "BM_PollTickRefresh/nothing_changed/manual_time",
          "BM_PollTickRefresh/full_redraw/manual_time", ""}});
}
