/*
 * Drives the TOptions dialog through its own widgets, with clicks and key presses, and checks what
 * reaches the player record, the recorded help calls and the handler registry. OptionsTest runs
 * the dialog over a bare record, which is expected to change on OK and to stay as it was on
 * Escape. OptionsSaveTest puts a settings store behind it and follows a changed Autoload from the
 * list item, through OK and the save, to the registry. Widgets are found by object names made from
 * their control numbers, so those names are part of what the tests rely on.
 */
#include "settings_rig.h"

#include "settings/disc_handler_registry.h"
#include "settings/options.h"
#include "settings/up_down_control.h"
#include "support/recording_help.h"

#include <QAccessible>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Finds a widget by object name and type, so 100 looks for "Control100". A failed lookup is
// reported with the number and null is returned; EXPECT is used because ASSERT macros cannot stand
// in a function that returns a value.
template <class Control> Control* Find(TOptions& dialog, int id) {
    auto* control = dialog.findChild<Control*>(QStringLiteral("Control%1").arg(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// The dialog over a player record as a settings load leaves it: Autoload, hints and track
// time on, the rest off, lengths 7 and 5.
class OptionsTest : public ::testing::Test {
protected:
    OptionsTest() {
        state.Autoload = 1;
        state.FlyByHints = 1;
        state.TrackTime = 1;
        state.IntroLength = 7;
        state.SwitchLength = 5;
    }

    QListWidget* list(TOptions& d) { return Find<QListWidget>(d, OptionsControl::OptionList); }
    QString box(TOptions& d, int id) { return Find<QLineEdit>(d, id)->text(); }
    // Clicks the arrow buttons themselves, so the limits and the update of the text box are
    // exercised as well as the value. False for `up` picks the down arrow.
    void step(TOptions& d, int spin, int times, bool up = true) {
        auto* control = Find<UpDownControl>(d, spin);
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(up ? control->upButton() : control->downButton(), Qt::LeftButton);
    }
    // Toggles an item from the keyboard, as the user does.
    void toggle(TOptions& d, int item) {
        // Space acts on the current row, so the row has to be chosen first.
        list(d)->setCurrentRow(item);
        QTest::keyClick(list(d), Qt::Key_Space);
    }
    void ok(TOptions& d) {
        QTest::mouseClick(Find<QPushButton>(d, OptionsControl::Ok), Qt::LeftButton);
    }

    // Members of the fixture outlive the dialogs, which are local to each test: a dialog keeps
    // using help until it is destroyed and writes to state on OK.
    TPlayerState state;
    RecordingHelp help;
};

TEST_F(OptionsTest, ShowsTheOptionsAndTheLengthsOfTheRecord) {
    TOptions dialog(state, &help);
    EXPECT_EQ(dialog.windowTitle(), "Preferences");
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));

    const std::pair<const char*, bool> items[] = {
        {"Autoload and play when audio CD inserted", true},
        {"Play on startup", false},
        {"Stop play on exit", false},
        {"Show fly-by hints", true},
        {"Minimize on play", false},
        {"Track time remaining", true},
        {"Switch display", false},
        {"Always on top", false},
    };
    QListWidget* options = list(dialog);
    // The count has to stop the test when it is wrong, because item() gives null past the end and
    // the loop dereferences it.
    ASSERT_EQ(options->count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(options->item(i)->text(), items[i].first);
        EXPECT_EQ(options->item(i)->checkState() == Qt::Checked, items[i].second) << i;
    }
    EXPECT_EQ(box(dialog, OptionsControl::IntroEdit), "7");
    EXPECT_EQ(box(dialog, OptionsControl::SwitchEdit), "5");
    EXPECT_TRUE(Find<QLineEdit>(dialog, OptionsControl::IntroEdit)->isReadOnly());

    // 5 % in from the client's left and top, 90 % of its width, 60 % of its height.
    const QSize client = dialog.size();
    // Each share is cut to whole pixels, not rounded: a client 333 wide gives 16.65, so the list
    // starts at 16.
    EXPECT_EQ(options->geometry(), QRect(int(client.width() * 0.05), int(client.height() * 0.05),
                                         int(client.width() * 0.9), int(client.height() * 0.6)));
}

TEST_F(OptionsTest, OkTakesEveryItemAndTheSteppedLengths) {
    TOptions dialog(state, &help);
    step(dialog, OptionsControl::IntroSpin, 1);
    EXPECT_EQ(box(dialog, OptionsControl::IntroEdit), "8");
    step(dialog, OptionsControl::IntroSpin, 1);
    EXPECT_EQ(box(dialog, OptionsControl::IntroEdit), "9");
    step(dialog, OptionsControl::SwitchSpin, 2, false);
    EXPECT_EQ(box(dialog, OptionsControl::SwitchEdit), "3");
    // Leaves out item 0, so Autoload stays on. Of the other seven, hints and track time go from on
    // to off and the remaining five from off to on.
    for (int item = 1; item < 8; ++item)
        toggle(dialog, item);
    ok(dialog);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.IntroLength, 9);
    EXPECT_EQ(state.SwitchLength, 3);
    const uint8_t expected[] = {1, 1, 1, 0, 1, 0, 1, 1};
    // Listed in the order of the list's items, so a place in `expected` is also an item's row.
    const uint8_t taken[] = {state.Autoload,   state.PlayOnStart,    state.StopOnExit,
                             state.FlyByHints, state.MinimizeOnPlay, state.TrackTime,
                             state.Switch,     state.AlwaysOnTop};
    EXPECT_TRUE(std::equal(std::begin(taken), std::end(taken), std::begin(expected)));
    // Nothing touched the Autoload item, so OK must not ask for a new handler registration.
    EXPECT_EQ(state.AutoloadChanged, 0);
}

