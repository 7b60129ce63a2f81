/*
 * Checks the hints that appear when the pointer rests on a button or on an area painted by the
 * panel. TipAt sends the widget a tool tip event and reads back what QToolTip shows, so no test
 * moves a real pointer or waits for a hover delay. The rigs build a player around a fake mixer and
 * a controlled clock. The tests then change the settings, the mixer or the closing state and ask
 * for the same tips again.
 */
#include "core/command_ids.h"
#include "menu_rig.h"
#include "panel/fly_by_hints.h"
#include "support/modal_script.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

using namespace std::chrono_literals;

// The tip that shows when the pointer rests at `point` of `widget`; empty for none. A tip
// fades out on a timer, so a stand-in tip shows first: a rest that shows nothing leaves it.
QString TipAt(QWidget& widget, QPoint point) {
    const QString standIn = QStringLiteral("(no tip)");
    QToolTip::showText(widget.mapToGlobal(QPoint(0, 0)), standIn);
    // The event carries the point twice, in the widget's own coordinates and on the screen.
    // sendEvent delivers it before returning, so the tip can be read on the next line.
    QHelpEvent event(QEvent::ToolTip, point, widget.mapToGlobal(point));
    QApplication::sendEvent(&widget, &event);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    return shown == standIn ? QString() : shown;
}

// The event goes to the button itself and not to the panel, as a real one would. The id must
// belong to an existing button, because the result is used without a check.
QString ButtonTip(TWakoraDlgClient& panel, int control) {
    QWidget* button = panel.Buttons().byId(control);
    return TipAt(*button, button->rect().center());
}

// A player that has found its disc: the disc wait loaded the settings (first run: hints on).
struct HintRig : MenuRig {
    explicit HintRig(TestPlayerOptions options = Shown()) : MenuRig(std::move(options)) {
        player.time.advance(1s);
    }
};

TEST(Hints, ButtonsAndAreasAreNamed) {
    HintRig rig;
    TWakoraDlgClient& panel = rig.panel();
    ASSERT_EQ(rig.state().FlyByHints, 1);

    const std::pair<int, const char*> buttons[] = {
        {ControlId::SkipBack, "Skip Back Alt+B"}, {ControlId::SeekBack, "Seek Back"},
        {ControlId::SeekAhead, "Seek Ahead"},     {ControlId::SkipAhead, "Skip Ahead Alt+D"},
        {ControlId::Stop, "Stop Alt+S"},          {ControlId::TrackOne, "Track 1 Alt+1"},
        {ControlId::TrackZero, "Track 10 Alt+0"}, {ControlId::Power, "Exit Alt+X or Alt+F4"},
        {ControlId::Menu, "Menu Alt+M"},
    };
    for (const auto& [control, text] : buttons)
        EXPECT_EQ(ButtonTip(panel, control), text) << control;
    // The table above names only some of the buttons, so this loop makes sure that none of the
    // others lacks a hint.
    for (TDrawButton* button : panel.Buttons().all())
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();

    const std::pair<QRect, const char*> areas[] = {
        {panel.Layout().ContinuousRect(), "Continuous Play"},
        {panel.Layout().IntroRect(), "Introduction Play"},
        {panel.Layout().RandomRect(), "Random Order Play"},
        {panel.Layout().ProgressRect(), "Progress bar"},
        {panel.Layout().VolumeRect(), "Volume control"},
    };
    for (const auto& [area, text] : areas) {
        EXPECT_EQ(TipAt(panel, area.center()), text);
        EXPECT_EQ(TipAt(panel, area.topLeft()), text);
        // bottomRight() of a QRect is the last pixel inside it, so the three points show that the
        // hint reaches from corner to corner.
        EXPECT_EQ(TipAt(panel, area.bottomRight()), text);
    }
    // Units of 25 × 18 on the 507 × 189 panel.
    ASSERT_EQ(panel.size(), QSize(507, 189));
    EXPECT_EQ(panel.Layout().ProgressRect(), QRect(QPoint(100, 103), QPoint(374, 108)));
    // The toggle area reacts to the mouse but has no hint of its own.
    EXPECT_EQ(TipAt(panel, panel.Layout().DisplayToggleRect().center()), "");
    // One row below the bar, at (374, 109), the hint is gone.
    EXPECT_EQ(TipAt(panel, panel.Layout().ProgressRect().bottomRight() + QPoint(0, 1)), "");
}

