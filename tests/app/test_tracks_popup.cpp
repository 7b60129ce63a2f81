/*
 * Covers the tracks popup from its contents to the effect of a choice. BuildTracksPopup() gives a
 * menu of Help, Main Menu, a separator and then one item per track, with titles read from the
 * disc's record in the store; the tests copy it with Items(). TracksPopupCommand() takes an item's
 * id, and a track choice is judged by the drive's request log, the device's fields and the button
 * flags. The remaining tests cover a drive in use and the help calls made around closing.
 */
#include "app/main_frame.h"
#include "app/tracks_popup.h"
#include "buttons/button_state.h"
#include "catalogue/disc_record.h"
#include "catalogue/store_port.h"
#include "cd/cd_control.h"
#include "core/command_ids.h"
#include "core/player_state.h"
#include "panel/button_flags.h"
#include "panel/player_panel.h"
#include "support/player_builder.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Item {
    int id;
    QString text;
    bool checked;
};

// The position in the result is the position in the menu, and a separator gets id 0 whatever data
// it carries.
std::vector<Item> Items(QMenu& menu) {
    std::vector<Item> items;
    for (const QAction* action : menu.actions())
        items.push_back({action->isSeparator() ? 0 : action->data().toInt(), action->text(),
                         action->isChecked()});
    return items;
}

// The key is derived from what the device reports at the time of the call, so a test must have its
// disc in place first.
std::string RecordKey(TestPlayer& player) {
    return DiscRecord::KeyPath(player.device().GetInfo());
}

TEST(TracksPopup, ListsTheRecordsTitlesAndChecksTheCurrentTrack) {
    DiscToc disc = VirtualDrive::DemoDisc();
    disc.text = DiscText{}; // the record's default titles, not the disc's own
    TestPlayerOptions options;
    options.disc = std::move(disc);
    TestPlayer player(options);
    player.detectDisc();
    {
        // Titles are stored under zero-based names: "0" is track 1 and "2" is track 3. The block
        // ends the record's lifetime before the popup is built.
        auto record = player.store().createKey(RecordKey(player));
        ASSERT_TRUE(record);
        ASSERT_TRUE(WriteText(*record, "0", "Overture"));
        ASSERT_TRUE(WriteText(*record, "2", "Pas de deux"));
    }
    player.device().PlayTrack(3);
    ASSERT_EQ(player.device().GetCurrentTrack(), 3u);

    const auto popup = player.frame().BuildTracksPopup();
    const std::vector<Item> items = Items(*popup);
    const int tracks = player.device().GetNumTracks();
    ASSERT_GE(tracks, 3);
    // Three fixed entries precede the tracks, so track n is at index n + 2: the playing track 3 is
    // items[5] with id FirstTrack + 2.
    ASSERT_EQ(items.size(), std::size_t(3 + tracks));
    EXPECT_EQ(items[0].id, TracksPopupId::Help);
    EXPECT_EQ(items[0].text, "Help");
    EXPECT_EQ(items[1].id, TracksPopupId::MainMenu);
    EXPECT_EQ(items[1].text, "Main Menu");
    EXPECT_EQ(items[2].id, 0);
    for (int i = 0; i < tracks; ++i) {
        SCOPED_TRACE(i);
        const Item& item = items[3 + i];
        EXPECT_EQ(item.id, TracksPopupId::FirstTrack + i);
        const QString expected = i == 0   ? QStringLiteral("Overture")
                                 : i == 2 ? QStringLiteral("Pas de deux")
                                          : QStringLiteral("Track %1").arg(i + 1);
        EXPECT_EQ(item.text, expected);
        EXPECT_EQ(item.checked, i == 2);
    }
    EXPECT_FALSE(items[1].checked);
}

