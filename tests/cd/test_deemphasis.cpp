#include "cd/deemphasized_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// A disc held in memory: `samples` from block 0 on.
class MemorySource final : public SectorSource {
public:
    explicit MemorySource(std::vector<int16_t> samples) : samples_(std::move(samples)) {}
    Result read(int lba, int count, int16_t* out, std::stop_token) override {
        std::copy_n(samples_.begin() + static_cast<ptrdiff_t>(lba) * kSamplesPerSector,
                    count * kSamplesPerSector, out);
        return Result::Ok;
    }

private:
    std::vector<int16_t> samples_;
};

// A stereo cosine of `hertz`, the right channel at half the left's amplitude.
std::vector<int16_t> Cosine(double hertz, int blocks, double amplitude = 20000) {
    std::vector<int16_t> samples(static_cast<size_t>(blocks) * kSamplesPerSector);
    for (size_t frame = 0; frame < samples.size() / 2; ++frame) {
        const double value =
            amplitude * std::cos(2 * std::numbers::pi * hertz * static_cast<double>(frame) / 44100);
        samples[2 * frame] = static_cast<int16_t>(std::lround(value));
        samples[2 * frame + 1] = static_cast<int16_t>(std::lround(value / 2));
    }
    return samples;
}

DiscToc Disc(std::vector<std::pair<int, bool>> tracks, int leadOut) {
    DiscToc toc;
    for (const auto& [start, preEmphasis] : tracks)
        toc.tracks.push_back(DiscTrack{start, true, preEmphasis});
    toc.leadOutLba = leadOut;
    return toc;
}

// Reads blocks [first, end) of the source, `chunk` blocks a read, as the playback engine does.
std::vector<int16_t> ReadAll(SectorSource& source, int first, int end, int chunk) {
    std::vector<int16_t> out(static_cast<size_t>(end - first) * kSamplesPerSector);
    for (int lba = first; lba < end; lba += chunk) {
        const int count = std::min(chunk, end - lba);
        EXPECT_EQ(source.read(lba, count,
                              out.data() + static_cast<size_t>(lba - first) * kSamplesPerSector,
                              {}),
                  SectorSource::Result::Ok);
    }
    return out;
}

double Rms(const std::vector<int16_t>& samples, size_t from, int channel) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from * 2 + static_cast<size_t>(channel); i < samples.size(); i += 2, ++n)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(n));
}

double AnalogueGainDb(double hertz) {
    const double w = 2 * std::numbers::pi * hertz;
    return 20 * std::log10(std::hypot(1, w * 15e-6) / std::hypot(1, w * 50e-6));
}

} // namespace

TEST(Deemphasis, FollowsTheAnalogueCurve) {
    struct Case {
        double hertz;
        double expectedDb; // the curve's value, as a check on the reference itself
        double tolerance;
    };
    const std::vector<Case> cases = {
        {1000, -0.37, 0.1},
        {5000, -4.53, 0.3},
        {10000, -7.60, 0.3},
        {16000, -9.04, 0.5},
    };
    constexpr int kBlocks = 150; // two seconds
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hertz);
        ASSERT_NEAR(AnalogueGainDb(c.hertz), c.expectedDb, 0.005);
        const std::vector<int16_t> in = Cosine(c.hertz, kBlocks, 10000);
        DeemphasizedSource source(std::make_shared<MemorySource>(in), Disc({{0, true}}, kBlocks));
        const std::vector<int16_t> out = ReadAll(source, 0, kBlocks, 16);
        const size_t settled = in.size() / 4; // past the start, in frames
        for (int channel = 0; channel < 2; ++channel) {
            const double gain =
                20 * std::log10(Rms(out, settled, channel) / Rms(in, settled, channel));
            EXPECT_NEAR(gain, AnalogueGainDb(c.hertz), c.tolerance) << "channel " << channel;
        }
    }
}

TEST(Deemphasis, TracksWithoutTheFlagPlayBitExact) {
    const std::vector<int16_t> in = Cosine(12000, 60);
    // No flagged track: the source itself, untouched.
    const auto plain = std::make_shared<MemorySource>(in);
    EXPECT_EQ(WithDeemphasis(plain, Disc({{0, false}, {20, false}}, 60)), plain);

    const auto mixed = WithDeemphasis(plain, Disc({{0, false}, {20, true}, {40, false}}, 60));
    ASSERT_NE(mixed, plain);
    const std::vector<int16_t> out = ReadAll(*mixed, 0, 60, 16);
    const auto block = [](int lba) { return static_cast<ptrdiff_t>(lba) * kSamplesPerSector; };
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + block(20), in.begin()));
    EXPECT_FALSE(
        std::equal(out.begin() + block(20), out.begin() + block(40), in.begin() + block(20)));
    EXPECT_TRUE(std::equal(out.begin() + block(40), out.end(), in.begin() + block(40)));
}

TEST(Deemphasis, HowTheDiscIsReadDoesNotChangeWhatIsHeard) {
    const std::vector<int16_t> in = Cosine(3000, 64);
    const DiscToc disc = Disc({{0, true}}, 64);
    DeemphasizedSource whole(std::make_shared<MemorySource>(in), disc);
    DeemphasizedSource bySector(std::make_shared<MemorySource>(in), disc);
    EXPECT_EQ(ReadAll(bySector, 0, 64, 1), ReadAll(whole, 0, 64, 64));

    // After a seek the filter starts as it does at the start of a play: nothing of where the
    // reading came from is heard.
    DeemphasizedSource seeking(std::make_shared<MemorySource>(in), disc);
    DeemphasizedSource fresh(std::make_shared<MemorySource>(in), disc);
    ReadAll(seeking, 0, 20, 16);
    EXPECT_EQ(ReadAll(seeking, 40, 64, 16), ReadAll(fresh, 40, 64, 16));
}

TEST(Deemphasis, NoClickWhereTheFlagChanges) {
    // 50 Hz puts the edges at different phases: a filter that went on from where it last
    // stopped, or started from silence, would jump by thousands there.
    const std::vector<int16_t> in = Cosine(50, 60);
    int largestStep = 0;
    for (size_t i = 2; i < in.size(); ++i)
        largestStep = std::max(largestStep, std::abs(in[i] - in[i - 2]));

    DeemphasizedSource source(std::make_shared<MemorySource>(in),
                              Disc({{0, true}, {16, false}, {33, true}, {50, false}}, 60));
    // Reads that do not line up with the edges.
    const std::vector<int16_t> out = ReadAll(source, 0, 60, 7);
    for (const int edge : {16, 33, 50}) {
        SCOPED_TRACE(edge);
        const size_t at = static_cast<size_t>(edge) * kSamplesPerSector;
        for (size_t i = at - 4; i < at + 4; ++i)
            EXPECT_LE(std::abs(out[i] - out[i - 2]), 3 * largestStep) << "sample " << i - at;
    }
}
