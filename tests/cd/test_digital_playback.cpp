#include "cd/digital_playback.h"
#include "support/recording_sink.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Every sample of the disc is distinct (modulo 2^16): sample i of sector lba holds the low
// 16 bits of lba * 1176 + i, so a gap, a repeat or a shift shows in the heard samples.
int16_t SampleAt(int64_t index) {
    return static_cast<int16_t>(static_cast<uint16_t>(index & 0xffff));
}

std::vector<int16_t> Expected(int firstLba, int endLba) {
    std::vector<int16_t> samples;
    for (int64_t i = int64_t{firstLba} * kSamplesPerSector; i < int64_t{endLba} * kSamplesPerSector;
         ++i)
        samples.push_back(SampleAt(i));
    return samples;
}

class CountingSource final : public SectorSource {
public:
    Result read(int lba, int count, int16_t* out, std::stop_token stop) override {
        {
            std::unique_lock lock(m_);
            reads_.emplace_back(lba, count);
            if (blocked_) {
                std::condition_variable_any cv;
                cv.wait(lock, stop, [] { return false; });
                return Result::Ok;
            }
        }
        if (lostAt_ >= 0 && lba + count > lostAt_)
            return Result::Lost;
        for (int64_t i = 0; i < int64_t{count} * kSamplesPerSector; ++i)
            out[i] = SampleAt(int64_t{lba} * kSamplesPerSector + i);
        return Result::Ok;
    }

    std::vector<std::pair<int, int>> reads() const {
        std::lock_guard lock(m_);
        return reads_;
    }

    bool blocked_ = false; // every read waits until it is told to stop
    int lostAt_ = -1;      // reads reaching this sector find the disc gone

private:
    mutable std::mutex m_;
    std::vector<std::pair<int, int>> reads_;
};

bool WaitUntil(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 20000);
}

struct Rig {
    explicit Rig(RecordingSink::Options options = {}) : sink(options) { sink.open(); }

    RecordingSink sink;
    std::vector<PlayNotice> notices;
    DigitalPlayback playback{sink, [this](PlayNotice notice) { notices.push_back(notice); }};
    std::shared_ptr<CountingSource> source = std::make_shared<CountingSource>();
};

RecordingSink::Options Paced(bool canPause = true) {
    RecordingSink::Options options;
    options.paced = true;
    options.capacity = 3000;
    options.canPause = canPause;
    return options;
}

// The threads of this process.
std::size_t Threads() {
    std::error_code error;
    const std::filesystem::directory_iterator tasks("/proc/self/task", error);
    return static_cast<std::size_t>(std::distance(tasks, std::filesystem::directory_iterator()));
}

} // namespace

// The reader and the writer start with the first play, which then plays as any other; what
// comes before it needs neither, and a playback that never played ends without them.
TEST(DigitalPlayback, ItsThreadsStartWithTheFirstPlay) {
    Rig rig;
    const std::size_t before = Threads();
    rig.playback.park(4);
    rig.playback.pause();
    EXPECT_FALSE(rig.playback.resume());
    rig.playback.stop();
    EXPECT_EQ(rig.playback.positionLba(), 4);
    EXPECT_EQ(Threads(), before);

    rig.playback.play(rig.source, 4, 20);
    EXPECT_EQ(Threads(), before + 2);
    ASSERT_TRUE(WaitUntil([&] { return !rig.notices.empty(); }));
    EXPECT_EQ(rig.notices, std::vector<PlayNotice>{PlayNotice::Successful});
    EXPECT_EQ(rig.sink.heard(), Expected(4, 20));

    { Rig unplayed; }
    EXPECT_EQ(Threads(), before + 2);
}

