// The panel through Qt's accessibility interfaces, as a screen reader reads it.

#include "timer_cycle_rig.h"

#include "support/accessibility_events.h"

#include <QAccessible>

#include <set>

namespace {

using namespace std::chrono_literals;

// Selects the state bit that the event log's stateChanged is asked about, so a change to some
// other bit doesn't count as a match.
bool Disabled(const QAccessible::State& state) {
    return state.disabled;
}
bool Checked(const QAccessible::State& state) {
    return state.checked;
}

// Looks interfaces up afresh on each call and keeps none, so a test may call these helpers before
// and after a disc, a press or a track change and get the current answer.
class AccessibilityTest : public TimerCycleTest {
protected:
    QAccessibleInterface* PanelInterface() {
        return QAccessible::queryAccessibleInterface(&panel());
    }

    // The display: the panel's one drawn child that is text.
    QAccessibleInterface* Display() {
        QAccessibleInterface* root = PanelInterface();
        for (int i = 0; i < root->childCount(); ++i) {
            QAccessibleInterface* child = root->child(i);
            // A role check alone could match a text widget. The buttons are widgets with an object
            // behind them, while the display is only painted, so its interface has no object.
            if (child->role() == QAccessible::StaticText && child->object() == nullptr)
                return child;
        }
        return nullptr;
    }

    // Uses Display()'s result unchecked, so it needs a panel that already has its display.
    QString Reading() { return Display()->text(QAccessible::Name); }

    // The names of the buttons that a screen reader says are unavailable.
    std::set<QString> Unavailable() {
        // A set, so the comparison with the expected names doesn't depend on the order of the
        // buttons.
        std::set<QString> names;
        for (TDrawButton* button : panel().Buttons().all()) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
            if (iface->state().disabled)
                names.insert(iface->text(QAccessible::Name));
        }
        return names;
    }
};

TEST_F(AccessibilityTest, TheButtonsSayTheirNamesShortcutsAndWhetherTheyCanBePressed) {
    Build();
    struct Named {
        const char* name;
        const char* shortcut;
    };
    // Paired by index with Buttons().all(), so the rows must keep that order: "0" comes after "9",
    // not before "1". A button added to the panel needs a row here.
    const Named expected[22] = {
        {"Stop", "Alt+S"},       {"Play", "Alt+P"},       {"Pause", "Alt+U"},
        {"Eject", "Alt+E"},      {"Skip Back", "Alt+B"},  {"Seek Back", "Alt+K"},
        {"Seek Ahead", "Alt+H"}, {"Skip Ahead", "Alt+D"}, {"1", "Alt+1"},
        {"2", "Alt+2"},          {"3", "Alt+3"},          {"4", "Alt+4"},
        {"5", "Alt+5"},          {"6", "Alt+6"},          {"7", "Alt+7"},
        {"8", "Alt+8"},          {"9", "Alt+9"},          {"0", "Alt+0"},
        {"Exit", "Alt+X"},       {"Edit", "Alt+T"},       {"Minimize", "Alt+Z"},
        {"Menu", "Alt+M"},
    };
    const auto buttons = panel().Buttons().all();
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(buttons[i]);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromLatin1(expected[i].name));
        ASSERT_NE(iface->actionInterface(), nullptr);
        EXPECT_EQ(iface->actionInterface()->keyBindingsForAction(
                      QAccessibleActionInterface::pressAction()),
                  QStringList{QString::fromLatin1(expected[i].shortcut)});
        EXPECT_TRUE(iface->state().focusable);
        // indexOfChild gives -1 for an interface that is not a child, so this shows that a reader
        // walking down from the panel reaches the button.
        EXPECT_GE(PanelInterface()->indexOfChild(iface), 0);
    }

    // The demo disc has 12 tracks, so every number button can be pressed when tracks can.
    const std::set<QString> transport = {"Skip Back", "Seek Back", "Seek Ahead", "Skip Ahead"};
    const std::set<QString> numbers = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    // Takes the first set by value, so `transport` and `numbers` stay unchanged and calls can be
    // nested. Paused gives 1 + 4 + 10 = 15 names; DoorOpen gives 4 + 4 + 10 = 18, which leaves
    // Eject, Exit, Minimize and Menu.
    const auto with = [](std::set<QString> a, const std::set<QString>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    struct Case {
        ButtonState state;
        std::set<QString> unavailable;
    };
    const Case cases[] = {
        {ButtonState::Stopped, {"Stop", "Pause"}},
        {ButtonState::Playing, {"Play"}},
        {ButtonState::Paused, with(with({"Play"}, transport), numbers)},
        {ButtonState::DoorOpen, with(with({"Stop", "Play", "Pause", "Edit"}, transport), numbers)},
        {ButtonState::NoDisc, with(with({"Stop", "Play", "Pause", "Edit"}, transport), numbers)},
    };
    TakeInDisc();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // Each case is entered from Stopped, so its result doesn't depend on the case before it.
        SetButtonState(state(), ButtonState::Stopped);
        SetButtonState(state(), c.state);
        EXPECT_EQ(Unavailable(), c.unavailable);
    }
}

