/*
 * Points SPINDLO_MIXER at a command line and checks what the prompter recorded: one warning per
 * attempt when the program cannot start, none when it can.
 */
#include "app/main_frame.h"
#include "core/command_ids.h"
#include "panel/player_panel.h"
#include "support/player_builder.h"

#include <gtest/gtest.h>

namespace {

class VolumeControl : public ::testing::Test {
protected:
    // The variable belongs to the whole process, so it is removed to keep later tests from
    // inheriting it.
    void TearDown() override { qunsetenv("SPINDLO_MIXER"); }
};

// Every way to the launcher shows the message once per failed attempt.
TEST_F(VolumeControl, AProgramThatCannotStartIsReportedEachTime) {
    qputenv("SPINDLO_MIXER", "/nonexistent/spindlo-mixer --show");
    TestPlayer player;
    // One attempt goes through the panel and one through the frame's command, hence two messages.
    player.panel().PrivateMessage(PrivateMessage::VolumeControl);
    player.frame().SysCommand(RemoteItem::SystemMixer);
    ASSERT_EQ(player.prompter.messages().size(), 2u);
    for (const auto& message : player.prompter.messages()) {
        EXPECT_EQ(message.text, "Unable to open volume control");
        EXPECT_EQ(message.caption, "ERROR");
        EXPECT_EQ(message.icon, PromptIcon::Warning);
    }
}

TEST_F(VolumeControl, AProgramThatStartsIsNotReported) {
    qputenv("SPINDLO_MIXER", "true --ignored");
    TestPlayer player;
    player.frame().LaunchVolumeControl();
    EXPECT_TRUE(player.prompter.messages().empty());
}

} // namespace
