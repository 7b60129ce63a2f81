#include "cd_control_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Strings = std::vector<std::string>;
using Order = std::vector<int32_t>;
// Play requests with the virtual second at which the drive received them.
using Timeline = std::vector<std::pair<int, std::string>>;

// Five tracks, 40 … 80 seconds long.
const std::vector<int> kFive = {40, 50, 60, 70, 80};
// Ten tracks, 30 … 75 seconds long.
const std::vector<int> kTen = {30, 35, 40, 45, 50, 55, 60, 65, 70, 75};

// Runs virtual time for `span` in whole seconds, noting when each play request was sent.
// `at` runs before each second's step, for commands given in the middle of a play.
Timeline PlayFor(CDControlRig& rig, std::chrono::seconds span,
                 const std::function<void(int)>& at = nullptr) {
    Timeline timeline;
    std::size_t seen = 0;
    const auto note = [&](int second) {
        const Strings plays = rig.plays();
        for (; seen < plays.size(); ++seen) {
            timeline.emplace_back(second, plays[seen]);
        }
    };
    for (int second = 0; second < span.count(); ++second) {
        if (at) {
            at(second);
        }
        note(second);
        rig.time.advance(1s);
    }
    note(static_cast<int>(span.count()));
    return timeline;
}

// A random source that hands out the given values in turn.
std::function<uint32_t()> Draws(std::vector<uint32_t> values, int* calls = nullptr) {
    return [values = std::move(values), next = std::size_t{0}, calls]() mutable {
        if (calls != nullptr) {
            ++*calls;
        }
        return next < values.size() ? values[next++] : 0u;
    };
}

} // namespace

