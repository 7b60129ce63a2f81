/*
 * Checks the panel's command menu and its right-click popups by reading back what a MenuRig
 * recorded. A test builds a rig, sends the panel a command, a private message or a mouse press,
 * and then reads rig.popups, which grows in order of opening unless the test clears it. Describe,
 * Greyed and Checked reduce a recorded popup to a string or a set of ids that can be compared
 * whole. Setting rig.choose before a menu opens makes the rig pick that item, so the test can go
 * on to check the command behind it.
 */
#include "core/command_ids.h"
#include "menu_rig.h"

#include <QCursor>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// Renders a popup as one line per item, so that order, nesting, ids and texts are compared in a
// single string. The empty text is tested first, so such an item prints "-" whatever its id; an id
// of 0 with a text prints "> text". A depth of 1 indents by two spaces. Ampersands and trailing
// blanks are kept and therefore count in the comparison.
std::string Describe(const std::vector<ShownItem>& items) {
    std::string out;
    for (const ShownItem& item : items) {
        out += std::string(size_t(item.depth) * 2, ' ');
        if (item.text.isEmpty())
            out += "-";
        else if (item.id == 0)
            out += "> " + item.text.toStdString();
        else
            out += std::to_string(item.id) + " " + item.text.toStdString();
        out += "\n";
    }
    return out;
}

// Items with id 0, such as submenu headings, are left out, so the set holds only ids that can be
// compared with MenuId values.
std::set<int> Greyed(const ShownPopup& popup) {
    std::set<int> ids;
    for (const ShownItem& item : popup.items) {
        if (item.id != 0 && !item.enabled)
            ids.insert(item.id);
    }
    return ids;
}

// Unlike Greyed this does not filter id 0: a check mark on an item without an id would put 0 in
// the set and fail the comparison.
std::set<int> Checked(const ShownPopup& popup) {
    std::set<int> ids;
    for (const ShownItem& item : popup.items) {
        if (item.checked)
            ids.insert(item.id);
    }
    return ids;
}

TEST(CommandMenu, IsMenu400WithItsSubmenusTextsAndSeparators) {
    MenuRig rig;
    rig.panel().Command(ControlId::Menu);
    ASSERT_EQ(rig.popups.size(), 1u);
    // The whole menu is compared at once, so a moved, added or renamed item fails here. The two
    // separators in a row before Exit and the blanks after texts such as "&Play " belong to the
    // expected result.
    EXPECT_EQ(Describe(rig.popups[0].items), "62704 &Help      F1\n"
                                             "62705 &About\n"
                                             "-\n"
                                             "9070 &Font\n"
                                             "62720 Se&tup Alarm\n"
                                             "62721 A&larm On\n"
                                             "-\n"
                                             "62707 Pre&ferences\n"
                                             "> &Options\n"
                                             "  51683 S&witch\n"
                                             "  51682 &Display Track Times\n"
                                             "  62709 &Continuous Play\n"
                                             "  62710 &Intro Play\n"
                                             "  62708 Ra&ndom Order\n"
                                             "-\n"
                                             "> Play&back\n"
                                             "  62711 &Play \n"
                                             "  62712 &Stop \n"
                                             "  62713 Pa&use \n"
                                             "  62714 &Eject \n"
                                             "  62715 &Next Track \n"
                                             "  62716 Pre&vious Track \n"
                                             "  62717 &Beginning of Track\n"
                                             "62718 &Minimize\n"
                                             "62719 E&dit Playlist\n"
                                             "-\n"
                                             "51684 &System Mixer\n"
                                             "-\n"
                                             "-\n"
                                             "62722 E&xit               Alt+F4\n");
}

// Items expected to be greyed as a group both with the door open and with the device closed; in
// the stopped, playing and paused cases none of them is greyed.
const std::set<int> kOptionsAndDialogs = {
    MenuId::Switch,      MenuId::DisplayTrackTimes, MenuId::ContinuousPlay, MenuId::IntroPlay,
    MenuId::RandomOrder, MenuId::Preferences,       MenuId::SetupAlarm,     MenuId::AlarmOn,
};