// The settings read at start-up decide the hints before any disc is taken in.
TEST(Hints, FollowTheSettingsReadAtStart) {
    for (const uint8_t hints : {0, 1}) {
        SCOPED_TRACE(hints);
        TestPlayerOptions options = MenuRig::Shown();
        options.disc = std::nullopt;
        // Captured by value, so the callback holds its own copy of the setting for this round.
        options.readSettings = [hints](TPlayerState& state) { state.FlyByHints = hints; };
        // MenuRig and not HintRig, whose constructor advances the clock and so lets the disc wait
        // run. Here the hints can depend only on what readSettings supplied.
        MenuRig rig(std::move(options));
        TWakoraDlgClient& panel = rig.panel();
        EXPECT_EQ(ButtonTip(panel, ControlId::SeekBack), hints ? "Seek Back" : "");
        EXPECT_EQ(TipAt(panel, panel.Layout().ContinuousRect().center()),
                  hints ? "Continuous Play" : "");
    }
}

TEST(Hints, SwitchOffAndOnAtOnceAndEndWithTheCloseQuery) {
    HintRig rig;
    TWakoraDlgClient& panel = rig.panel();
    ASSERT_EQ(ButtonTip(panel, ControlId::SeekBack), "Seek Back");

    // As the preferences dialog leaves them.
    const auto closeDialog = [](QDialog& preferences) { preferences.reject(); };
    rig.state().FlyByHints = 0;
    // The script has to exist before the command, which opens a modal dialog and returns only when
    // that is closed. Rejecting the dialog does not undo the value written straight into the
    // state, so the panel meets the new setting when the dialog ends.
    std::optional<ModalScript> script(std::in_place, closeDialog);
    panel.Command(MenuId::Preferences);
    EXPECT_EQ(ButtonTip(panel, ControlId::SeekBack), "");
    EXPECT_EQ(TipAt(panel, panel.Layout().IntroRect().center()), "");

    rig.state().FlyByHints = 1;
    // emplace destroys the first script before it makes the second, so two never wait for a dialog
    // together.
    script.emplace(closeDialog);
    panel.Command(MenuId::Preferences);
    EXPECT_EQ(ButtonTip(panel, ControlId::SeekBack), "Seek Back");
    EXPECT_EQ(TipAt(panel, panel.Layout().IntroRect().center()), "Introduction Play");

    panel.CanClose();
    // FlyByHints is still 1 here, so it is the close query and not the setting that keeps the
    // hints from coming back.
    panel.ActivateHints();
    EXPECT_EQ(ButtonTip(panel, ControlId::SeekBack), "");
    EXPECT_EQ(TipAt(panel, panel.Layout().IntroRect().center()), "");
}

TEST(Hints, NoVolumeHintWithoutAMixerOrOnceItWent) {
    // Kept outside the block, so that the player without a mixer is asked at the very point where
    // the first one showed its bar.
    QPoint bar;
    {
        HintRig withMixer;
        bar = withMixer.panel().Layout().VolumeRect().center();
        ASSERT_EQ(TipAt(withMixer.panel(), bar), "Volume control");
        withMixer.player.mixer.readFails = true;
        // Looking for the line again while reads fail takes the hint away from a panel that had
        // it.
        PanelProbe::Volume(withMixer.panel()).FindSpeakerLine();
        EXPECT_EQ(TipAt(withMixer.panel(), bar), "");
    }
    HintRig rig(MenuRig::WithoutMixer());
    TWakoraDlgClient& panel = rig.panel();
    ASSERT_EQ(panel.Volume().HasVolumeControl, 0);
    EXPECT_EQ(TipAt(panel, bar), "");
    // Another area still answers, so the missing volume hint is not due to hints being off
    // altogether.
    EXPECT_EQ(TipAt(panel, panel.Layout().RandomRect().center()), "Random Order Play");
}