TEST(PlaySequencing, AnOrderPlaysOneRangePerEntryAndEndsOrWrapsByTheModes) {
    struct Case {
        const char* name;
        std::vector<int> disc;
        Order order;
        uint8_t cont;
        uint8_t intro;
        int32_t startPos;
        std::chrono::seconds span;
        Timeline timeline;
        uint8_t ended;
        int32_t endPos;
        int endTrack;
    };
    const Case cases[] = {
        {"continuous play wraps after the last entry",
         kFive,
         {1, 2, 3},
         1,
         0,
         0,
         160s,
         {{0, "play 1 00:00 to 2 00"},
          {40, "play 2 00:00 to 3 00"},
          {90, "play 3 00:00 to 4 00"},
          {150, "play 1 00:00 to 2 00"}},
         0,
         0,
         1},
        {"without continuous play the order ends after its last entry",
         kFive,
         {1, 2, 3},
         0,
         0,
         0,
         400s,
         {{0, "play 1 00:00 to 2 00"}, {40, "play 2 00:00 to 3 00"}, {90, "play 3 00:00 to 4 00"}},
         1,
         0,
         1},
        {"Play at the last position plays it and ends",
         kFive,
         {1, 2, 3},
         0,
         0,
         2,
         400s,
         {{0, "play 3 00:00 to 4 00"}},
         1,
         0,
         1},
        {"the disc's last track plays to the end of the disc",
         {40, 50, 60},
         {3, 1},
         0,
         0,
         0,
         400s,
         {{0, "play 3 00:00 to end"}, {60, "play 1 00:00 to 2 00"}},
         1,
         0,
         3},
        {"introduction play takes the first seconds of each entry",
         kFive,
         {1, 2, 3},
         0,
         1,
         0,
         400s,
         {{0, "play 1 00:00 to 1 07"}, {7, "play 2 00:00 to 2 07"}, {14, "play 3 00:00 to 3 07"}},
         1,
         0,
         1},
        {"an introduction as long as its track or longer is the whole track",
         {40, 5, 60, 4},
         {1, 2, 3, 4},
         0,
         1,
         0,
         400s,
         {{0, "play 1 00:00 to 1 07"},
          {7, "play 2 00:00 to 3 00"},
          {12, "play 3 00:00 to 3 07"},
          {19, "play 4 00:00 to end"}},
         1,
         0,
         1},
        {"one entry repeats in continuous play",
         kFive,
         {2},
         1,
         0,
         0,
         120s,
         {{0, "play 2 00:00 to 3 00"}, {50, "play 2 00:00 to 3 00"}, {100, "play 2 00:00 to 3 00"}},
         0,
         0,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDControlRig rig(TestDisc(c.disc));
        CDControl& cd = rig.start(c.order);
        rig.state.ContPlay = c.cont;
        rig.state.IntroPlay = c.intro;
        rig.state.IntroLength = 7;
        cd.OrderPos = c.startPos;
        cd.Play();
        EXPECT_EQ(PlayFor(rig, c.span), c.timeline);
        EXPECT_EQ(rig.state.PlayEnded, c.ended);
        EXPECT_EQ(cd.OrderPos, c.endPos);
        EXPECT_EQ(cd.CurrentTrack, c.endTrack);
        EXPECT_EQ(cd.Playing, 1);
        EXPECT_EQ(cd.PlayOn, 1);
    }
}

TEST(PlaySequencing, ACommandThatInterruptsAPlayNeverCausesADoubleAdvance) {
    const auto stopThenPlay = [](CDControl& cd) {
        cd.Stop();
        cd.Play();
    };
    struct Case {
        const char* name;
        int32_t startPos;                        // of the order 1, 2, 3, without continuous play
        std::function<void(CDControl&)> command; // given 20 s into the first play
        Timeline timeline;
        uint8_t ended;
    };
    const Case cases[] = {
        {"Stop", 0, [](CDControl& cd) { cd.Stop(); }, {{0, "play 1 00:00 to 2 00"}}, 0},
        {"Play again",
         0,
         [](CDControl& cd) { cd.Play(); },
         {{0, "play 1 00:00 to 2 00"},
          {20, "play 1 00:00 to 2 00"},
          {60, "play 2 00:00 to 3 00"},
          {110, "play 3 00:00 to 4 00"}},
         1},
        {"Next",
         0,
         [](CDControl& cd) { cd.NextTrack(); },
         {{0, "play 1 00:00 to 2 00"}, {20, "play 2 00:00 to 3 00"}, {70, "play 3 00:00 to 4 00"}},
         1},
        {"Previous restarts the entry",
         0,
         [](CDControl& cd) { cd.PreviousTrack(); },
         {{0, "play 1 00:00 to 2 00"},
          {20, "play 1 00:00 to 2 00"},
          {60, "play 2 00:00 to 3 00"},
          {110, "play 3 00:00 to 4 00"}},
         1},
        {"a track button",
         0,
         [](CDControl& cd) { cd.PlayTrack(2); },
         {{0, "play 1 00:00 to 2 00"}, {20, "play 2 00:00 to 3 00"}, {70, "play 3 00:00 to 4 00"}},
         1},
        {"a seek inside the track",
         0,
         [](CDControl& cd) { cd.PlayRange(1, 2, 0, 30, 0); },
         {{0, "play 1 00:00 to 2 00"},
          {20, "play 1 00:30 to 2 00"},
          {30, "play 2 00:00 to 3 00"},
          {80, "play 3 00:00 to 4 00"}},
         1},
        // A resumed play goes on to its end and gives its notice there.
        {"Pause and resume",
         0,
         [](CDControl& cd) {
             cd.PauseResume();
             cd.PauseResume();
         },
         {{0, "play 1 00:00 to 2 00"}, {40, "play 2 00:00 to 3 00"}, {90, "play 3 00:00 to 4 00"}},
         1},
        // While the last entry plays, the next notice is due to end the order; a command
        // still plays what it asks for.
        {"Next during the last entry",
         2,
         [](CDControl& cd) { cd.NextTrack(); },
         {{0, "play 3 00:00 to 4 00"},
          {20, "play 1 00:00 to 2 00"},
          {60, "play 2 00:00 to 3 00"},
          {110, "play 3 00:00 to 4 00"}},
         1},
        {"Previous during the last entry",
         2,
         [](CDControl& cd) { cd.PreviousTrack(); },
         {{0, "play 3 00:00 to 4 00"}, {20, "play 3 00:00 to 4 00"}},
         1},
        {"Stop and Play during the last entry",
         2,
         stopThenPlay,
         {{0, "play 3 00:00 to 4 00"}, {20, "play 3 00:00 to 4 00"}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDControlRig rig(TestDisc(kFive));
        CDControl& cd = rig.start(Order{1, 2, 3});
        cd.OrderPos = c.startPos;
        cd.Play();
        const Timeline timeline = PlayFor(rig, 400s, [&](int second) {
            if (second == 20) {
                c.command(cd);
            }
        });
        EXPECT_EQ(timeline, c.timeline);
        EXPECT_EQ(rig.state.PlayEnded, c.ended);
    }
}

TEST(PlaySequencing, NoticesOtherThanASuccessfulEndOfThisDeviceAreIgnored) {
    CDControlRig rig(TestDisc(kFive));
    CDControl& cd = rig.start(Order{1, 2, 3});
    rig.state.ContPlay = 1;
    cd.Play();
    const uint32_t id = rig.state.DeviceId;
    const std::pair<PlayNotice, uint32_t> ignored[] = {
        {PlayNotice::Superseded, id},
        {PlayNotice::Aborted, id},
        {PlayNotice::Failure, id},
        {PlayNotice::Successful, id + 1},
    };
    for (const auto& [notice, device] : ignored) {
        cd.EvMciNotify(notice, device);
    }
    EXPECT_EQ(cd.OrderPos, 0);
    EXPECT_EQ(rig.plays().size(), 1u);
    cd.EvMciNotify(PlayNotice::Successful, id);
    EXPECT_EQ(cd.OrderPos, 1);
    EXPECT_EQ(rig.plays().back(), "play 2 00:00 to 3 00");
}

TEST(PlaySequencingRandom, PicksFollowTheDrawsButNeverRepeatEitherOfTheLastTwo) {
    struct Case {
        const char* name;
        int32_t n;
        std::vector<uint32_t> draws;
        std::vector<int32_t> picks;
    };
    const Case cases[] = {
        // 5 ≡ 0 and 6 ≡ 1 (mod 5): 0 is refused at first, being both remembered picks.
        {"five entries", 5, {5, 6, 11, 10, 7, 3, 12, 1}, {1, 2, 3, 1}},
        {"three entries", 3, {2, 2, 1, 1, 2, 0, 0, 2, 1}, {2, 1, 0, 2, 1}},
        {"two entries take every draw", 2, {1, 1, 0, 0}, {1, 1, 0, 0}},
        {"one entry", 1, {7, 9}, {0, 0}},
        {"no entries", 0, {}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDControlRig rig(TestDisc(kFive));
        CDControl& cd = rig.start();
        int calls = 0;
        cd.setRandomSource(Draws(c.draws, &calls));
        std::vector<int32_t> picks;
        for (std::size_t i = 0; i < c.picks.size(); ++i) {
            picks.push_back(cd.PickRandom(c.n));
        }
        EXPECT_EQ(picks, c.picks);
        EXPECT_EQ(calls, static_cast<int>(c.draws.size()));
    }
}

TEST(PlaySequencingRandom, ALongRunKeepsTheRulesForFiveAndCyclesForThree) {
    for (const int32_t n : {3, 5}) {
        SCOPED_TRACE(n);
        CDControlRig rig(TestDisc(kFive));
        CDControl& cd = rig.start();
        cd.setRandomSource([generator = std::mt19937(12345)]() mutable {
            return static_cast<uint32_t>(generator() >> 1);
        });
        std::vector<int32_t> picks;
        for (int i = 0; i < 300; ++i) {
            picks.push_back(cd.PickRandom(n));
        }
        EXPECT_NE(picks[0], 0);
        EXPECT_NE(picks[1], 0);
        for (std::size_t i = 2; i < picks.size(); ++i) {
            ASSERT_NE(picks[i], picks[i - 1]) << i;
            ASSERT_NE(picks[i], picks[i - 2]) << i;
        }
        if (n == 3) {
            for (std::size_t i = 3; i < picks.size(); ++i) {
                ASSERT_EQ(picks[i], picks[i - 3]) << i;
            }
        }
    }
}

// The device's own source is seeded at its first draw: it then draws every entry in turn,
// within the rules, and two devices do not draw the same sequence.
TEST(PlaySequencingRandom, TheOwnSourceIsSeededAtItsFirstDrawAndKeepsTheRules) {
    std::vector<std::vector<int32_t>> runs;
    for (int run = 0; run < 2; ++run) {
        CDControlRig rig(TestDisc(kFive));
        CDControl& cd = rig.start();
        std::vector<int32_t>& picks = runs.emplace_back();
        for (int i = 0; i < 200; ++i)
            picks.push_back(cd.PickRandom(5));
        for (std::size_t i = 2; i < picks.size(); ++i) {
            ASSERT_NE(picks[i], picks[i - 1]) << i;
            ASSERT_NE(picks[i], picks[i - 2]) << i;
        }
        for (int32_t entry = 0; entry < 5; ++entry)
            EXPECT_NE(std::find(picks.begin(), picks.end(), entry), picks.end()) << entry;
    }
    EXPECT_NE(runs[0], runs[1]);
}

TEST(PlaySequencingRandom, RandomPlayStartsAtTheCursorAndEndsAfterTheLastPosition) {
    CDControlRig rig(TestDisc(kFive));
    CDControl& cd = rig.start(Order{1, 2, 3, 4, 5});
    rig.state.RandPlay = 1;
    int calls = 0;
    cd.setRandomSource(Draws({2, 4}, &calls));
    cd.Play();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(PlayFor(rig, 400s), (Timeline{{0, "play 1 00:00 to 2 00"},
                                            {40, "play 3 00:00 to 4 00"},
                                            {100, "play 5 00:00 to end"}}));
    EXPECT_EQ(rig.state.PlayEnded, 1);
    EXPECT_EQ(cd.OrderPos, 0);
}

TEST(PlaySequencingSkip, NextFollowsTheOrderAndWrapsWhateverTheModes) {
    struct Case {
        int32_t pos;
        uint8_t random;
        int32_t posAfter;
        const char* request;
    };
    const Case cases[] = {
        {0, 0, 1, "play 2 00:00 to 3 00"},
        {2, 0, 0, "play 1 00:00 to 2 00"},
        {2, 1, 0, "play 1 00:00 to 2 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        CDControlRig rig(TestDisc(kFive));
        CDControl& cd = rig.start(Order{1, 2, 3});
        rig.state.RandPlay = c.random;
        cd.setRandomSource(Draws({}));
        cd.OrderPos = c.pos;
        cd.Play();
        cd.NextTrack();
        EXPECT_EQ(cd.OrderPos, c.posAfter);
        EXPECT_EQ(cd.CurrentTrack, cd.Order[static_cast<std::size_t>(c.posAfter)]);
        EXPECT_EQ(rig.plays().back(), c.request);
        EXPECT_EQ(rig.state.PlayEnded, 0);
    }
}

TEST(PlaySequencingSkip, PreviousStepsBackOnlyWithinThreeSecondsOfTheFirstPress) {
    struct Press {
        int second;
        int32_t pos;
        const char* request;
    };
    struct Case {
        const char* name;
        int32_t startPos;
        std::vector<Press> presses;
    };
    const Case cases[] = {
        {"from position 4",
         4,
         {{0, 4, "play 5 00:00 to end"},
          {1, 3, "play 4 00:00 to 5 00"},
          {2, 2, "play 3 00:00 to 4 00"},
          {3, 2, "play 3 00:00 to 4 00"}, // the window has closed: restart
          {4, 1, "play 2 00:00 to 3 00"}}},
        {"from position 0 to the last",
         0,
         {{0, 0, "play 1 00:00 to 2 00"}, {2, 4, "play 5 00:00 to end"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDControlRig rig(TestDisc(kFive));
        CDControl& cd = rig.start(Order{1, 2, 3, 4, 5});
        cd.OrderPos = c.startPos;
        cd.Play();
        int now = 0;
        for (const Press& press : c.presses) {
            rig.time.advance(std::chrono::seconds(press.second - now));
            now = press.second;
            SCOPED_TRACE(press.second);
            rig.virtualDrive.clearRequestLog();
            cd.PreviousTrack();
            EXPECT_EQ(cd.OrderPos, press.pos);
            EXPECT_EQ(rig.plays(), Strings{press.request});
        }
    }
}

TEST(PlaySequencingSkip, WhileNotPlayingNextAndPreviousOnlyOpenTheDevice) {
    CDControlRig rig(TestDisc(kFive));
    CDControl& cd = rig.start(Order{1, 2, 3});
    cd.CloseCD();
    cd.OrderPos = 1;

    cd.NextTrack();
    EXPECT_EQ(cd.DeviceOpen, 1);
    EXPECT_EQ(cd.OrderPos, 1);

    cd.CloseCD();
    cd.PreviousTrack();
    cd.PreviousTrack();
    EXPECT_EQ(cd.DeviceOpen, 1);
    EXPECT_EQ(cd.OrderPos, 1);
    EXPECT_EQ(cd.BackPresses, 2);
    EXPECT_EQ(cd.BackTimerIdle, 0);
    EXPECT_TRUE(rig.plays().empty());

    // The window closes three seconds after the first press.
    rig.time.advance(2999ms);
    EXPECT_EQ(cd.BackPresses, 2);
    rig.time.advance(1ms);
    EXPECT_EQ(cd.BackPresses, 0);
    EXPECT_EQ(cd.BackTimerIdle, 1);
}

TEST(PlaySequencingTrack, PlayTrackPlacesTheCursorAndTheOrderGoesOnFromThere) {
    struct Case {
        const char* name;
        uint8_t intro;
        int32_t track;
        int32_t pos;
        const char* request;
        std::chrono::seconds length; // of the chosen track
        const char* next;            // null: nothing follows
    };
    const Case cases[] = {
        {"a track in the order", 0, 3, 1, "play 3 00:00 to 4 00", 40s, "play 7 00:00 to 8 00"},
        {"before the first larger track", 0, 5, 1, "play 5 00:00 to 6 00", 50s,
         "play 7 00:00 to 8 00"},
        {"above every entry", 0, 9, 2, "play 9 00:00 to 10 00", 70s, "play 1 00:00 to 2 00"},
        {"below every entry", 0, 1, 0, "play 1 00:00 to 2 00", 30s, "play 3 00:00 to 4 00"},
        {"the disc's last track", 0, 10, 2, "play 10 00:00 to end", 75s, "play 1 00:00 to 2 00"},
        {"whole track in intro play", 1, 5, 1, "play 5 00:00 to 6 00", 50s, "play 7 00:00 to 7 07"},
        {"last track in intro play", 1, 10, 2, "play 10 00:00 to end", 75s, "play 1 00:00 to 1 07"},
        {"a track the disc lacks", 0, 12, 2, "play 12 00:00 to end", 400s, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDControlRig rig(TestDisc(kTen));
        CDControl& cd = rig.start(Order{1, 3, 7});
        rig.state.ContPlay = 1;
        rig.state.IntroPlay = c.intro;
        rig.state.IntroLength = 7;
        cd.PlayTrack(c.track);
        EXPECT_EQ(cd.OrderPos, c.pos);
        EXPECT_EQ(rig.plays(), Strings{c.request});
        EXPECT_EQ(cd.Playing, 1);
        EXPECT_EQ(cd.CurrentTrack, cd.GetCurrentTrack());
        EXPECT_TRUE(rig.prompter.messages().empty());
        rig.time.advance(c.length);
        const Strings expected = c.next ? Strings{c.request, c.next} : Strings{c.request};
        EXPECT_EQ(rig.plays(), expected);
    }
}

// A chosen track starts the order afresh from its entry, whatever the order had done before.
TEST(PlaySequencingTrack, AChosenTrackStartsTheOrderAfreshFromItsEntry) {
    struct Case {
        const char* name;
        bool playLastFirst; // Play at the last entry before the choice
        int32_t track;
        const char* chosen;
        Strings after; // what plays once the chosen track has ended
    };
    const Strings rest = {"play 3 00:00 to 4 00", "play 4 00:00 to 5 00", "play 5 00:00 to end"};
    const Case cases[] = {
        {"after Play at the last entry", true, 2, "play 2 00:00 to 3 00", rest},
        {"from the start", false, 2, "play 2 00:00 to 3 00", rest},
        {"the last entry ends the order", true, 5, "play 5 00:00 to end", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDControlRig rig(TestDisc(kFive));
        CDControl& cd = rig.start(Order{1, 2, 3, 4, 5});
        rig.state.ContPlay = 0;
        if (c.playLastFirst) {
            cd.SetOrderEnd(1);
            cd.Play();
            rig.time.advance(10s);
        }
        rig.virtualDrive.clearRequestLog();
        cd.PlayTrack(c.track);
        rig.time.advance(600s);
        Strings after = rig.plays();
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after.front(), c.chosen);
        after.erase(after.begin());
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(rig.state.PlayEnded, 1);
    }
}

// A play the drive gives up on stops the order at its entry and is said once, in words.
TEST(PlaySequencing, AFailedPlayIsReportedOnceAndStopsTheOrder) {
    CDControlRig rig(TestDisc(kFive));
    CDControl& cd = rig.start(Order{1, 2, 3, 4, 5});
    cd.OrderPos = 2;
    cd.Play();
    cd.EvMciNotify(PlayNotice::Failure, rig.state.DeviceId);
    EXPECT_EQ(cd.Playing, 0);
    EXPECT_EQ(rig.state.PlayEnded, 1) << "the panel shows the Stopped buttons";
    EXPECT_EQ(cd.OrderPos, 2);
    const auto& shown = rig.prompter.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "PlayRange()");
    EXPECT_TRUE(shown[0].text.startsWith("Track 3 could not be played"))
        << shown[0].text.toStdString();

    // Play tries the entry again; a second failure is not shown again.
    cd.Play();
    EXPECT_EQ(rig.plays().back(), "play 3 00:00 to 4 00");
    EXPECT_EQ(rig.state.PlayEnded, 0);
    cd.EvMciNotify(PlayNotice::Failure, rig.state.DeviceId);
    EXPECT_EQ(shown.size(), 1u);
    // Another device's failure is none of this one's.
    cd.Play();
    cd.EvMciNotify(PlayNotice::Failure, rig.state.DeviceId + 1);
    EXPECT_EQ(cd.Playing, 1);
}

TEST(PlaySequencingOrder, AReloadKeepsTheCursorInsideTheNewOrder) {
    struct Case {
        int32_t pos;
        Order order;
        Order loaded;
        int32_t posAfter;
    };
    const Case cases[] = {
        {4, {2, 1}, {2, 1}, 1},
        {1, {4, 2, 1, 3}, {4, 2, 1, 3}, 1},
        {3, {}, {1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        CDControlRig rig(TestDisc(kFive));
        CDControl& cd = rig.start(Order{1, 2, 3, 4, 5});
        cd.OrderPos = c.pos;
        rig.loader.order = c.order;
        cd.LoadDiscRecord();
        EXPECT_EQ(cd.Order, c.loaded);
        EXPECT_EQ(cd.OrderCount, static_cast<int32_t>(c.loaded.size()));
        EXPECT_EQ(cd.OrderPos, c.posAfter);
    }

    // Previous and a random step index the order at the cursor before anything else moves it.
    CDControlRig rig(TestDisc(kFive));
    CDControl& cd = rig.start(Order{1, 2, 3, 4, 5});
    rig.state.RandPlay = 1;
    cd.OrderPos = 4;
    cd.Play();
    rig.loader.order = {3, 2};
    cd.LoadDiscRecord();
    cd.PreviousTrack();
    EXPECT_EQ(rig.plays().back(), "play 2 00:00 to 3 00");
}

TEST(PlaySequencingOrder, TheCursorGoesToEitherEndOnRequest) {
    CDControlRig rig(TestDisc(kFive));
    CDControl& cd = rig.start(Order{1, 2, 3, 4});
    const std::pair<int, int32_t> cases[] = {{1, 3}, {7, 3}, {0, 0}, {-1, 0}};
    cd.OrderPos = 2;
    for (const auto& [which, pos] : cases) {
        cd.SetOrderEnd(which);
        EXPECT_EQ(cd.OrderPos, pos) << which;
    }
}
