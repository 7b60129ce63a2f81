#include "cd/disc_identity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

DiscToc TocOf(const std::vector<int>& startLbas, int leadOutLba) {
    DiscToc toc;
    for (int lba : startLbas)
        toc.tracks.push_back(DiscTrack{lba, true});
    toc.leadOutLba = leadOutLba;
    return toc;
}

struct Case {
    std::string name;
    std::vector<int> startLbas;
    int leadOutLba;
    uint32_t identity;
};

} // namespace

TEST(DiscIdentity, SumsTrackStartsAndAddsTheLengthOfShortDiscs) {
    // 22 tracks given as absolute offsets (address + 150) of a published test table of contents.
    const std::vector<int> absolute22 = {
        150,    9700,   25887,  39297,  53795,  63735,  77517,  94877,  107270, 123552, 135522,
        148422, 161197, 174790, 192022, 205545, 218010, 228700, 239590, 255470, 266932, 288750};
    std::vector<int> lbas22;
    for (int offset : absolute22)
        lbas22.push_back(offset - kLeadInFrames);

    const std::vector<Case> cases = {
        // 00:02:00 = 2 << 8 = 512, then + frames 0 + length 20000.
        {"one track", {0}, 20000, 512 + 0 + 20000},
        // 512 + 03:22:00 (3 << 16 | 22 << 8), then + frames 0 + length 33333.
        {"two tracks", {0, 15000}, 33333, 512 + (3 << 16) + (22 << 8) + 33333},
        // 00:02:33 = 512 + 33, then + frames 33 + length (9000 - 33).
        {"track 1 not at 00:02:00", {33}, 9000, 545 + 33 + (9000 - 33)},
        // From three tracks on the lead-out takes no part.
        {"three tracks", {0, 4500, 9000}, 99999, 512 + (65536 + 512) + (131072 + 512)},
        {"22-track vector", lbas22, 303602 - kLeadInFrames, 0x2aa9dc1},
        // The minutes field of a far address overflows 32 bits: the sum wraps.
        {"wraps at 2^32", {1000, 2000000000}, 2000100000, 1062421020u},
        {"no tracks", {}, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiscIdentity(TocOf(c.startLbas, c.leadOutLba)), c.identity) << c.name;
}

TEST(DiscIdentity, DependsOnTheTocAloneNotOnTrackTypes) {
    DiscToc audio = TocOf({0, 12000, 30000}, 50000);
    DiscToc mixed = audio;
    mixed.tracks[0].audio = false;
    EXPECT_EQ(DiscIdentity(audio), DiscIdentity(mixed));
}
