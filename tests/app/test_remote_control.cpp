/*
 * Checks the menu that the frame's remote control offers while the player is minimised. Each test
 * starts from a normally shown window, minimises the frame and reads the menu back through
 * Entries(). The tests cover what the menu holds and when it exists, which items a button state
 * enables, and which drive request a chosen item produces. The menu pointer is null before
 * minimising and again after restoring, so it is dereferenced only in between.
 */
#include "app/main_frame.h"
#include "app/remote_control.h"
#include "buttons/button_state.h"
#include "cd/cd_control.h"
#include "core/command_ids.h"
#include "support/player_builder.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TestPlayerOptions Shown() {
    TestPlayerOptions options;
    options.show = ShowCommand::Normal;
    return options;
}

// Values copied out of a QAction, so a check never holds a pointer into a menu that restoring the
// window takes away.
struct Entry {
    int id; // 0: separator
    QString text;
    bool enabled;
};

std::vector<Entry> Entries(const QMenu& menu) {
    std::vector<Entry> entries;
    for (const QAction* action : menu.actions())
        entries.push_back({action->isSeparator() ? 0 : action->data().toInt(), action->text(),
                           action->isEnabled()});
    return entries;
}

TEST(RemoteControl, MinimisingAddsThePlayerItemsOnceAndRestoringRemovesThem) {
    TestPlayer player(Shown());
    TSDIDecFrame& frame = player.frame();
    ASSERT_EQ(frame.Remote().menu(), nullptr);

    // Order counts here: entries are compared by index, and the two separators, id 0 with empty
    // text, are part of the sequence.
    const std::vector<std::pair<int, QString>> expected = {
        {0, ""},
        {RemoteItem::Stop, "Stop"},
        {RemoteItem::Play, "Play"},
        {RemoteItem::Pause, "Pause"},
        {RemoteItem::Eject, "Eject"},
        {RemoteItem::NextTrack, "Next Track"},
        {RemoteItem::PreviousTrack, "Previous Track"},
        {RemoteItem::BeginningOfTrack, "Beginnning of Track"},
        {RemoteItem::Tracks, "Tracks"},
        {0, ""},
        {RemoteItem::SystemMixer, "System Mixer"},
        {RemoteItem::MainMenu, "Main Menu"},
    };
    // The second round shows that restoring the window leaves nothing behind that would stop the
    // items from being added again or double them.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        frame.showMinimized();
        ASSERT_TRUE(frame.isMinimized());
        // A second minimise notice adds nothing.
        frame.AddPlayerItems();
        ASSERT_NE(frame.Remote().menu(), nullptr);
        const std::vector<Entry> entries = Entries(*frame.Remote().menu());
        // Fatal on a mismatch, because the loop below indexes entries by the length of expected.
        ASSERT_EQ(entries.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(entries[i].id, expected[i].first) << i;
            EXPECT_EQ(entries[i].text, expected[i].second) << i;
        }
        frame.showNormal();
        EXPECT_EQ(frame.Remote().menu(), nullptr);
        EXPECT_FALSE(frame.Remote().trayShown());
    }
}

TEST(RemoteControl, ItemsFollowTheButtonEnableFlags) {
    TestPlayer player(Shown());
    TSDIDecFrame& frame = player.frame();
    struct Case {
        ButtonState state;
        std::vector<int> enabled;
    };
    const std::vector<int> always = {RemoteItem::SystemMixer, RemoteItem::MainMenu};
    const Case cases[] = {
        {ButtonState::NoDisc, {RemoteItem::Eject}},
        {ButtonState::Stopped,
         {RemoteItem::Play, RemoteItem::Eject, RemoteItem::NextTrack, RemoteItem::PreviousTrack,
          RemoteItem::BeginningOfTrack}},
        {ButtonState::Paused,
         {RemoteItem::Stop, RemoteItem::Pause, RemoteItem::Eject, RemoteItem::Tracks}},
    };
    frame.showMinimized();
    // One player goes through all three states, so items must also switch off: Play is enabled
    // under Stopped and has to be disabled again under Paused.
    for (const Case& c : cases) {
        SetButtonState(player.state(), c.state);
        frame.UpdatePlayerItems();
        for (const Entry& entry : Entries(*frame.Remote().menu())) {
            if (entry.id == 0)
                continue;
            const bool expected = std::count(c.enabled.begin(), c.enabled.end(), entry.id) ||
                                  std::count(always.begin(), always.end(), entry.id);
            EXPECT_EQ(entry.enabled, expected)
                << "state " << int(c.state) << ", item " << entry.text.toStdString();
        }
    }
}

// The player items run the panel's own commands; "Previous Track" is two presses of Skip
// Back, "Beginnning of Track" one. The items follow the new state at once.
TEST(RemoteControl, ItemsRunThePanelsCommands) {
    struct Case {
        int item;
        const char* request;
        bool playEnabledAfter;
    };
    // Each case begins ten seconds into track 3. Only the last request is compared, so
    // PreviousTrack expects the play of track 2 that its second press gives, and BeginningOfTrack
    // the restart of track 3.
    const Case cases[] = {
        {RemoteItem::BeginningOfTrack, "play 3 00:00 to 4 00", false},
        {RemoteItem::PreviousTrack, "play 2 00:00 to 3 00", false},
        {RemoteItem::NextTrack, "play 4 00:00 to 5 00", false},
        {RemoteItem::Stop, "stop", true},
        {RemoteItem::Pause, "pause", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        TestPlayer player(Shown());
        player.detectDisc();
        player.device().PlayTrack(3);
        SetButtonState(player.state(), ButtonState::Playing);
        player.time.advance(std::chrono::seconds(10));
        player.frame().showMinimized();
        // Emptied after the minimise, so that the last request in the log can only come from the
        // SysCommand() below.
        player.drive->clearRequestLog();

        player.frame().SysCommand(c.item);
        ASSERT_FALSE(player.drive->requestLog().empty());
        EXPECT_EQ(player.drive->requestLog().back(), c.request);
        for (const Entry& entry : Entries(*player.frame().Remote().menu())) {
            if (entry.id == RemoteItem::Play) {
                EXPECT_EQ(entry.enabled, c.playEnabledAfter);
            }
        }
    }
}

} // namespace
