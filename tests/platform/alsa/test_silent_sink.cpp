#include "platform/alsa/silent_sink.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr long kQuarterSecond = AudioSink::kRate / 4;

} // namespace

TEST(SilentSink, TakesFramesAtTheDevicePaceAndPlaysThemOut) {
    SilentSink sink;
    ASSERT_TRUE(sink.open());
    const std::vector<int16_t> second(AudioSink::kRate * 2);
    // The buffer takes a quarter second; the rest waits for the clock.
    const long taken = sink.write(second.data(), AudioSink::kRate);
    EXPECT_GT(taken, 0);
    EXPECT_LE(taken, kQuarterSecond);
    const long queued = sink.delay();
    EXPECT_LE(queued, kQuarterSecond);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.delay() < queued; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.drain(std::chrono::milliseconds{50}); }, 20000));
    EXPECT_EQ(sink.delay(), 0);
}

TEST(SilentSink, PauseHoldsTheFramesAndWakeupEndsAWait) {
    SilentSink sink;
    ASSERT_TRUE(sink.open());
    const std::vector<int16_t> samples(kQuarterSecond * 2);
    ASSERT_EQ(sink.write(samples.data(), kQuarterSecond), kQuarterSecond);
    ASSERT_TRUE(sink.pause(true));
    const long held = sink.delay();
    EXPECT_FALSE(sink.drain(std::chrono::milliseconds{30}));
    EXPECT_EQ(sink.delay(), held);

    // Full and paused, a write would wait for ever; a wakeup, even an early one, ends it.
    sink.wakeup();
    EXPECT_EQ(sink.write(samples.data(), 100), 0);

    sink.drop();
    EXPECT_EQ(sink.delay(), 0);
    EXPECT_EQ(sink.write(samples.data(), 100), 100);
}