// Takes the first set by value, so the shared constant passed in is copied and stays unchanged
// between cases.
std::set<int> Join(std::set<int> a, const std::set<int>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

TEST(CommandMenu, GreyingFollowsThePlayerStateOfTheMoment) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the rig as their argument.
        void (*reach)(MenuRig&);
        std::set<int> greyed;
    };
    // The sets are complete: an item greyed beyond them fails as surely as one missing. With the
    // device closed, Stop and Pause are greyed because the player is still in its stopped state,
    // while Play and the track items stay usable, unlike in the door-open case.
    const Case cases[] = {
        {"stopped", [](MenuRig&) {}, {MenuId::Stop, MenuId::Pause}},
        {"playing", [](MenuRig& r) { r.panel().Command(ControlId::Play); }, {MenuId::Play}},
        {"paused",
         [](MenuRig& r) {
             r.panel().Command(ControlId::Play);
             r.panel().Command(ControlId::Pause);
         },
         {MenuId::Play, MenuId::NextTrack, MenuId::PreviousTrack, MenuId::BeginningOfTrack}},
        // Eject stays usable while the device is open.
        {"door open", [](MenuRig& r) { r.panel().Command(ControlId::Eject); },
         Join(kOptionsAndDialogs,
              {MenuId::Stop, MenuId::Play, MenuId::Pause, MenuId::NextTrack, MenuId::PreviousTrack,
               MenuId::BeginningOfTrack, MenuId::EditPlaylist})},
        // Closed (as an armed alarm closes it): its flag alone does not make Eject usable.
        {"device closed", [](MenuRig& r) { r.device().DeviceOpen = 0; },
         Join(kOptionsAndDialogs,
              {MenuId::Stop, MenuId::Pause, MenuId::Eject, MenuId::EditPlaylist})},
    };
    for (const Case& c : cases) {
        // A new rig per case keeps the state reached by one case out of the next and makes
        // popups[0] the popup of this case.
        MenuRig rig;
        c.reach(rig);
        rig.panel().Command(ControlId::Menu);
        ASSERT_EQ(rig.popups.size(), 1u) << c.name;
        EXPECT_EQ(Greyed(rig.popups[0]), c.greyed) << c.name;
    }
}

// Opens the menu twice with opposite values in all six mode fields, so a mark that never changes
// fails one of the two comparisons.
TEST(CommandMenu, CheckMarksShowTheModes) {
    MenuRig rig;
    TPlayerState& s = rig.state();
    s.ContPlay = 1;
    s.IntroPlay = 0;
    s.RandPlay = 1;
    s.Display = 0;
    s.Switch = 1;
    s.AlarmOn = 0;
    rig.panel().Command(ControlId::Menu);
    s.ContPlay = 0;
    s.IntroPlay = 1;
    s.RandPlay = 0;
    s.Display = 1;
    s.Switch = 0;
    s.AlarmOn = 1;
    rig.panel().Command(ControlId::Menu);

    // Both popups are examined only after the second opening, so the first record must have kept
    // its own marks although the state has changed since.
    ASSERT_EQ(rig.popups.size(), 2u);
    EXPECT_EQ(Checked(rig.popups[0]),
              (std::set<int>{MenuId::ContinuousPlay, MenuId::RandomOrder, MenuId::Switch}));
    EXPECT_EQ(Checked(rig.popups[1]),
              (std::set<int>{MenuId::IntroPlay, MenuId::DisplayTrackTimes, MenuId::AlarmOn}));
    // Only the six mode items carry a check mark at all.
    std::set<int> checkable;
    // An unchecked item can still be checkable, so this looks at the property itself and not at
    // the marks compared above.
    for (const ShownItem& item : rig.popups[1].items) {
        if (item.checkable)
            checkable.insert(item.id);
    }
    EXPECT_EQ(checkable,
              (std::set<int>{MenuId::ContinuousPlay, MenuId::IntroPlay, MenuId::RandomOrder,
                             MenuId::DisplayTrackTimes, MenuId::Switch, MenuId::AlarmOn}));
}

TEST(CommandMenu, EachOpeningIsAFreshMenuWithTheGreyingOfItsMoment) {
    MenuRig rig;
    rig.panel().Command(ControlId::Menu);
    rig.panel().Command(ControlId::Play);
    rig.panel().Command(ControlId::Menu);
    rig.panel().Command(ControlId::Eject);
    rig.panel().Command(ControlId::Menu);

    ASSERT_EQ(rig.popups.size(), 3u);
    EXPECT_EQ(Greyed(rig.popups[0]), (std::set<int>{MenuId::Stop, MenuId::Pause}));
    EXPECT_EQ(Greyed(rig.popups[1]), (std::set<int>{MenuId::Play}));
    // Only two items are looked up here; the full greyed set for an open door is compared in the
    // greying test above.
    EXPECT_TRUE(Greyed(rig.popups[2]).count(MenuId::Preferences));
    EXPECT_FALSE(Greyed(rig.popups[2]).count(MenuId::Eject));
    // Each popup was destroyed once the choice was made.
    for (const ShownPopup& popup : rig.popups)
        EXPECT_FALSE(popup.menu);
}

