#include "app/main_frame.h"
#include "cd/cd_control.h"
#include "support/player_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool Contains(const std::vector<std::string>& log, const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// Closing asks the CD device object first ("StopOnExit" stops and closes the drive), then
// saves the settings, read at start-up, with or without a disc; once, however often it is
// asked.
TEST(CloseQuery, DeviceFirstThenTheSettingsWithOrWithoutADisc) {
    struct Case {
        const char* name;
        bool discInTray;
        bool detected;
    };
    const Case cases[] = {
        {"audio disc detected", true, true},
        {"disc not yet taken in", true, false},
        {"empty tray", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int saves = 0;
        std::vector<std::string> driveLogAtSave;
        TestPlayer* self = nullptr;
        TestPlayerOptions options;
        if (!c.discInTray)
            options.disc = std::nullopt;
        options.saveSettings = [&](TPlayerState&) {
            ++saves;
            driveLogAtSave = self->drive->requestLog();
        };
        TestPlayer player(std::move(options));
        self = &player;
        if (c.detected)
            player.detectDisc();
        player.state().StopOnExit = 1;
        player.device().Play();
        player.drive->clearRequestLog();

        player.frame().show();
        EXPECT_TRUE(player.frame().close());
        EXPECT_TRUE(player.frame().CanClose()); // as the end of the event loop asks again

        EXPECT_EQ(saves, 1);
        if (c.discInTray) {
            EXPECT_TRUE(Contains(driveLogAtSave, "close")) << "the device was not asked first";
        }
        if (c.discInTray) {
            EXPECT_TRUE(Contains(player.drive->requestLog(), "close"));
        }
    }
}

// Without "StopOnExit" the disc plays on after the program has gone.
TEST(CloseQuery, WithoutStopOnExitTheDiscPlaysOn) {
    TestPlayer player;
    player.detectDisc();
    player.device().Play();
    player.drive->clearRequestLog();
    EXPECT_TRUE(player.frame().CanClose());
    EXPECT_FALSE(Contains(player.drive->requestLog(), "stop"));
    EXPECT_FALSE(Contains(player.drive->requestLog(), "close"));
    EXPECT_EQ(player.device().DeviceOpen, 1);
}

} // namespace
