#include "cd/digital_playback.h"
#include "platform/alsa/alsa_pcm_sink.h"
#include "platform/alsa/audio_output.h"
#include "platform/alsa/late_audio_output.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// ALSA reads its configuration from ALSA_CONFIG_PATH at the first open, so the whole
// program sees only this one: "spindlo_record" writes what it is given to a file and
// plays it to the "null" device; "spindlo_paced" plays in real time and discards it, as a
// card would. No other PCM, not even "default", exists.
class AlsaConfig : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        recording = dir.filePath("out.raw");
        QFile config(dir.filePath("asound.conf"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("pcm.spindlo_record {\n"
                                    "  type file\n"
                                    "  slave.pcm { type null }\n"
                                    "  file \"%1\"\n"
                                    "  format \"raw\"\n"
                                    "}\n"
                                    "pcm_type.spindlo_paced { lib \"%2\" }\n"
                                    "pcm.spindlo_paced { type spindlo_paced }\n")
                         .arg(recording, QStringLiteral(SPINDLO_PACED_PLUGIN))
                         .toUtf8());
        config.close();
        setenv("ALSA_CONFIG_PATH", QFile::encodeName(config.fileName()).constData(), 1);
    }

    QTemporaryDir dir;
    QString recording;
};

AlsaConfig* config = static_cast<AlsaConfig*>(testing::AddGlobalTestEnvironment(new AlsaConfig));