TEST(CommandMenu, OpensAtTheMenuButtonsLowerRightCornerOrAtThePointer) {
    MenuRig rig;
    const TDrawButton* button = rig.panel().Buttons().MenuButton;
    // The command from the button places the menu at the button, whereas the private message below
    // places it at the pointer.
    rig.panel().Command(ControlId::Menu);
    QCursor::setPos(rig.panel().mapToGlobal(QPoint(200, 30)));
    // The position is read back instead of reusing the point that was set, so the expectation is
    // where the pointer really is.
    const QPoint pointer = QCursor::pos();
    rig.panel().PrivateMessage(PrivateMessage::CommandMenu);

    ASSERT_EQ(rig.popups.size(), 2u);
    // Width and height give the point just past the button's last pixel, which is one further each
    // way than rect().bottomRight().
    EXPECT_EQ(rig.popups[0].at, button->mapToGlobal(QPoint(button->width(), button->height())));
    EXPECT_EQ(rig.popups[1].at, pointer);
}

TEST(CommandMenu, TheChoiceRunsThroughThePanelsCommands) {
    MenuRig rig;
    rig.choose = MenuId::Play;
    rig.panel().Command(ControlId::Menu);
    EXPECT_TRUE(rig.device().Playing);
    EXPECT_EQ(rig.state().PlayEnabled, 0);

    rig.choose = MenuId::ContinuousPlay;
    // The value is remembered first, so the test needs to know only that the mode flipped and not
    // what it starts as.
    const uint8_t continuous = rig.state().ContPlay;
    rig.panel().Command(ControlId::Menu);
    EXPECT_NE(rig.state().ContPlay, continuous);

    // About is the application's; a dismissed menu runs nothing.
    rig.choose = MenuId::About;
    // The menu opens twice but About arrives once: a choice serves for one opening, and the next
    // one is dismissed. With the two openings above that makes four popups.
    rig.panel().Command(ControlId::Menu);
    rig.panel().Command(ControlId::Menu);
    EXPECT_EQ(rig.unhandled, (std::vector<int>{MenuId::About}));
    EXPECT_EQ(rig.popups.size(), 4u);
}

// The areas of the display by which the right mouse button decides, as centre points.
struct Spot {
    const char* name;
    // A pointer to the layout's getter, because the rectangle can be asked for only once a panel
    // exists. It is called as (panel.Layout().*area)().
    const QRect& (DisplayLayout::*area)() const;
};
constexpr Spot kHelpSpots[] = {
    {"continuous", &DisplayLayout::ContinuousRect}, {"intro", &DisplayLayout::IntroRect},
    {"random", &DisplayLayout::RandomRect},         {"progress", &DisplayLayout::ProgressRect},
    {"volume", &DisplayLayout::VolumeRect},
};

// The point is in the panel's own coordinates, the same ones that RightClickPoint reports.
void RightClick(MenuRig& rig, QPoint point) {
    QTest::mousePress(&rig.panel(), Qt::RightButton, {}, point);
    QTest::mouseRelease(&rig.panel(), Qt::RightButton, {}, point);
}

