#include "app/main_frame.h"
#include "app/silent_start.h"
#include "support/player_builder.h"

#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// A player without sound goes on playing: it says so in its title and as a notification,
// and never with a box that could hide behind the window or over another message.
TEST(SilentStart, TellsWithoutABox) {
    TestPlayer player;
    player.frame().show();
    const QString why = "The sound device \"default\" cannot be opened: No such file.";
    TellPlayingWithoutSound(player.frame(), &player.notifier, why);
    QApplication::processEvents();

    EXPECT_EQ(player.frame().windowTitle(), "Spindlo (no sound)");
    ASSERT_EQ(player.notifier.notices.size(), 1u);
    EXPECT_EQ(player.notifier.notices[0].body, why);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QMessageBox*>(widget), nullptr);

    // Without a notification port the title alone tells.
    TestPlayer quiet;
    TellPlayingWithoutSound(quiet.frame(), nullptr, why);
    EXPECT_EQ(quiet.frame().windowTitle(), "Spindlo (no sound)");
}

} // namespace
