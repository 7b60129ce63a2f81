/*
 * Runs the preferences command against a shown player and scripts the modal dialog it opens. A
 * script is set up first, the command then opens the dialog, and the script toggles list items and
 * closes it. The tests then compare the state in memory, the recorded saves and the window and
 * hints themselves.
 */
#include "app/main_frame.h"
#include "core/command_ids.h"
#include "core/player_state.h"
#include "panel/player_panel.h"
#include "settings/options.h"
#include "support/modal_script.h"
#include "support/player_builder.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Toggles check list items and presses OK (or Escape) in the preferences dialog.
ModalScript Preferences(std::vector<int> toggled, bool ok) {
    // The arguments are captured by value because the script runs later, when the dialog is open
    // and this function has returned.
    return ModalScript([toggled, ok](QDialog& dialog) {
        ASSERT_NE(qobject_cast<TOptions*>(&dialog), nullptr);
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("Control100"));
        for (const int item : toggled) {
            list->setCurrentRow(item);
            // Space toggles the current row, so the row has to be selected first.
            QTest::keyClick(list, Qt::Key_Space);
        }
        if (ok)
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Control1")),
                              Qt::LeftButton);
        else
            QTest::keyClick(list, Qt::Key_Escape);
    });
}

// A shown player that has loaded its first-run settings (hints on, not on top); its saves
// are recorded.
struct PreferencesRig {
    PreferencesRig() : player(Options(saved)) { player.time.advance(1s); }

    static TestPlayerOptions Options(std::vector<TPlayerState>& saved) {
        TestPlayerOptions options;
        options.show = ShowCommand::Normal;
        // Stores a copy, so an earlier save keeps its values when the state changes later.
        options.saveSettings = [&saved](TPlayerState& state) { saved.push_back(state); };
        return options;
    }
    bool onTop() { return player.frame().windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
    TWakoraDlgClient& panel() { return player.panel(); }
    TPlayerState& state() { return player.state(); }

    // Must stay above player: members are built in this order, and the player's options hold a
    // reference to this vector.
    std::vector<TPlayerState> saved;
    TestPlayer player;
};

TEST(PreferencesCommand, EscapeStoresNothingYetTheCommandSavesAndAppliesWhatIsThere) {
    PreferencesRig rig;
    ASSERT_TRUE(rig.panel().Hints().Active());
    ASSERT_FALSE(rig.onTop());
    // Changed elsewhere and not applied yet.
    rig.state().AlwaysOnTop = 1;
    rig.state().FlyByHints = 0;
    {
        // The script has to be alive while the command runs, hence the inner scope around both.
        const ModalScript escape = Preferences({3, 7, 0}, false);
        rig.panel().Command(MenuId::Preferences);
    }
    EXPECT_EQ(rig.state().AlwaysOnTop, 1);
    EXPECT_EQ(rig.state().FlyByHints, 0);
    EXPECT_EQ(rig.state().Autoload, 1);
    ASSERT_EQ(rig.saved.size(), 1u);
    EXPECT_EQ(rig.saved[0].AlwaysOnTop, 1);
    EXPECT_EQ(rig.saved[0].AutoloadChanged, 0);
    EXPECT_TRUE(rig.onTop());
    EXPECT_FALSE(rig.panel().Hints().Active());
}

TEST(PreferencesCommand, AlwaysOnTopAndHintsTakeEffectAtOnceInBothDirections) {
    PreferencesRig rig;
    {
        const ModalScript check = Preferences({7, 3}, true);
        rig.panel().Command(MenuId::Preferences);
    }
    EXPECT_TRUE(rig.onTop());
    EXPECT_FALSE(rig.panel().Hints().Active());
    {
        // The same two rows again: toggling them a second time brings both settings back to where
        // they began.
        const ModalScript uncheck = Preferences({7, 3}, true);
        rig.panel().Command(MenuId::Preferences);
    }
    EXPECT_FALSE(rig.onTop());
    // Qt hides a window when its flags are changed, so it must have been shown again.
    EXPECT_TRUE(rig.player.frame().isVisible());
    EXPECT_TRUE(rig.panel().Hints().Active());
    ASSERT_EQ(rig.saved.size(), 2u);
    EXPECT_EQ(rig.saved[0].AlwaysOnTop, 1);
    EXPECT_EQ(rig.saved[1].AlwaysOnTop, 0);
}

} // namespace
