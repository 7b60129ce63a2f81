/*
 * Checks which integers CDControl::ParsePlayList finds in arbitrary text, through one table of
 * strings and expected entries.
 */
#include "cd/cd_control.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

struct Case {
    std::string text;
    std::vector<int32_t> entries;
};

TEST(ParsePlayList, ReadsEveryNumberOfAnyText) {
    // A minus straight after a digit only separates, so "3-4" gives 3 and 4, while "--5" gives -5.
    // Numbers out of range clamp to the int32_t limits. The last text needs its length of 8, or it
    // would end at the zero byte.
    const std::vector<Case> cases = {
        {"0 1 2 3 4 5 6 7 8 9 10 11", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"3 0 3", {3, 0, 3}},
        {"0", {0}},
        {"-1 4", {-1, 4}},
        {"", {}},
        {"   ", {}},
        {"no numbers", {}},
        {"-", {}},
        {"1  2   3", {1, 2, 3}},
        {"  4  ", {4}},
        {"1,2;3\t4\r\n5", {1, 2, 3, 4, 5}},
        {"+7 007", {7, 7}},
        {"12abc7", {12, 7}},
        {"3-4", {3, 4}},
        {"--5", {-5}},
        {"99999999999 1", {kMax, 1}},
        {"-99999999999", {kMin}},
        {"2147483647 -2147483648", {kMax, kMin}},
        {std::string("1\0 2\xff\x80 3", 8), {1, 2, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDControl::ParsePlayList(c.text), c.entries) << "text: \"" << c.text << '"';
    }
}

} // namespace