TEST_F(AccessibilityTest, AButtonThatBecomesUnavailableSaysSoAndAPressPlays) {
    Build();
    TakeInDisc();
    SetButtonState(state(), ButtonState::Stopped);
    TDrawButton* play = panel().Buttons().PlayButton;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(play);
    ASSERT_FALSE(iface->state().disabled);
    AccessibilityEvents log;
    play->grab(); // the stopped face, drawn
    // Drops the events raised up to and including this first drawing, so what is found below comes
    // from the press.
    log.clear();

    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(device().Playing, 1);
    // Asked directly, the interface gives the new state at once, before the button is redrawn;
    // only the event waits for the drawing.
    EXPECT_TRUE(iface->state().disabled);
    // The next drawing of the button reports the change, once.
    play->grab();
    EXPECT_TRUE(log.stateChanged(iface, Disabled));
    log.clear();
    play->grab();
    EXPECT_FALSE(log.stateChanged(iface, Disabled));
}

TEST_F(AccessibilityTest, TheDisplaysTextFollowsAPlayAcrossATrackChange) {
    TestPlayerOptions options;
    options.disc = ShortDisc(3);
    Build(std::move(options));
    ASSERT_NE(Display(), nullptr);
    EXPECT_EQ(Reading(), QStringLiteral("No disc"));
    AccessibilityEvents log;

    TakeInDisc();
    Advance(30s);
    EXPECT_EQ(Reading(), QStringLiteral("Track 1, 0:30 of 1:00, continuous"));
    EXPECT_EQ(log.count(Display(), QAccessible::NameChanged), 1); // the disc arrived

    // The seconds are read on request; only the new track is announced.
    log.clear();
    // 30 + 28 = 58 seconds, still two short of the end of the one-minute track.
    Advance(28s);
    EXPECT_EQ(log.count(Display(), QAccessible::NameChanged), 0);
    // 62 seconds in all: track 1 takes 60 of them, which leaves 0:02 in track 2.
    Advance(4s);
    EXPECT_EQ(Reading(), QStringLiteral("Track 2, 0:02 of 1:00, continuous"));
    EXPECT_EQ(log.count(Display(), QAccessible::NameChanged), 1);

    // Remaining time on the digits still reads as elapsed of the length.
    state().TrackTime = 1;
    Advance(1s);
    EXPECT_EQ(Reading(), QStringLiteral("Track 2, 0:03 of 1:00, continuous"));

    // The title takes the place of the times; the track number and the play mode stay in the text.
    panel().ToggleDisplay();
    EXPECT_EQ(Reading(), QStringLiteral("Track 2, title: Track 2, continuous"));
}

TEST_F(AccessibilityTest, TheIndicatorsAreCheckBoxesThatReportTheirState) {
    Build();
    TakeInDisc();
    QAccessibleInterface* display = Display();
    ASSERT_EQ(display->childCount(), 3);
    // The three arrays run in step with the display's children: index i is the same indicator in
    // each.
    const char* names[] = {"Continuous play", "Intro play", "Random order"};
    // Pointers to the live flags, so the reads before and after the toggle see the player's own
    // state.
    uint8_t* flags[] = {&state().ContPlay, &state().IntroPlay, &state().RandPlay};
    const char* words[] = {"continuous", "intro", "random"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        QAccessibleInterface* indicator = display->child(i);
        EXPECT_EQ(indicator->role(), QAccessible::CheckBox);
        EXPECT_EQ(indicator->text(QAccessible::Name), QString::fromLatin1(names[i]));
        EXPECT_TRUE(indicator->state().checkable);
        EXPECT_EQ(display->indexOfChild(indicator), i);
        EXPECT_EQ(indicator->parent(), display);

        // Read instead of assumed, so the checks hold whether the mode starts on or off.
        const bool before = *flags[i] != 0;
        EXPECT_EQ(indicator->state().checked, before);
        // A new log for each indicator, so an earlier indicator's event can't satisfy this one's
        // check.
        AccessibilityEvents log;
        indicator->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(*flags[i] != 0, !before);
        EXPECT_EQ(indicator->state().checked, !before);
        EXPECT_TRUE(log.stateChanged(indicator, Checked));
        // The mode's word is in the display's text just when its flag is on, so the toggle must
        // add or remove it.
        EXPECT_EQ(Reading().contains(QLatin1String(words[i])), !before);
    }
}

} // namespace
