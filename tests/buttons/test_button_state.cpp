/*
 * Pins down the plain functions behind the buttons: which enable flags a disc state sets, which
 * flag a button kind reads, and where and with which pictures its glyph is drawn. The flag tests
 * reach the fields through member pointers, so the ten flags of a state can be compared as one
 * string. The glyph tests hold GlyphOffset and GlyphTable against tables of expected values.
 */
#include "buttons/button_face.h"
#include "buttons/button_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using P = TPlayerState;

// The ten enable flags in one order: Stop Play Pause Eject SkipAhead SkipBack SeekAhead
// SeekBack Edit Tracks.
constexpr uint8_t P::*kFlags[] = {&P::StopEnabled,      &P::PlayEnabled,      &P::PauseEnabled,
                                  &P::EjectEnabled,     &P::SkipAheadEnabled, &P::SkipBackEnabled,
                                  &P::SeekAheadEnabled, &P::SeekBackEnabled,  &P::EditEnabled,
                                  &P::TracksEnabled};

// Character i stands for kFlags[i], and any nonzero flag counts as '1'. A state with only
// StopEnabled set gives "1000000000".
std::string Flags(const P& state) {
    std::string result;
    for (const auto flag : kFlags)
        result += state.*flag ? '1' : '0';
    return result;
}

TEST(SetButtonState, SetsTheFlagsOfEachStateAndLeavesTheRest) {
    // '-' leaves the flag as it was.
    const struct {
        ButtonState state;
        const char* flags;
    } cases[] = {
        {ButtonState::Stopped, "0101111111"}, {ButtonState::Playing, "101-1111-1"},
        {ButtonState::Paused, "101-0000-0"},  {ButtonState::DoorOpen, "000-000000"},
        {ButtonState::NoDisc, "0001000000"},
    };
    for (const auto& c : cases) {
        // Both starting values are needed: a '-' flag that was cleared would go unnoticed from 0,
        // and one that was set would go unnoticed from 1.
        for (const uint8_t before : {0, 1}) {
            P state;
            for (const auto flag : kFlags)
                state.*flag = before;
            SetButtonState(state, c.state);
            // For Playing, "101-1111-1" becomes "1010111101" when the flags started at 0 and
            // "1011111111" when they started at 1.
            std::string expected = c.flags;
            for (char& f : expected) {
                if (f == '-')
                    f = before ? '1' : '0';
            }
            // The unary plus promotes the uint8_t to int, so the message shows a number and not a
            // control character.
            EXPECT_EQ(Flags(state), expected) << static_cast<int>(c.state) << " from " << +before;
        }
    }
}

TEST(IsButtonEnabled, ReadsTheFlagOfTheKind) {
    // The kinds each flag gates; every other kind, odd ones included, has none.
    const struct {
        uint8_t P::*flag;
        std::vector<int> kinds;
    } cases[] = {
        {&P::StopEnabled, {0}},
        {&P::PlayEnabled, {2}},
        {&P::PauseEnabled, {4}},
        {&P::EjectEnabled, {6}},
        {&P::SkipBackEnabled, {8}},
        {&P::SeekBackEnabled, {10}},
        {&P::SeekAheadEnabled, {12}},
        {&P::SkipAheadEnabled, {14}},
        {&P::TracksEnabled, {16, 18, 20, 22, 24, 26, 28, 30, 32, 34}},
        {&P::EditEnabled, {42}},
    };
    for (const auto& c : cases) {
        // Only one flag is raised, so a kind that read a different flag would answer false here.
        // This relies on a fresh state having the other flags at 0.
        P state;
        state.*c.flag = 1;
        // The range runs past both ends of the listed kinds and takes in the odd values, so -1, 17
        // and 46 must all answer false.
        for (int kind = -2; kind <= 46; ++kind) {
            const bool gated = std::find(c.kinds.begin(), c.kinds.end(), kind) != c.kinds.end();
            EXPECT_EQ(IsButtonEnabled(state, kind), gated) << "kind " << kind;
        }
    }
}

TEST(GlyphOffset, PlacesEachKindsGlyphAndLiftsItTwoPixelsWhenPressed) {
    const struct {
        int kind;
        QPoint up;
    } cases[] = {
        {0, {15, 6}},  {2, {17, 5}},  {4, {16, 6}},  {6, {15, 5}},  {8, {15, 6}},  {10, {14, 6}},
        {12, {14, 6}}, {14, {15, 6}}, {16, {16, 5}}, {26, {16, 5}}, {34, {16, 5}}, {36, {7, 6}},
        {38, {10, 6}}, {40, {15, 6}}, {42, {0, 0}},  {44, {15, 6}}, {17, {15, 6}}, {-2, {15, 6}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GlyphOffset(c.kind, false), c.up) << c.kind;
        // Lifting means a smaller y: kind 42 goes from (0, 0) to (0, -2), which puts the top two
        // rows of its picture above the face.
        EXPECT_EQ(GlyphOffset(c.kind, true), c.up - QPoint(0, 2)) << c.kind;
    }
}

TEST(GlyphTable, PairsEachKindWithItsPictures) {
    const struct {
        int kind;
        int usable;
        int notUsable;
    } cases[] = {
        {0, 103, 104},  {2, 105, 106},  {4, 107, 108},  {6, 109, 110}, {8, 117, 118},
        {10, 115, 116}, {12, 113, 114}, {14, 111, 112}, {16, 16, 63},  {32, 24, 63},
        {34, 25, 63},   {36, 65, 65},   {38, 64, 67},   {40, 66, 66},  {42, 59, 60},
    };
    // Kinds 36 and 40 have one picture for both cases, and the number kinds listed here share 63
    // as their not-usable picture.
    for (const auto& c : cases) {
        EXPECT_EQ(GlyphTable(c.kind).usable, c.usable) << c.kind;
        EXPECT_EQ(GlyphTable(c.kind).notUsable, c.notUsable) << c.kind;
    }
}

} // namespace
