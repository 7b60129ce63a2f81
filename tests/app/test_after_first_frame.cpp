#include "app/after_first_frame.h"
#include "app/main_frame.h"
#include "cd/cd_control.h"
#include "panel/player_panel.h"
#include "support/player_builder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace std::chrono_literals;

namespace {

TestPlayerOptions Shown() {
    TestPlayerOptions options;
    options.show = ShowCommand::Normal;
    return options;
}

// Each job notes whether the panel had painted by then and whether the disc was taken in.
struct Jobs {
    std::vector<int> ran;
    bool paintedFirst = true;
    bool discTakenIn = false;

    void addTo(AfterFirstFrame& after, TestPlayer& player, bool& painted) {
        for (int job : {1, 2})
            after.add([this, job, &player, &painted] {
                ran.push_back(job);
                paintedFirst = paintedFirst && painted;
                discTakenIn = discTakenIn || player.device().IsAudio != 0;
            });
    }
};

TEST(AfterFirstFrame, RunsOnceTheFirstPaintHasBeenHandedOn) {
    TestPlayer player(Shown());
    bool painted = false;
    Jobs jobs;
    AfterFirstFrame after(player.time, player.panel(), true);
    // Connected after it, so this sees what it did inside the paint.
    bool ranInsideThePaint = false;
    QObject::connect(&player.panel(), &TWakoraDlgClient::FirstPainted, [&] {
        painted = true;
        ranInsideThePaint = !jobs.ran.empty();
    });
    jobs.addTo(after, player, painted);
    EXPECT_TRUE(jobs.ran.empty());

    for (int turn = 0; turn < 100 && jobs.ran.empty(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(painted);
    EXPECT_FALSE(ranInsideThePaint);
    EXPECT_EQ(jobs.ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(jobs.paintedFirst);
    EXPECT_TRUE(after.done());

    // Neither a later paint nor the time limit runs them again; a job added now runs at once.
    player.panel().repaint();
    QCoreApplication::processEvents();
    player.time.advance(AfterFirstFrame::kLatest);
    EXPECT_EQ(jobs.ran, (std::vector<int>{1, 2}));
    int late = 0;
    after.add([&] { ++late; });
    EXPECT_EQ(late, 1);
}

// A window that is not shown has no frame to wait for; a shown one that the window system
// never asks to paint still gets the jobs before the panel's first disc tick.
TEST(AfterFirstFrame, WithoutAPaintTheJobsStillRunBeforeTheFirstDiscTick) {
    struct Case {
        const char* name;
        bool shown;
        std::chrono::milliseconds runsAfter;
    };
    const Case cases[] = {
        // The next turn of the event loop: virtual time's finest tick.
        {"not shown", false, 1ms},
        {"shown, never painted", true, AfterFirstFrame::kLatest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlayer player; // hidden: nothing paints it
        bool painted = false;
        AfterFirstFrame after(player.time, player.panel(), c.shown);
        Jobs jobs;
        jobs.addTo(after, player, painted);
        player.time.advance(c.runsAfter - 1ms);
        EXPECT_TRUE(jobs.ran.empty());
        player.time.advance(1ms);
        EXPECT_EQ(jobs.ran, (std::vector<int>{1, 2}));
        EXPECT_FALSE(jobs.discTakenIn);
        player.time.advance(1s);
        EXPECT_TRUE(player.device().IsAudio) << "the disc tick came after them";
        EXPECT_EQ(jobs.ran.size(), 2u);
    }
}

} // namespace