TEST_F(OptionsTest, TheLengthsStopAtTheirEndsWithoutWrapping) {
    const struct {
        int32_t stored;
        bool up;
        int steps;
        const char* shown;
    } cases[] = {{30, true, 1, "30"}, {29, true, 3, "30"}, {3, false, 1, "3"}, {4, false, 2, "3"}};
    // Each case clicks past the end: from 29, the first of three steps reaches 30 and the other
    // two must change nothing; from 4, the second of two steps down finds 3 already reached.
    for (const auto& c : cases) {
        state.IntroLength = c.stored;
        TOptions dialog(state, &help);
        step(dialog, OptionsControl::IntroSpin, c.steps, c.up);
        EXPECT_EQ(box(dialog, OptionsControl::IntroEdit), c.shown) << c.stored;
        // And the way back starts from the end, not beyond it.
        step(dialog, OptionsControl::IntroSpin, 1, !c.up);
        // A hidden count that ran on from 29 to 32 would step back to 31 here instead of 29.
        EXPECT_EQ(box(dialog, OptionsControl::IntroEdit).toInt(), c.up ? 29 : 4) << c.stored;
    }
}

TEST_F(OptionsTest, EscapeStoresNothing) {
    const TPlayerState before = state;
    TOptions dialog(state, &help);
    toggle(dialog, 0);
    toggle(dialog, 7);
    step(dialog, OptionsControl::IntroSpin, 3);
    // The key goes to the list, which has the keyboard at this point in real use, and still has to
    // reach the dialog.
    QTest::keyClick(list(dialog), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(state.Autoload, before.Autoload);
    EXPECT_EQ(state.AlwaysOnTop, before.AlwaysOnTop);
    EXPECT_EQ(state.IntroLength, before.IntroLength);
    // Item 0 was toggled, but the mark for a changed Autoload belongs to OK and not to the toggle.
    EXPECT_EQ(state.AutoloadChanged, 0);
}

TEST_F(OptionsTest, TheHelpButtonShowsTheTopicAndF1TheListsPopupWhereverTheFocusIs) {
    {
        // The block destroys the dialog, so the check after it also sees any help call made on the
        // way out.
        TOptions dialog(state, &help);
        QTest::mouseClick(Find<QPushButton>(dialog, OptionsControl::Help), Qt::LeftButton);
        ASSERT_EQ(help.calls.size(), 1u);
        EXPECT_EQ(help.calls[0], (RecordingHelp::Call{RecordingHelp::Kind::Topic, &dialog, 228}));
    }
    EXPECT_EQ(help.calls.size(), 1u) << "the button alone asks for no quit";

    help.calls.clear();
    // Kept only to compare addresses: the dialog is gone when the last check uses it, so it must
    // not be dereferenced.
    const QWidget* caller = nullptr;
    {
        TOptions dialog(state, &help);
        caller = &dialog;
        QTest::keyClick(Find<QLineEdit>(dialog, OptionsControl::SwitchEdit), Qt::Key_F1);
        QTest::keyClick(Find<QPushButton>(dialog, OptionsControl::Ok), Qt::Key_F1);
        ASSERT_EQ(help.calls.size(), 2u);
        for (const RecordingHelp::Call& call : help.calls)
            EXPECT_EQ(call, (RecordingHelp::Call{RecordingHelp::Kind::ControlHelp, &dialog, 228,
                                                 OptionsControl::OptionList, false}));
        // A QDialog's result is Rejected until something accepts it, so this shows that F1 on the
        // OK button did not press it.
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << "still open";
    }
    // The third call arrives as the dialog is destroyed: a popup is followed by a Quit, while the
    // topic shown by the button was not.
    ASSERT_EQ(help.calls.size(), 3u);
    EXPECT_EQ(help.calls[2], (RecordingHelp::Call{RecordingHelp::Kind::Quit, caller}));
}

// A handler registry that only counts what it is asked to do.
class CountingHandlers final : public DiscHandlerRegistry {
public:
    std::vector<std::string> currentHandler() override { return {}; }
    // Reports success each time, so the caller takes the registration as done; the count is the
    // only trace left. giveBack does the same for the other direction.
    bool makeHandler(const std::string&) override {
        ++made;
        return true;
    }
    bool giveBack() override {
        ++givenBack;
        return true;
    }
    int made = 0;
    int givenBack = 0;
};

class OptionsSaveTest : public SettingsRig {
protected:
    void SetUp() override {
        SettingsRig::SetUp();
        // The registration comes first because the store is built on it. Both must use this
        // fixture's handlers_, or the counts would stay at zero.
        autoPlay_ = std::make_unique<AutoPlayRegistration>(state_, handlers_, executable_);
        settings_ = std::make_unique<SettingsStore>(*store_, state_, *device_, *autoPlay_,
                                                    SettingsStore::Hooks{});
        device_->GetDeviceInfo();
        settings_->LoadSettings(); // the first run registers once, whatever
        // Assigning a new object sets both counts back to zero while handlers_ stays in place, so
        // the registration goes on calling the same object.
        handlers_ = CountingHandlers();
    }
    // The dialog with the Autoload item toggled `times` times, then OK, then the save.
    void changeAutoloadAndSave(int times) {
        // No help object is given, as nothing here asks for help.
        TOptions dialog(state_, nullptr);
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("Control100"));
        ASSERT_NE(list, nullptr);
        list->setCurrentRow(0);
        // An odd number of toggles changes Autoload and an even number brings it back to where it
        // was.
        for (int i = 0; i < times; ++i)
            QTest::keyClick(list, Qt::Key_Space);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Control1")),
                          Qt::LeftButton);
        settings_->SaveSettings();
    }

    CountingHandlers handlers_;
};