TEST(DigitalPlayback, RangesReachTheSinkExactlyAndEndWithOneNotice) {
    struct Case {
        int first, end;
    };
    // Whole reads, a range that is not a multiple of the read size, one sector, none.
    for (const Case c : {Case{8, 104}, Case{3, 16}, Case{0, 1}, Case{7, 7}}) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.end);
        Rig rig;
        rig.playback.play(rig.source, c.first, c.end);
        ASSERT_TRUE(WaitUntil([&] { return !rig.notices.empty(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.notices, std::vector<PlayNotice>{PlayNotice::Successful});
        EXPECT_EQ(rig.sink.heard(), Expected(c.first, c.end));
        EXPECT_EQ(rig.playback.state(), DigitalPlayback::State::Stopped);
        EXPECT_EQ(rig.playback.positionLba(), c.end);
        for (const auto& [lba, count] : rig.source->reads()) {
            EXPECT_GE(lba, c.first);
            EXPECT_LE(lba + count, c.end);
        }
    }
}

TEST(DigitalPlayback, TheFirstReadIsShortAndTheRingIsFilledInLargeReads) {
    Rig rig(Paced());
    rig.playback.play(rig.source, 0, 1000);
    const auto sectorsRead = [&] {
        int total = 0;
        for (const auto& read : rig.source->reads())
            total += read.second;
        return total;
    };
    // Two seconds ahead of the device, while it plays nothing.
    ASSERT_TRUE(WaitUntil([&] { return sectorsRead() >= 2 * 75; }));
    const std::vector<std::pair<int, int>> reads = rig.source->reads();
    EXPECT_LE(reads.front().second, 8) << "the sound waits for no more than 0.1 s of disc";
    for (size_t i = 1; i < reads.size(); ++i) {
        EXPECT_EQ(reads[i].first, reads[i - 1].first + reads[i - 1].second);
        EXPECT_GE(reads[i].second, 32) << "read " << i;
    }
}

TEST(DigitalPlayback, NoticeComesOnlyWhenTheLastFrameHasBeenHeard) {
    RecordingSink::Options options = Paced();
    options.capacity = 20000; // the whole range fits: the writer is done long before the ear
    Rig rig(options);
    const long total = 20 * kFramesPerSector;
    long heardAtNotice = -1;
    DigitalPlayback playback(rig.sink, [&](PlayNotice) { heardAtNotice = rig.sink.heardFrames(); });
    playback.play(rig.source, 100, 120);

    ASSERT_TRUE(WaitUntil([&] { return rig.sink.writtenFrames() == total; }));
    EXPECT_EQ(playback.heardFrames(), 0);
    EXPECT_EQ(playback.positionLba(), 100);

    rig.sink.play(5 * kFramesPerSector + 10);
    ASSERT_TRUE(WaitUntil([&] { return playback.heardFrames() == 5 * kFramesPerSector + 10; }));
    EXPECT_EQ(playback.positionLba(), 105);

    rig.sink.play(total - 1 - rig.sink.heardFrames());
    ASSERT_TRUE(WaitUntil([&] { return playback.heardFrames() == total - 1; }));
    EXPECT_EQ(heardAtNotice, -1);
    EXPECT_EQ(playback.state(), DigitalPlayback::State::Playing);

    rig.sink.play(1);
    ASSERT_TRUE(WaitUntil([&] { return heardAtNotice != -1; }));
    EXPECT_EQ(heardAtNotice, total);
    EXPECT_EQ(playback.positionLba(), 120);
}

TEST(DigitalPlayback, PauseAndResumeContinueAtTheHeardFrame) {
    // A device that holds its frames while paused, and one that must drop them.
    for (const bool canPause : {true, false}) {
        SCOPED_TRACE(canPause ? "device pauses" : "device drops");
        Rig rig(Paced(canPause));
        rig.playback.play(rig.source, 40, 70);
        ASSERT_TRUE(WaitUntil([&] { return rig.sink.queuedFrames() == 3000; }));
        rig.sink.play(1234);
        ASSERT_TRUE(WaitUntil([&] { return rig.playback.heardFrames() == 1234; }));

        rig.playback.pause();
        EXPECT_EQ(rig.playback.state(), DigitalPlayback::State::Paused);
        if (canPause)
            ASSERT_TRUE(WaitUntil([&] { return rig.sink.paused(); }));
        else
            ASSERT_TRUE(WaitUntil([&] { return rig.sink.droppedFrames() > 0; }));
        EXPECT_EQ(rig.playback.heardFrames(), 1234);
        EXPECT_EQ(rig.playback.positionLba(), 42);
        EXPECT_EQ(rig.sink.play(100), 0) << "nothing is heard while paused";

        EXPECT_FALSE(rig.notices.size());
        EXPECT_TRUE(rig.playback.resume());
        EXPECT_FALSE(rig.playback.resume()) << "resuming twice";
        ASSERT_TRUE(WaitUntil([&] {
            rig.sink.play(500);
            return !rig.notices.empty();
        }));
        EXPECT_EQ(rig.notices, std::vector<PlayNotice>{PlayNotice::Successful});
        EXPECT_EQ(rig.sink.heard(), Expected(40, 70));
    }
}

TEST(DigitalPlayback, AStoppedOrReplacedPlayGivesNoNotice) {
    Rig rig(Paced());
    rig.playback.play(rig.source, 0, 30);
    ASSERT_TRUE(WaitUntil([&] { return rig.sink.queuedFrames() == 3000; }));
    rig.sink.play(2000);
    ASSERT_TRUE(WaitUntil([&] { return rig.playback.heardFrames() == 2000; }));

    // Replacing: what the device still holds of the first range is never heard.
    rig.playback.play(rig.source, 200, 205);
    ASSERT_TRUE(WaitUntil([&] { return rig.sink.droppedFrames() > 0; }));
    ASSERT_TRUE(WaitUntil([&] {
        rig.sink.play(300);
        return !rig.notices.empty();
    }));
    std::vector<int16_t> expected = Expected(0, 30);
    expected.resize(2000 * 2);
    const std::vector<int16_t> second = Expected(200, 205);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(rig.sink.heard(), expected);
    EXPECT_EQ(rig.notices.size(), 1u);

    // Stopping, paused or playing.
    rig.notices.clear();
    rig.playback.play(rig.source, 0, 30);
    rig.playback.pause();
    rig.playback.stop();
    rig.playback.play(rig.source, 0, 30);
    ASSERT_TRUE(WaitUntil([&] { return rig.sink.queuedFrames() > 0; }));
    rig.playback.stop();
    EXPECT_EQ(rig.playback.state(), DigitalPlayback::State::Stopped);
    EXPECT_FALSE(rig.playback.resume());
    ASSERT_TRUE(WaitUntil([&] { return rig.sink.queuedFrames() == 0; }));
    rig.sink.playAll();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.notices.empty());
}

