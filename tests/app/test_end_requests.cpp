#include "app/end_requests.h"
#include "app/main_frame.h"
#include "core/command_ids.h"
#include "panel/player_panel.h"
#include "support/player_builder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// SIGTERM, SIGINT and SIGHUP end the player through the close query, as Exit does, so a mode
// toggled just before is saved; each reaches the event loop, not the handler's moment.
TEST(EndRequests, ASignalClosesThroughTheCloseQuery) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        std::vector<uint8_t> savedRandom;
        TestPlayerOptions options;
        options.saveSettings = [&](TPlayerState& state) { savedRandom.push_back(state.RandPlay); };
        TestPlayer player(std::move(options));
        player.detectDisc();
        player.frame().show();
        player.state().RandPlay = 1;

        EndRequests ends;
        ASSERT_TRUE(ends.listening());
        QObject::connect(&ends, &EndRequests::endRequested, &player.frame(),
                         [&] { player.frame().Panel().Command(ControlId::Power); });
        ASSERT_EQ(raise(number), 0);
        EXPECT_TRUE(savedRandom.empty()) << "saved inside the signal handler";

        const QDeadlineTimer deadline(20000);
        while (savedRandom.empty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        EXPECT_EQ(savedRandom, std::vector<uint8_t>{1});
        EXPECT_FALSE(player.frame().isVisible());
    }
}

} // namespace
