// The cost of the de-emphasis. One minute of a disc image played digitally twice at the same
// moment, each by a process of its own into the paced ALSA output of bench_playback (a plugin
// that takes frames at the pace of a real card and discards them): once from a sheet that
// flags the track with pre-emphasis, once from one that does not. Running them side by side
// gives both the same machine load. Reported: the CPU time (user + system) of each and their
// ratio, over three such minutes (with their median: a shared machine's load moves the
// figures by some percent from one minute to the next); and, apart, how long the filter
// alone takes for a minute of audio.

#include "cd/deemphasis_filter.h"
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
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kBlocks = 60 * kFramesPerSecond;
constexpr const char* kPlayOption = "--play";

double CpuSeconds(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::vector<int16_t> Minute() {
    DiscToc toc;
    toc.tracks = {{0, true}};
    toc.leadOutLba = kBlocks;
    std::vector<int16_t> samples(static_cast<size_t>(kBlocks) * kSamplesPerSector);
    DemoDiscSource(toc).read(0, kBlocks, samples.data(), {});
    return samples;
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// A minute of the demo disc's first chord under two sheets, and the ALSA configuration that
// names the paced output "paced".
struct Setup {
    Setup() {
        const std::vector<int16_t> samples = Minute();
        // Little-endian, as CD audio is (this machine's order too).
        Write(dir.filePath("minute.bin"), QByteArray(reinterpret_cast<const char*>(samples.data()),
                                                     static_cast<qsizetype>(samples.size() * 2)));
        Write(dir.filePath("plain.cue"),
              "FILE \"minute.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
        Write(dir.filePath("emphasised.cue"), "FILE \"minute.bin\" BINARY\n  TRACK 01 AUDIO\n"
                                              "    FLAGS PRE\n    INDEX 01 00:00:00\n");
        Write(dir.filePath("asound.conf"),
              "pcm_type.spindlo_paced { lib \"" SPINDLO_PACED_PLUGIN "\" }\n"
              "pcm.paced { type spindlo_paced }\n");
        setenv("ALSA_CONFIG_PATH", QFile::encodeName(dir.filePath("asound.conf")).constData(), 1);
    }

    QTemporaryDir dir;
};

struct EndOfPlay final : DriveNotifyTarget {
    QEventLoop* loop = nullptr;
    PlayNotice notice = PlayNotice::Failure;
    void driveNotify(PlayNotice n, uint32_t) override {
        notice = n;
        loop->quit();
    }
};

// In the child: plays the sheet to its end; the exit status says whether it did.
int Play(const char* sheet) {
    AlsaPcmSink sink("paced");
    if (!sink.open())
        return 2;
    CdioDrive drive(std::make_unique<ImageDisc>(sheet),
                    std::make_unique<DigitalDiscPlayback>(sink));
    QEventLoop loop;
    EndOfPlay end;
    end.loop = &loop;
    drive.setNotifyTarget(&end);
    uint32_t id = 0;
    bool preEmphasis = false;
    if (drive.open(id) != DriveError::None ||
        drive.trackPreEmphasis(1, preEmphasis) != DriveError::None ||
        preEmphasis != (std::strstr(sheet, "emphasised") != nullptr) ||
        drive.play({TrackPosition{1, 0, 0}, std::nullopt}) != DriveError::None)
        return 3;
    loop.exec();
    return end.notice == PlayNotice::Successful ? 0 : 4;
}

pid_t Spawn(const std::string& sheet) {
    std::string args[] = {"/proc/self/exe", kPlayOption, sheet};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    return posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) == 0
               ? child
               : -1;
}

void BM_OneMinuteWithAndWithoutDeemphasis(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        const pid_t plain = Spawn(setup.dir.filePath("plain.cue").toStdString());
        const pid_t emphasised = Spawn(setup.dir.filePath("emphasised.cue").toStdString());
        rusage off{}, on{};
        int offStatus = -1, onStatus = -1;
        if (plain > 0)
            wait4(plain, &offStatus, 0, &off);
        if (emphasised > 0)
            wait4(emphasised, &onStatus, 0, &on);
        if (!WIFEXITED(offStatus) || WEXITSTATUS(offStatus) != 0 || !WIFEXITED(onStatus) ||
            WEXITSTATUS(onStatus) != 0) {
            state.SkipWithError("a play did not finish");
            return;
        }
        const double offCpu = CpuSeconds(off);
        const double onCpu = CpuSeconds(on);
        state.counters["filter_off_cpu_s"] = offCpu;
        state.counters["filter_on_cpu_s"] = onCpu;
        state.counters["cpu_ratio"] = offCpu > 0 ? onCpu / offCpu : 0;
    }
}

BENCHMARK(BM_OneMinuteWithAndWithoutDeemphasis)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_FilterAloneOneMinute(benchmark::State& state) {
    const std::vector<int16_t> minute = Minute();
    std::vector<int16_t> samples;
    DeemphasisFilter filter;
    for (auto _ : state) {
        samples = minute;
        filter.process(samples.data(), samples.size() / 2);
        benchmark::DoNotOptimize(samples.data());
    }
}

BENCHMARK(BM_FilterAloneOneMinute)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the completion notice comes through its event loop
    if (argc == 3 && std::strcmp(argv[1], kPlayOption) == 0)
        return Play(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