TEST(DigitalPlayback, AStopAfterTheEndWasPostedWithholdsTheNotice) {
    Rig rig;
    rig.playback.play(rig.source, 0, 3);
    // Wait for the writer to finish without running the event loop: the notice is queued.
    while (rig.playback.state() != DigitalPlayback::State::Stopped)
        std::this_thread::yield();
    rig.playback.stop();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.notices.empty());
    EXPECT_EQ(rig.playback.positionLba(), 3);
}

TEST(DigitalPlayback, ALostDiscOrAFailingDeviceEndsThePlayWithFailure) {
    {
        Rig rig;
        rig.source->lostAt_ = 20;
        rig.playback.play(rig.source, 0, 40);
        ASSERT_TRUE(WaitUntil([&] { return !rig.notices.empty(); }));
        EXPECT_EQ(rig.notices, std::vector<PlayNotice>{PlayNotice::Failure});
        EXPECT_EQ(rig.playback.state(), DigitalPlayback::State::Stopped);
        EXPECT_LE(rig.sink.heardFrames(), 20 * kFramesPerSector);
    }
    {
        RecordingSink::Options options;
        options.failAfter = 1000;
        Rig rig(options);
        rig.playback.play(rig.source, 0, 40);
        ASSERT_TRUE(WaitUntil([&] { return !rig.notices.empty(); }));
        EXPECT_EQ(rig.notices, std::vector<PlayNotice>{PlayNotice::Failure});
        EXPECT_EQ(rig.sink.writtenFrames(), 1000);
    }
}

