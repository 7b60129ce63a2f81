/*
 * Checks RecoverSector against a scripted drive: each test passes a ladder of steps, a callback
 * that plays the drive's part, a callback that asks whether to give up, and an output buffer. The
 * read callback counts its calls, so the tests can tell how far the ladder was climbed as well as
 * which data ended up in the buffer.
 */
#include "cd/sector_source.h"
#include "platform/cdio/sector_recovery.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

namespace {

// Each script in the cases has one entry per step here; the read callback indexes both by its call
// count, so a longer ladder needs longer scripts.
constexpr std::array<RecoveryStep, 2> kLadder = {{{3, false}, {20, true}}};

// What one step of the ladder gives: no data, or data filled with `value`, with or without
// trouble on the way.
struct Step {
    std::optional<int16_t> value;
    bool troubled = false;
};

} // namespace

TEST(SectorRecovery, AReadWithTroubleKeepsItsDataAndOnlyNothingIsSilence) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        SectorOutcome outcome;
        int16_t heard; // every sample of the sector afterwards (it starts as 0)
        size_t tried;
    };
    const std::vector<Case> cases = {
        {"a clean first read", {{7}, {9}}, SectorOutcome::Exact, 7, 1},
        {"a clean second read", {{7, true}, {9}}, SectorOutcome::Exact, 9, 2},
        {"trouble on every step keeps the last data",
         {{7, true}, {9, true}},
         SectorOutcome::BestEffort,
         9,
         2},
        {"a last step without data keeps the earlier guess",
         {{7, true}, {}},
         SectorOutcome::BestEffort,
         7,
         2},
        {"nothing read", {{}, {}}, SectorOutcome::Nothing, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int16_t> out(kSamplesPerSector, 0);
        // Lives outside the callback because the returned pointer leads into it and is read after
        // the callback has returned.
        std::vector<int16_t> data;
        size_t tried = 0;
        const SectorOutcome outcome = RecoverSector(
            kLadder,
            [&](const RecoveryStep& step, bool& troubled) -> const int16_t* {
                EXPECT_EQ(step.retries, kLadder[tried].retries);
                const Step& s = c.steps[tried++];
                troubled = s.troubled;
                if (!s.value)
                    return nullptr;
                data.assign(kSamplesPerSector, *s.value);
                return data.data();
            },
            [] { return false; }, out.data());
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(tried, c.tried);
        EXPECT_EQ(out, std::vector<int16_t>(kSamplesPerSector, c.heard));
    }
}

TEST(SectorRecovery, AGivenUpReadStopsBeforeTheNextStep) {
    std::vector<int16_t> out(kSamplesPerSector, 0);
    std::vector<int16_t> data(kSamplesPerSector, 5);
    int tried = 0;
    bool stop = false;
    const SectorOutcome outcome = RecoverSector(
        kLadder,
        [&](const RecoveryStep&, bool& troubled) -> const int16_t* {
            ++tried;
            troubled = true;
            // Raised only inside the read, so the first step runs and its data still counts though
            // the read was given up.
            stop = true;
            return data.data();
        },
        [&] { return stop; }, out.data());
    EXPECT_EQ(tried, 1);
    EXPECT_EQ(outcome, SectorOutcome::BestEffort);
    EXPECT_EQ(out, data);
}