std::vector<int16_t> Recorded() {
    QFile file(config->recording);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<int16_t> samples(static_cast<size_t>(bytes.size()) / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

std::vector<int16_t> Pattern(int frames, int seed) {
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(i * 7 + static_cast<size_t>(seed));
    return samples;
}

void WriteAll(AudioSink& sink, const std::vector<int16_t>& samples) {
    long done = 0;
    const long frames = static_cast<long>(samples.size() / 2);
    while (done < frames) {
        const long taken = sink.write(samples.data() + done * 2, frames - done);
        ASSERT_GE(taken, 0) << sink.errorText();
        done += taken;
    }
}

bool Drained(AudioSink& sink) {
    return QTest::qWaitFor([&] { return sink.drain(std::chrono::milliseconds{50}); }, 20000);
}

} // namespace

TEST(AlsaPcmSink, WhatIsWrittenReachesTheDeviceInOrder) {
    AlsaPcmSink sink("spindlo_record");
    ASSERT_TRUE(sink.open()) << sink.errorText();
    const std::vector<int16_t> first = Pattern(10000, 1);
    const std::vector<int16_t> second = Pattern(333, 2);
    WriteAll(sink, first);
    ASSERT_TRUE(Drained(sink));
    EXPECT_EQ(sink.delay(), 0);
    // After a drain, and after a drop, the device takes frames again.
    sink.drop();
    WriteAll(sink, second);
    ASSERT_TRUE(Drained(sink));
    sink.close();

    std::vector<int16_t> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(Recorded(), expected);
}

TEST(AlsaPcmSink, AWakeupEndsTheNextWaitAtOnce) {
    AlsaPcmSink sink("spindlo_record");
    ASSERT_TRUE(sink.open()) << sink.errorText();
    const std::vector<int16_t> samples = Pattern(100, 3);
    sink.wakeup();
    EXPECT_EQ(sink.write(samples.data(), 100), 0);
    EXPECT_GT(sink.write(samples.data(), 100), 0) << "a wakeup counts once";
}

TEST(AlsaPcmSink, AMissingDeviceMeansSilentPlayAndOneNotice) {
    AlsaPcmSink missing("spindlo_missing");
    EXPECT_FALSE(missing.open());
    EXPECT_NE(missing.errorText().find("\"spindlo_missing\""), std::string::npos)
        << missing.errorText();
    const std::vector<int16_t> samples = Pattern(100, 4);
    EXPECT_EQ(missing.write(samples.data(), 100), -1);

    AudioOutput fallback = OpenAudioOutput("spindlo_missing");
    ASSERT_TRUE(fallback.sink);
    EXPECT_NE(fallback.notice.find("spindlo_missing"), std::string::npos) << fallback.notice;
    EXPECT_EQ(fallback.sink->write(samples.data(), 100), 100);

    AudioOutput working = OpenAudioOutput("spindlo_record");
    ASSERT_TRUE(working.sink);
    EXPECT_EQ(working.notice, "");
}

// The output opened on its own thread, begun ahead or by the first use, is the one
// OpenAudioOutput chooses: the device when it opens, else the silent sink and the same notice,
// given once; a wakeup sent before the opening ends reaches the device's next write.
TEST(AlsaPcmSink, TheLateOutputIsTheOneTheStartWouldHaveOpened) {
    const std::vector<int16_t> samples = Pattern(100, 5);
    for (const bool ahead : {false, true})
        for (const char* device : {"spindlo_missing", "spindlo_record"}) {
            SCOPED_TRACE(ahead ? "begun ahead" : "begun by the first use");
            std::vector<std::string> notices;
            std::mutex told;
            {
                LateAudioOutput output(
                    &OpenAudioOutput,
                    [&](const std::string& notice) {
                        const std::lock_guard lock(told);
                        notices.push_back(notice);
                    },
                    device);
                if (ahead)
                    output.start();
                output.wakeup();
                ASSERT_TRUE(output.open());
                EXPECT_EQ(output.write(samples.data(), 100), 0) << device << ": the early wakeup";
                EXPECT_GT(output.write(samples.data(), 100), 0) << device;
                output.close();
            }
            ASSERT_EQ(notices.size(), 1u) << device;
            EXPECT_EQ(notices.front(), OpenAudioOutput(device).notice) << device;
        }
}

namespace {

class PatternSource final : public SectorSource {
public:
    Result read(int lba, int count, int16_t* out, std::stop_token) override {
        for (int64_t i = 0; i < int64_t{count} * kSamplesPerSector; ++i)
            out[i] = static_cast<int16_t>((int64_t{lba} * kSamplesPerSector + i) * 3);
        return Result::Ok;
    }
};

} // namespace

TEST(AlsaPcmSink, APlayedRangeArrivesWholeBeforeItsNotice) {
    AlsaPcmSink sink("spindlo_record");
    ASSERT_TRUE(sink.open()) << sink.errorText();
    std::vector<PlayNotice> notices;
    {
        DigitalPlayback playback(sink, [&](PlayNotice notice) { notices.push_back(notice); });
        playback.play(std::make_shared<PatternSource>(), 75, 150);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.empty(); }, 20000));
    }
    sink.close();
    EXPECT_EQ(notices, std::vector<PlayNotice>{PlayNotice::Successful});
    std::vector<int16_t> expected(75 * kSamplesPerSector);
    PatternSource().read(75, 75, expected.data(), {});
    EXPECT_EQ(Recorded(), expected);
}

// On a device that plays in real time: a pause holds what the device has, a resume plays it
// on, and writing after the device ran dry (an underrun) starts it again.
TEST(AlsaPcmSink, PausesResumesAndRecoversFromAnUnderrun) {
    AlsaPcmSink sink("spindlo_paced");
    ASSERT_TRUE(sink.open()) << sink.errorText();
    const std::vector<int16_t> half = Pattern(22050, 5); // half a second: the device starts
    WriteAll(sink, half);
    const long written = sink.delay();
    ASSERT_GT(written, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.delay() < written; }, 20000)) << "never played";

    ASSERT_TRUE(sink.pause(true));
    const long held = sink.delay();
    EXPECT_GT(held, 0);
    EXPECT_FALSE(sink.drain(std::chrono::milliseconds{10})) << "a paused device drained";
    EXPECT_TRUE(sink.pause(true)) << "pausing twice";

    ASSERT_TRUE(sink.pause(false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sink.delay() < held; }, 20000)) << "not resumed";
    ASSERT_TRUE(Drained(sink));

    // Ran dry while running: the next write recovers and plays.
    WriteAll(sink, half);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.delay() == 0; }, 20000));
    WriteAll(sink, half);
    EXPECT_EQ(sink.errorText(), "");
    EXPECT_GT(sink.delay(), 0);
    EXPECT_TRUE(Drained(sink));
}