TEST(RightClick, HelpRegionsOfferWhatsThisAndTheRestTheTracksPopup) {
    MenuRig rig;
    TWakoraDlgClient& panel = rig.panel();
    for (const Spot& spot : kHelpSpots) {
        const QRect area = (panel.Layout().*spot.area)();
        // Clicking the centre of an empty rectangle would test some other place, so the area must
        // exist first.
        ASSERT_FALSE(area.isEmpty()) << spot.name;
        // Cleared per spot, so the size of 1 and popups[0] refer to this click alone.
        rig.popups.clear();
        RightClick(rig, area.center());
        ASSERT_EQ(rig.popups.size(), 1u) << spot.name;
        EXPECT_EQ(Describe(rig.popups[0].items), "3009 What's this?\n") << spot.name;
        // The popup opens in screen coordinates, while the remembered point stays in panel
        // coordinates.
        EXPECT_EQ(rig.popups[0].at, panel.mapToGlobal(area.center())) << spot.name;
        EXPECT_EQ(panel.RightClickPoint(), area.center()) << spot.name;
    }
    EXPECT_EQ(rig.tracksPopups, 0);

    rig.popups.clear();
    // Two of these points lie one pixel outside the progress bar, left of its first column and
    // below its last row. QRect's bottomRight is still inside, so adding 1 gives the first row
    // beyond it.
    const QPoint elsewhere[] = {
        panel.Layout().DisplayToggleRect().center(),
        panel.Layout().ProgressRect().topLeft() - QPoint(1, 0),
        panel.Layout().ProgressRect().bottomRight() + QPoint(0, 1),
        QPoint(panel.width() / 2, panel.height() / 2 + 8),
    };
    for (const QPoint point : elsewhere)
        RightClick(rig, point);
    EXPECT_EQ(rig.tracksPopups, int(std::size(elsewhere)));
    EXPECT_TRUE(rig.popups.empty());
    EXPECT_EQ(panel.RightClickPoint(), elsewhere[std::size(elsewhere) - 1]);

    // A button keeps its own presses: neither popup, and the point stays.
    for (TDrawButton* button : {panel.Buttons().MenuButton, panel.Buttons().SkipBackButton}) {
        // Qt passes a mouse event that a widget ignores on to its parent, so the unchanged counts
        // below show that the button accepted it.
        QTest::mousePress(button, Qt::RightButton, {}, button->rect().center());
        QTest::mouseRelease(button, Qt::RightButton, {}, button->rect().center());
    }
    EXPECT_EQ(rig.tracksPopups, int(std::size(elsewhere)));
    EXPECT_TRUE(rig.popups.empty());
    EXPECT_EQ(panel.RightClickPoint(), elsewhere[std::size(elsewhere) - 1]);
}

TEST(RightClick, WithoutAMixerTheVolumeBarsPlaceOpensTheTracksPopup) {
    QPoint bar;
    {
        // The place is measured on a panel that has the bar, in a scope of its own so that this
        // rig is gone before the second is built.
        MenuRig withMixer;
        bar = withMixer.panel().Layout().VolumeRect().center();
    }
    MenuRig rig(MenuRig::WithoutMixer());
    ASSERT_EQ(rig.panel().Volume().HasVolumeControl, 0);
    RightClick(rig, bar);
    EXPECT_EQ(rig.tracksPopups, 1);
    EXPECT_TRUE(rig.popups.empty());
}

TEST(RightClick, WhatsThisShowsThePopupTopicOfTheRegionClicked) {
    struct Case {
        const char* name;
        const QRect& (DisplayLayout::*area)() const;
        int context;
    };
    const Case cases[] = {
        {"continuous", &DisplayLayout::ContinuousRect, 252},
        {"intro", &DisplayLayout::IntroRect, 251},
        {"random", &DisplayLayout::RandomRect, 253},
        {"volume", &DisplayLayout::VolumeRect, 265},
        {"progress", &DisplayLayout::ProgressRect, 254},
    };
    for (const Case& c : cases) {
        MenuRig rig;
        TWakoraDlgClient& panel = rig.panel();
        ASSERT_EQ(panel.HelpUsed(), 0) << c.name;
        // Must be set before the click, because the popup opens and is answered while the click is
        // being handled.
        rig.choose = MenuId::WhatsThis;
        RightClick(rig, (panel.Layout().*c.area)().center());
        // Comparing the whole list of calls also shows that help was asked for just once, as a
        // popup and with the panel as caller.
        EXPECT_EQ(rig.player.help.calls, (std::vector<RecordingHelp::Call>{
                                             {RecordingHelp::Kind::Popup, &panel, c.context}}))
            << c.name;
        EXPECT_EQ(panel.HelpUsed(), 1) << c.name;
    }
}

// The topic is settled when the command runs, from the stored point and the regions of that
// moment. The point lay on the volume bar, but with the bar gone the answer is 254, the progress
// bar's topic, and not 265.
TEST(RightClick, WhatsThisAfterTheVolumeBarWentGivesTheProgressBarsTopic) {
    MenuRig rig;
    TWakoraDlgClient& panel = rig.panel();
    // The order matters: the centre is taken while the bar still exists, then reading the mixer is
    // made to fail, and only then does FindSpeakerLine look again and drop the volume control.
    PanelProbe::RightClickPoint(panel) = panel.Layout().VolumeRect().center();
    rig.player.mixer.readFails = true;
    PanelProbe::Volume(panel).FindSpeakerLine();
    ASSERT_EQ(panel.Volume().HasVolumeControl, 0);
    panel.Command(MenuId::WhatsThis);
    ASSERT_EQ(rig.player.help.calls.size(), 1u);
    EXPECT_EQ(rig.player.help.calls[0].context, 254);
}

} // namespace
