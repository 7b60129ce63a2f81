// Alt+P to the first frame in the sound device: the player program itself on a CUE/BIN image
// under Xvfb, stopped, and the Play shortcut pressed through the X server's test extension, as
// a keyboard presses it; the moment counted from is the key's press, the moment counted to is
// the first write of the next stretch the player's paced output (paced_pcm_plugin.c) reports.
// Its reference, pair by pair in the same run: the same digital playback engine in this
// process, on the same image into the same paced output, its play called directly. Printed:
// both in milliseconds and their ratio, min / median / max over the presses; the player is
// ended with SIGTERM at the end, so it closes in order.

#include "player_process.h"
#include "x_keyboard.h"

#include "platform/alsa/alsa_pcm_sink.h"
#include "platform/cdio/cdio_drive.h"
#include "platform/cdio/digital_disc_playback.h"
#include "platform/cdio/image_disc.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

using namespace player_process;

// Every press plays from the first track; the image only has to outlast one play.
constexpr int kImageSeconds = 10;
// How long each play lasts before it is stopped, and the pause after the stop.
constexpr std::chrono::milliseconds kPlayFor{700};
constexpr std::chrono::milliseconds kRest{300};

// This process's event loop runs (for the engine's notices) while time passes.
void RunEventsFor(std::chrono::milliseconds span) {
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

// The first stretch written at or after `from`, in milliseconds after it; nothing if none.
std::optional<double> MsToFirstWrite(const std::vector<Stretch>& stretches,
                                     Clock::time_point from) {
    const int64_t start = MonotonicNs(from);
    for (const Stretch& stretch : stretches)
        if (stretch.firstNs >= start)
            return double(stretch.firstNs - start) / 1e6;
    return std::nullopt;
}

void BM_PlayKeyToFirstFrame(benchmark::State& state) {
    const Scratch scratch(kImageSeconds);
    const std::string cue = scratch.path("disc.cue").string();

    Child xvfb({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"},
               Environment({}));
    if (!xvfb.readUntil(Clock::now() + std::chrono::seconds(10), "\n")) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const std::string display = ":" + xvfb.output().substr(0, xvfb.output().find('\n'));
    XKeyboard keyboard(display);
    if (!keyboard.usable()) {
        state.SkipWithError("no X test extension on Xvfb");
        return;
    }

    const PrivateHome home(scratch.path("home"));
    const fs::path playerReport = scratch.path("player.played");
    std::vector<std::string> extra = home.environment();
    extra.insert(extra.end(),
                 {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display, "SPINDLO_TRACE=1",
                  "ALSA_CONFIG_PATH=" + scratch.alsaConfig("player.conf", playerReport)});
    Child player({PlayerProgram(), "--image", cue}, Environment(extra));
    if (!player.readUntil(Clock::now() + std::chrono::seconds(20), "spindlo: first paint") ||
        !keyboard.focusWindowOf(player.pid())) {
        state.SkipWithError("the player did not show its window");
        return;
    }
    // A fresh user's player plays as it starts; once the disc is in and playing, it is
    // stopped, and every press starts it from there.
    player.readUntil(Clock::now() + std::chrono::seconds(2));
    keyboard.pressWithAlt('s');
    player.readUntil(Clock::now() + kRest);

    // The reference in this process, through its own paced output.
    const fs::path directReport = scratch.path("direct.played");
    setenv("ALSA_CONFIG_PATH", scratch.alsaConfig("direct.conf", directReport).c_str(), 1);
    AlsaPcmSink sink;
    if (!sink.open()) {
        state.SkipWithError(sink.errorText().c_str());
        return;
    }
    CdioDrive drive(std::make_unique<ImageDisc>(cue), std::make_unique<DigitalDiscPlayback>(sink));
    uint32_t id = 0;
    if (drive.open(id) != DriveError::None) {
        state.SkipWithError("the image does not open");
        return;
    }

    std::vector<Clock::time_point> keyPresses, directPlays;
    for (auto _ : state) {
        directPlays.push_back(Clock::now());
        if (drive.play({TrackPosition{1, 0, 0}, std::nullopt}) != DriveError::None) {
            state.SkipWithError("the image does not play");
            return;
        }
        RunEventsFor(kPlayFor);
        drive.stop();
        RunEventsFor(kRest);

        keyPresses.push_back(keyboard.pressWithAlt('p'));
        player.readUntil(keyPresses.back() + kPlayFor);
        keyboard.pressWithAlt('s');
        player.readUntil(Clock::now() + kRest);
    }
    if (!Child::endedInOrder(player.end(std::chrono::seconds(5)))) {
        state.SkipWithError("the player did not end in order on SIGTERM");
        return;
    }
    sink.close(); // the direct stretches are all told

    const std::vector<Stretch> keyed = ReadStretches(playerReport);
    const std::vector<Stretch> direct = ReadStretches(directReport);
    Spread keyMs, directMs, ratio;
    for (size_t i = 0; i < keyPresses.size(); ++i) {
        const std::optional<double> a = MsToFirstWrite(keyed, keyPresses[i]);
        const std::optional<double> b = MsToFirstWrite(direct, directPlays[i]);
        if (!a || !b || *a > double(kPlayFor.count()) || *b > double(kPlayFor.count())) {
            state.SkipWithError("a press or a play wrote nothing while it lasted");
            return;
        }
        keyMs.add(*a);
        directMs.add(*b);
        ratio.add(*b > 0 ? *a / *b : 0);
    }
    keyMs.report(state, "alt_p_ms");
    directMs.report(state, "direct_play_ms");
    ratio.report(state, "ratio");
}

BENCHMARK(BM_PlayKeyToFirstFrame)->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the engine's notices come through its event loop
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