TEST(DigitalPlayback, ADiscStuckInARetryDoesNotHoldUpTheNextPlay) {
    Rig rig;
    auto stuck = std::make_shared<CountingSource>();
    stuck->blocked_ = true;
    rig.playback.play(stuck, 0, 50);
    ASSERT_TRUE(WaitUntil([&] { return !stuck->reads().empty(); }));
    EXPECT_EQ(rig.playback.state(), DigitalPlayback::State::Playing);

    // The stuck read is told to give up; its result is thrown away.
    rig.playback.play(rig.source, 60, 64);
    ASSERT_TRUE(WaitUntil([&] { return !rig.notices.empty(); }));
    EXPECT_EQ(rig.notices, std::vector<PlayNotice>{PlayNotice::Successful});
    EXPECT_EQ(rig.sink.heard(), Expected(60, 64));
}

TEST(DigitalPlayback, ParkPutsTheStoppedPositionOnABlock) {
    Rig rig;
    rig.playback.park(1234);
    EXPECT_EQ(rig.playback.positionLba(), 1234);
    EXPECT_EQ(rig.playback.state(), DigitalPlayback::State::Stopped);
    rig.playback.pause();
    EXPECT_EQ(rig.playback.state(), DigitalPlayback::State::Stopped);
}

TEST(DigitalPlayback, AResumeWhileADeviceThatCannotPauseLetsGoLosesNoFrames) {
    // A device that cannot pause, and whose refusal comes only once resume() has been called:
    // the frames it drops then must be read and written again, not skipped.
    class LateRefusal final : public AudioSink {
    public:
        explicit LateRefusal(RecordingSink& inner) : inner_(inner) {}
        bool open() override { return inner_.open(); }
        void close() override { inner_.close(); }
        long write(const int16_t* samples, long frames) override {
            return inner_.write(samples, frames);
        }
        long delay() override { return inner_.delay(); }
        bool pause(bool paused) override {
            if (paused) {
                std::unique_lock lock(m_);
                asked_ = true;
                cv_.notify_all();
                cv_.wait(lock, [this] { return released_; });
            }
            return inner_.pause(paused);
        }
        void drop() override { inner_.drop(); }
        bool drain(std::chrono::milliseconds wait) override { return inner_.drain(wait); }
        void wakeup() override { inner_.wakeup(); }
        std::string errorText() const override { return inner_.errorText(); }

        void awaitPause() {
            std::unique_lock lock(m_);
            cv_.wait(lock, [this] { return asked_; });
        }
        void release() {
            std::lock_guard lock(m_);
            released_ = true;
            cv_.notify_all();
        }

    private:
        RecordingSink& inner_;
        std::mutex m_;
        std::condition_variable cv_;
        bool asked_ = false;
        bool released_ = false;
    };

    RecordingSink recording(Paced(false));
    recording.open();
    LateRefusal sink(recording);
    std::vector<PlayNotice> notices;
    DigitalPlayback playback(sink, [&](PlayNotice notice) { notices.push_back(notice); });
    const auto source = std::make_shared<CountingSource>();

    playback.play(source, 40, 70);
    ASSERT_TRUE(WaitUntil([&] { return recording.queuedFrames() == 3000; }));
    recording.play(1234);
    ASSERT_TRUE(WaitUntil([&] { return playback.heardFrames() == 1234; }));

    playback.pause();
    sink.awaitPause();
    EXPECT_TRUE(playback.resume());
    sink.release();

    ASSERT_TRUE(WaitUntil([&] {
        recording.play(500);
        return !notices.empty();
    }));
    EXPECT_EQ(notices, std::vector<PlayNotice>{PlayNotice::Successful});
    EXPECT_EQ(recording.heard(), Expected(40, 70));
}

namespace {

// Every sample at the same level, so what is heard shows the gain alone.
class LevelSource final : public SectorSource {
public:
    static constexpr int16_t kLevel = 20000;
    Result read(int, int count, int16_t* out, std::stop_token) override {
        std::fill(out, out + int64_t{count} * kSamplesPerSector, kLevel);
        return Result::Ok;
    }
};

} // namespace

