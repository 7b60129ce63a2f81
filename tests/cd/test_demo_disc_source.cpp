#include "cd/demo_disc_source.h"
#include "cd/virtual_drive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<int16_t> Read(SectorSource& source, int lba, int count) {
    std::vector<int16_t> samples(static_cast<size_t>(count) * kSamplesPerSector);
    EXPECT_EQ(source.read(lba, count, samples.data(), {}), SectorSource::Result::Ok);
    return samples;
}

double Correlation(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    return ab / std::sqrt(aa * bb);
}

int Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (const int16_t s : samples)
        peak = std::max(peak, std::abs(int{s}));
    return peak;
}

} // namespace

TEST(DemoDiscSource, EveryTrackSoundsItsOwnAndFadesAtItsEdges) {
    const DiscToc disc = VirtualDrive::DemoDisc();
    DemoDiscSource source(disc);
    for (int i = 0; i < disc.trackCount(); ++i) {
        SCOPED_TRACE(i + 1);
        const int start = disc.tracks[i].startLba;
        const int end = i + 1 < disc.trackCount() ? disc.tracks[i + 1].startLba : disc.leadOutLba;
        const int middle = (start + end) / 2;
        const std::vector<int16_t> sound = Read(source, middle, 75);
        EXPECT_GT(Peak(sound), 2000) << "audible";
        EXPECT_LT(Peak(sound), 16384) << "and well below full scale";
        if (i + 1 < disc.trackCount()) {
            const int next = (end + (i + 2 < disc.trackCount() ? disc.tracks[i + 2].startLba
                                                               : disc.leadOutLba)) /
                             2;
            EXPECT_LT(std::abs(Correlation(sound, Read(source, next, 75))), 0.3)
                << "track " << i + 1 << " sounds like the next";
        }
        // From silence at the first frame and to silence at the last: no click.
        const std::vector<int16_t> first = Read(source, start, 1);
        const std::vector<int16_t> last = Read(source, end - 1, 1);
        EXPECT_LE(std::abs(int{first[0]}), 1);
        EXPECT_LE(std::abs(int{first[1]}), 1);
        EXPECT_LE(std::abs(int{last[kSamplesPerSector - 2]}), 1);
        EXPECT_LE(std::abs(int{last[kSamplesPerSector - 1]}), 1);
        EXPECT_LT(Peak(first), Peak(sound) / 10);
    }
}

TEST(DemoDiscSource, SamplesDependOnlyOnTheBlock) {
    DemoDiscSource source(VirtualDrive::DemoDisc());
    const std::vector<int16_t> whole = Read(source, 1000, 20);
    std::vector<int16_t> pieces;
    for (int lba = 1000; lba < 1020; lba += 5) {
        const std::vector<int16_t> piece = Read(source, lba, 5);
        pieces.insert(pieces.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(pieces, whole);
}

TEST(DemoDiscSource, DataTracksAndTheLeadOutAreSilent) {
    DiscToc disc;
    disc.tracks = {{0, false}, {750, true}};
    disc.leadOutLba = 1500;
    DemoDiscSource source(disc);
    EXPECT_EQ(Peak(Read(source, 300, 10)), 0);
    EXPECT_GT(Peak(Read(source, 1100, 10)), 0);
    EXPECT_EQ(Peak(Read(source, 1500, 2)), 0);
}