TEST_F(OptionsSaveTest, AChangedAutoloadIsRegisteredAtTheNextSaveAndOnlyThen) {
    ASSERT_EQ(state_.Autoload, 1);
    changeAutoloadAndSave(1);
    EXPECT_EQ(state_.Autoload, 0);
    EXPECT_EQ(handlers_.givenBack, 1);
    EXPECT_EQ(state_.AutoloadChanged, 0);
    // Nothing changed since the last save, so a second one must leave the registry alone.
    settings_->SaveSettings();
    EXPECT_EQ(handlers_.givenBack, 1) << "once";

    changeAutoloadAndSave(1);
    EXPECT_EQ(handlers_.made, 1);

    // Off and on again ends at the stored value, so both counts stay at one: what matters is the
    // state at OK, not how often the item was toggled.
    changeAutoloadAndSave(2);
    EXPECT_EQ(state_.Autoload, 1);
    EXPECT_EQ(handlers_.made, 1);
    EXPECT_EQ(handlers_.givenBack, 1);
}

TEST_F(OptionsTest, EachLengthsLabelNamesItsBoxAndArrowsForAScreenReader) {
    TOptions dialog(state, &help);
    const std::pair<int, const char*> named[] = {
        {OptionsControl::IntroEdit, "Intro Length"},
        {OptionsControl::IntroSpin, "Intro Length"},
        {OptionsControl::SwitchEdit, "Switch Length"},
        {OptionsControl::SwitchSpin, "Switch Length"},
    };
    // Asks through the accessible interface, so the name checked is the one a screen reader gets,
    // whichever property or label supplies it.
    for (const auto& [id, name] : named)
        EXPECT_EQ(QAccessible::queryAccessibleInterface(Find<QWidget>(dialog, id))
                      ->text(QAccessible::Name),
                  QString::fromLatin1(name))
            << id;
}

} // namespace
