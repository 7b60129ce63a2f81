// One minute of a disc image played digitally by the player, and the same PCM played by
// aplay at the same moment, both into the same ALSA output: a plugin that takes frames at
// the pace of a real card and discards them (paced_pcm_plugin.c). Both go through alsa-lib
// and wait on the same kind of device, so the CPU time each needs is comparable; running
// them side by side in one run gives both the same machine load. Reported: the CPU time
// (user + system) of each and their ratio.

#include "cd/demo_disc_source.h"
#include "platform/alsa/alsa_pcm_sink.h"
#include "platform/cdio/cdio_drive.h"
#include "platform/cdio/digital_disc_playback.h"
#include "platform/cdio/image_disc.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <vector>

extern char** environ;

namespace {

constexpr int kBlocks = 60 * kFramesPerSecond;

double CpuSeconds(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A one-track image of a minute of the demo disc's first chord, and the ALSA
// configuration that names the paced output "paced".
struct Setup {
    Setup() {
        DiscToc toc;
        toc.tracks = {{0, true}};
        toc.leadOutLba = kBlocks;
        std::vector<int16_t> samples(static_cast<size_t>(kBlocks) * kSamplesPerSector);
        DemoDiscSource(toc).read(0, kBlocks, samples.data(), {});
        QFile data(dir.filePath("minute.bin"));
        data.open(QIODevice::WriteOnly);
        // Little-endian, as CD audio is (this machine's order too).
        data.write(reinterpret_cast<const char*>(samples.data()),
                   static_cast<qint64>(samples.size() * 2));
        data.close();
        QFile sheet(dir.filePath("minute.cue"));
        sheet.open(QIODevice::WriteOnly);
        sheet.write("FILE \"minute.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
        sheet.close();

        QFile config(dir.filePath("asound.conf"));
        config.open(QIODevice::WriteOnly);
        config.write("pcm_type.spindlo_paced { lib \"" SPINDLO_PACED_PLUGIN "\" }\n"
                     "pcm.paced { type spindlo_paced }\n");
        config.close();
        setenv("ALSA_CONFIG_PATH", QFile::encodeName(config.fileName()).constData(), 1);
    }

    QTemporaryDir dir;
};

struct EndOfPlay final : DriveNotifyTarget {
    std::function<void(PlayNotice)> onEnd;
    void driveNotify(PlayNotice notice, uint32_t) override { onEnd(notice); }
};

void BM_OneMinuteBesideAplay(benchmark::State& state) {
    Setup setup;
    const std::string data = setup.dir.filePath("minute.bin").toStdString();
    const std::string sheet = setup.dir.filePath("minute.cue").toStdString();
    for (auto _ : state) {
        std::vector<char*> argv;
        std::string args[] = {"aplay", "-q", "-D", "paced", "-t", "raw", "-f", "cd", data};
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t aplay = 0;
        if (posix_spawnp(&aplay, "aplay", nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("aplay cannot be started");
            return;
        }

        rusage before{}, after{}, theirs{};
        getrusage(RUSAGE_SELF, &before);
        PlayNotice notice = PlayNotice::Failure;
        {
            AlsaPcmSink sink("paced");
            if (!sink.open()) {
                state.SkipWithError(sink.errorText().c_str());
                return;
            }
            CdioDrive drive(std::make_unique<ImageDisc>(sheet),
                            std::make_unique<DigitalDiscPlayback>(sink));
            QEventLoop loop;
            EndOfPlay end;
            end.onEnd = [&](PlayNotice n) {
                notice = n;
                loop.quit();
            };
            drive.setNotifyTarget(&end);
            uint32_t id = 0;
            if (drive.open(id) != DriveError::None ||
                drive.play({TrackPosition{1, 0, 0}, std::nullopt}) != DriveError::None) {
                state.SkipWithError("the image does not play");
                return;
            }
            loop.exec();
        }
        getrusage(RUSAGE_SELF, &after);
        int status = 0;
        wait4(aplay, &status, 0, &theirs);
        if (notice != PlayNotice::Successful || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("a play did not finish");
            return;
        }
        const double ours = CpuSeconds(after) - CpuSeconds(before);
        const double aplayCpu = CpuSeconds(theirs);
        state.counters["spindlo_cpu_s"] = ours;
        state.counters["aplay_cpu_s"] = aplayCpu;
        state.counters["cpu_ratio"] = aplayCpu > 0 ? ours / aplayCpu : 0;
    }
}

BENCHMARK(BM_OneMinuteBesideAplay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the completion notice comes through its event loop
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