TEST(DigitalPlayback, AFadeInRisesFromSilenceToFullGainOverItsSpan) {
    Rig rig;
    // One second of rise in two seconds of sound.
    rig.playback.play(std::make_shared<LevelSource>(), 0, 150, std::chrono::seconds(1));
    ASSERT_TRUE(WaitUntil([&] { return !rig.notices.empty(); }));
    const std::vector<int16_t> heard = rig.sink.heard();
    ASSERT_EQ(heard.size(), size_t{150} * kSamplesPerSector);
    const auto frame = [&](size_t f) { return heard[2 * f]; };
    EXPECT_EQ(frame(0), 0);
    // A quarter of the level half-way: the rise is slow at first, as the ear wants it.
    EXPECT_NEAR(frame(22050), LevelSource::kLevel / 4, 1);
    EXPECT_EQ(frame(44100), LevelSource::kLevel);
    EXPECT_EQ(frame(44100 * 2 - 1), LevelSource::kLevel);
    for (size_t f = 1; f < 44100; ++f) {
        ASSERT_LE(frame(f - 1), frame(f)) << f;
        ASSERT_EQ(heard[2 * f], heard[2 * f + 1]) << "both channels alike at " << f;
    }

    // Without a fade the first frame is at full level.
    Rig plain;
    plain.playback.play(std::make_shared<LevelSource>(), 0, 2);
    ASSERT_TRUE(WaitUntil([&] { return !plain.notices.empty(); }));
    EXPECT_EQ(plain.sink.heard().front(), LevelSource::kLevel);
}

TEST(DigitalPlayback, APauseEndsTheFadeAtFullGain) {
    for (const bool canPause : {true, false}) {
        SCOPED_TRACE(canPause ? "device pauses" : "device drops");
        Rig rig(Paced(canPause));
        rig.playback.play(std::make_shared<LevelSource>(), 0, 20, std::chrono::seconds(20));
        ASSERT_TRUE(WaitUntil([&] { return rig.sink.queuedFrames() == 3000; }));
        rig.sink.play(1000);
        ASSERT_TRUE(WaitUntil([&] { return rig.playback.heardFrames() == 1000; }));
        rig.playback.pause();
        ASSERT_TRUE(
            WaitUntil([&] { return canPause ? rig.sink.paused() : rig.sink.droppedFrames() > 0; }));
        ASSERT_TRUE(rig.playback.resume());
        ASSERT_TRUE(WaitUntil([&] {
            rig.sink.play(3000);
            return !rig.notices.empty();
        }));
        const std::vector<int16_t> heard = rig.sink.heard();
        EXPECT_LT(heard[2 * 999], LevelSource::kLevel / 100);
        // What the device already held may still be quiet; everything written after is full.
        for (size_t f = 1000 + 3000; f < heard.size() / 2; ++f)
            ASSERT_EQ(heard[2 * f], LevelSource::kLevel) << f;
    }
}

TEST(DigitalPlayback, EndingWhileAReadIsStuckInTheDriveDoesNotWaitForIt) {
    // A drive that never comes back from a read, whatever it is told.
    class StuckSource final : public SectorSource {
    public:
        Result read(int, int, int16_t*, std::stop_token) override {
            std::unique_lock lock(m);
            inside = true;
            cv.notify_all();
            cv.wait(lock, [this] { return released; });
            inside = false;
            cv.notify_all();
            return Result::Ok;
        }
        std::mutex m;
        std::condition_variable cv;
        bool inside = false;
        bool released = false;
    };
    const auto stuck = std::make_shared<StuckSource>();
    {
        RecordingSink sink;
        sink.open();
        std::vector<PlayNotice> notices;
        auto playback = std::make_unique<DigitalPlayback>(
            sink, [&](PlayNotice notice) { notices.push_back(notice); });
        playback->play(stuck, 0, 50);
        {
            std::unique_lock lock(stuck->m);
            stuck->cv.wait(lock, [&] { return stuck->inside; });
        }
        playback.reset();
        std::lock_guard lock(stuck->m);
        EXPECT_TRUE(stuck->inside) << "the end waited for the read";
    }
    // The sink and the playback are gone; the read comes back and reaches neither.
    std::unique_lock lock(stuck->m);
    stuck->released = true;
    stuck->cv.notify_all();
    stuck->cv.wait(lock, [&] { return !stuck->inside; });
    lock.unlock();
    QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return stuck.use_count() == 1; }, 20000))
        << "the reader lets go of the source when it ends";
}