// Reading the titles never creates a record: the disc's first record must get its defaults.
TEST(TracksPopup, ADiscWithoutARecordGivesUntitledItemsAndNoRecord) {
    TestPlayer player;
    // Checked first, since the same check at the end would prove nothing about the popup if a
    // record had been there from the start.
    ASSERT_FALSE(player.store().openKey(RecordKey(player)));
    const auto popup = player.frame().BuildTracksPopup();
    const std::vector<Item> items = Items(*popup);
    ASSERT_EQ(items.size(), std::size_t(3 + player.device().GetNumTracks()));
    for (std::size_t i = 3; i < items.size(); ++i)
        EXPECT_TRUE(items[i].text.isEmpty());
    EXPECT_FALSE(player.store().openKey(RecordKey(player)));
}

// A choice plays the track from any state with a disc, and the buttons show that play: Stop
// then stops it, and a pause it replaced is over.
TEST(TracksPopup, AChoicePlaysTheTrackAndTheButtonsShowIt) {
    struct Case {
        const char* name;
        std::vector<int> before;
    };
    const Case cases[] = {
        {"stopped", {}},
        {"playing", {ControlId::Play}},
        {"paused", {ControlId::Play, ControlId::Pause}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlayer player;
        player.detectDisc();
        SetButtonState(player.state(), ButtonState::Stopped);
        // The earlier state is reached by panel commands, so the paused case goes through Play and
        // then Pause before the choice has to end that pause.
        for (const int id : c.before)
            player.panel().Command(id);
        const int tracks = player.device().GetNumTracks();
        // The choice below is FirstTrack + 4, the fifth track, and its request ends at track 6, so
        // the disc must have at least six.
        ASSERT_GE(tracks, 6);

        player.drive->clearRequestLog();
        player.frame().TracksPopupCommand(TracksPopupId::FirstTrack + 4);
        ASSERT_FALSE(player.drive->requestLog().empty());
        EXPECT_EQ(player.drive->requestLog().back(), "play 5 00:00 to 6 00");
        EXPECT_EQ(player.device().CurrentTrack, 5);
        EXPECT_EQ(player.device().Paused, 0);
        EXPECT_TRUE(ButtonsShow(player.state(), ButtonState::Playing));
        player.panel().Command(ControlId::Stop);
        EXPECT_EQ(player.drive->requestLog().back(), "stop");

        // A number past the disc's last track plays nothing.
        player.drive->clearRequestLog();
        player.frame().TracksPopupCommand(TracksPopupId::MainMenu + tracks + 1);
        EXPECT_TRUE(player.drive->requestLog().empty());
        // Neither the stop nor the refused choice moves the current track.
        EXPECT_EQ(player.device().CurrentTrack, 5);
    }
}

// With the drive held by another program the popup is built silently, as that state is
// everywhere else: "CD in use " on the display, no box.
TEST(TracksPopup, OpenedWhileAnotherProgramHoldsTheDriveSaysNothing) {
    TestPlayer player;
    // Closed first, so that the popup is built on a device that is not open while the fault is
    // set.
    player.device().CloseCD();
    player.drive->faults().deviceInUse = true;
    const auto popup = player.frame().BuildTracksPopup();
    EXPECT_FALSE(player.device().DeviceOpen);
    EXPECT_TRUE(player.prompter.messages().empty());
    EXPECT_FALSE(player.device().errorShown()) << "the run's one report is still to come";
}

// Help opened from the popup is closed with the program; without it nothing is sent.
TEST(TracksPopup, HelpFromThePopupQuitsWithTheProgram) {
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened);
        TestPlayer player;
        const QWidget* frame = &player.frame();
        if (opened)
            player.frame().TracksPopupCommand(TracksPopupId::Help);
        EXPECT_EQ(player.frame().HelpUsed, opened);
        // Runs in both rounds: the quit is expected only where Help was opened before, otherwise
        // the expected list stays empty.
        player.frame().CanClose();
        std::vector<RecordingHelp::Call> expected;
        if (opened)
            expected = {{RecordingHelp::Kind::Contents, frame}, {RecordingHelp::Kind::Quit, frame}};
        // Only calls whose caller is the frame are compared, and their order counts: Contents
        // before Quit.
        std::vector<RecordingHelp::Call> frameCalls;
        for (const RecordingHelp::Call& call : player.help.calls) {
            if (call.caller == frame)
                frameCalls.push_back(call);
        }
        EXPECT_EQ(frameCalls, expected);
    }
}

} // namespace