// A mixer still looking for its cards at set-up: the first frames have no volume bar, hint or
// drag, and nothing waits for the mixer; the panel's attach brings them as set-up would have,
// once, and does nothing for a mixer that was ready at set-up.
TEST(Hints, AMixerNotReadyAtSetUpBringsItsBarAndHintWhenAttached) {
    struct Case {
        const char* name;
        bool readyAtSetUp;
        uint32_t devices;
        bool bar;
    };
    const Case cases[] = {
        {"found a card", false, 1, true},
        {"found none", false, 0, false},
        {"ready at set-up", true, 1, true},
    };
    // The bar covers rows 40 to 108. At level 50 the level lies near the middle, about row 74, so
    // row 60 is above it and shows the grey.
    const QPoint bar(63, 60); // inside the bar's area (60, 40, 66, 109), above its level
    const QRgb grey = qRgb(128, 128, 128); // the bar above its level
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlayerOptions options = MenuRig::Shown();
        // Runs while the rig is being built, within this round of the loop, so capturing the case
        // by reference is enough.
        options.mixer = [&](FakeMixer& mixer) {
            mixer.isReady = c.readyAtSetUp;
            mixer.devices = c.devices;
            mixer.add(FakeMixer::Speakers(2, 100, 0, 32767));
        };
        HintRig rig(std::move(options));
        TWakoraDlgClient& panel = rig.panel();
        FakeMixer& mixer = rig.player.mixer;
        if (!c.readyAtSetUp) {
            EXPECT_EQ(mixer.calls, 0) << "the panel asked a mixer that was not ready";
            EXPECT_EQ(panel.Volume().HasVolumeControl, 0);
            EXPECT_EQ(TipAt(panel, bar), "");
            EXPECT_NE(panel.BackBuffer().pixel(bar), grey);
            // Plays the part of the mixer finishing its search after the first frames. The panel
            // takes no notice until AttachMixer is called.
            mixer.isReady = true;
        }
        panel.AttachMixer();
        EXPECT_EQ(panel.Volume().HasVolumeControl, c.bar ? 1 : 0);
        EXPECT_EQ(TipAt(panel, bar), c.bar ? "Volume control" : "");
        EXPECT_EQ(panel.BackBuffer().pixel(bar) == grey, c.bar);
        if (c.bar) {
            EXPECT_EQ(panel.Volume().VolumeLevel, 50);
            EXPECT_EQ(panel.Layout().VolumeRect(), QRect(QPoint(60, 40), QPoint(65, 108)));
        }
        // Counted after the first attach, so a second one that asks the mixer anything at all
        // shows up as a difference.
        const int calls = mixer.calls;
        panel.AttachMixer();
        EXPECT_EQ(mixer.calls, calls) << "attached twice";
    }
}

TEST(Hints, MnemonicMarkersAreNoPartOfTheShownText) {
    // HintString gives the stored text with its & marker, HintText the text as shown without it.
    // An id that has no string gives a null pointer from the first and an empty text from the
    // second, so only callers of HintString need a null check.
    EXPECT_STREQ(HintString(32054), "Seek A&head");
    EXPECT_EQ(HintText(32054), "Seek Ahead");
    EXPECT_EQ(HintText(32055), "Skip Ahead Alt+D");
    EXPECT_EQ(HintText(32053), "Seek Back");
    EXPECT_EQ(HintString(32042), nullptr);
    EXPECT_EQ(HintText(32042), "");
}

} // namespace
