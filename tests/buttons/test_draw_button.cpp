/*
 * Drives the real panel buttons as widgets on a device object over a virtual drive. The tests set
 * the shared player state, send mouse and key events to the buttons, and grab their faces as
 * images. A face is mostly judged by a few sampled pixels, whose places come from the same glyph
 * tables that describe the drawing. Other tests watch the signals and the held flags that a press
 * leaves in the state.
 */
#include "buttons/draw_button.h"

#include "cd/cd_control.h"
#include "cd/virtual_drive.h"
#include "core/command_ids.h"
#include "res/pictures.h"
#include "support/scripted_prompter.h"
#include "support/virtual_time.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace PictureColor;

// Tracks are 200 seconds long and follow each other without a gap, so seven tracks start at
// seconds 0 to 1200 and the lead-out lies at second 1400.
DiscToc DiscOf(int tracks) {
    DiscToc toc;
    for (int t = 0; t < tracks; ++t)
        toc.tracks.push_back({t * 200 * kFramesPerSecond, true});
    toc.leadOutLba = tracks * 200 * kFramesPerSecond;
    return toc;
}

// The panel's buttons on a CD device object over the virtual drive.
struct ButtonRig {
    // The device has to exist before the buttons, because CreatePanelButtons is given a reference
    // to it.
    explicit ButtonRig(int tracks) : drive(time, DiscOf(tracks)) {
        device = std::make_unique<CDControl>(drive, state, time, prompter, nullptr);
        buttons = CreatePanelButtons(&panel, state, *device);
        panel.resize(600, 200);
    }

    // Grabbing renders the widget even when it is not shown, so most tests never need to show the
    // panel.
    QImage look(TDrawButton* button) const { return button->grab().toImage(); }

    // The order of the members matters. The drive is constructed with the time, so the time comes
    // first. Destruction runs backwards, so the panel goes before the device and the state that
    // its buttons were created with.
    VirtualTime time;
    VirtualDrive drive;
    ScriptedPrompter prompter;
    TPlayerState state;
    std::unique_ptr<CDControl> device;
    QWidget panel;
    TPanelButtons buttons;
};

// The first pixel of the kind's glyph where its usable and not-usable pictures differ (or,
// for a glyph drawn alike in both, where it is not the face's grey).
QPoint Probe(int kind) {
    const GlyphPair glyphs = GlyphTable(kind);
    const QImage& usable = Picture(glyphs.usable);
    const QImage& notUsable = Picture(glyphs.notUsable);
    // The scan goes row by row over the size of the usable picture, so the not-usable one must be
    // at least as large.
    for (int y = 0; y < usable.height(); ++y) {
        for (int x = 0; x < usable.width(); ++x) {
            if (usable.pixel(x, y) != notUsable.pixel(x, y))
                return {x, y};
        }
    }
    // Reached for kinds such as 36 and 40, whose two pictures are the same one and therefore never
    // differ.
    for (int y = 0; y < usable.height(); ++y) {
        for (int x = 0; x < usable.width(); ++x) {
            if (usable.pixel(x, y) != Face)
                return {x, y};
        }
    }
    // A picture that is the face's grey throughout ends here with the point (0, 0).
    return {};
}

// What the glyph looks like on the button: 'B' black, 'G' grey, '_' blank, 'L' the lamp.
char Glyph(const QImage& face, int kind, bool pressed) {
    // The probe point is relative to the picture, so the glyph's offset is added to get a point on
    // the face. The caller must pass the right pressed value: a wrong one samples two rows off.
    const QRgb pixel = face.pixel(GlyphOffset(kind, pressed) + Probe(kind));
    if (pixel == Ink)
        return 'B';
    if (pixel == GreyInk)
        return 'G';
    if (pixel == Face)
        return '_';
    // Every colour other than the three above ends here, so 'L' by itself only says that the pixel
    // is none of them.
    return 'L';
}

std::string Glyphs(ButtonRig& rig) {
    std::string result;
    // The two spaces split the string into groups of 8, 10 and 4 buttons, as the expected strings
    // are written. The buttons are taken to be raised; a held one would be sampled in the wrong
    // place.
    for (TDrawButton* button : rig.buttons.all()) {
        result += Glyph(rig.look(button), button->kind(), false);
        if (button == rig.buttons.SkipAheadButton || button == rig.buttons.TrackButtons[9])
            result += ' ';
    }
    return result;
}

// One corner pixel is enough to tell the two faces apart. The constant includes the alpha byte,
// because QImage::pixel returns it too.
bool LooksPressed(const QImage& face) {
    return face.pixel(0, 0) == 0xff000000u;
}

// Frame pixels are the face's grey inverted, every other one along the frame: the top-left
// corner, not its neighbour, and a pixel on the right side.
bool Framed(const QImage& face, bool wide) {
    // On a face 39 pixels wide the far column mirrors the near one: 38 - 4 = 34 for the wide frame
    // and 38 - 7 = 31 for the narrow one.
    const QPoint corner = wide ? QPoint(4, 2) : QPoint(7, 3);
    const QPoint farSide = wide ? QPoint(34, 18) : QPoint(31, 15);
    // The mask flips the three colour bytes and keeps alpha: a grey of 0xffc0c0c0 would turn into
    // 0xff3f3f3f.
    const QRgb inverted = Face ^ 0x00ffffffu;
    return face.pixel(corner) == inverted && face.pixel(corner + QPoint(1, 0)) == Face &&
           face.pixel(farSide) == inverted;
}

TEST(ButtonFaces, ShowTheStateOnASevenTrackDisc) {
    // Stop Play Pause Eject, the skip and seek four; "1" … "9", "0"; Exit Edit Minimise Menu.
    const struct {
        ButtonState state;
        const char* glyphs;
    } cases[] = {
        {ButtonState::Stopped, "GBGBBBBB BBBBBBB___ LBBB"},
        {ButtonState::Playing, "BGBBBBBB BBBBBBB___ LBBB"},
        {ButtonState::Paused, "BGBBGGGG __________ LBBB"},
        {ButtonState::DoorOpen, "GGGBGGGG __________ LGBB"},
        {ButtonState::NoDisc, "GGGBGGGG __________ LGBB"},
    };
    ButtonRig rig(7);
    SetButtonState(rig.state, ButtonState::Stopped);
    // The order of the rows matters. Playing and Paused leave the Eject and Edit flags as they
    // were, and DoorOpen leaves Eject, so those glyphs are black only because Stopped set both
    // flags earlier.
    for (const auto& c : cases) {
        SetButtonState(rig.state, c.state);
        EXPECT_EQ(Glyphs(rig), c.glyphs) << static_cast<int>(c.state);
    }
}

TEST(ButtonFaces, NumberButtonsFollowTheDiscsTrackCount) {
    const struct {
        int tracks;
        const char* figures;
    } cases[] = {
        {1, "B_________"},  {7, "BBBBBBB___"},  {9, "BBBBBBBBB_"},
        {10, "BBBBBBBBBB"}, {12, "BBBBBBBBBB"},
    };
    for (const auto& c : cases) {
        // The drive gets its disc when it is constructed, so each track count needs a rig of its
        // own. The last character belongs to the "0" button, which stands for track 10: blank with
        // 9 tracks, black with 10 and still black with 12.
        ButtonRig rig(c.tracks);
        SetButtonState(rig.state, ButtonState::Stopped);
        std::string figures;
        for (TDrawButton* button : rig.buttons.TrackButtons)
            figures += Glyph(rig.look(button), button->kind(), false);
        EXPECT_EQ(figures, c.figures) << c.tracks << " tracks";
    }
}

TEST(ButtonFaces, PressShowsOnlyWhereTheGateLetsIt) {
    const struct {
        int id;
        ButtonState state;
        bool pressed;
        char glyph;
    } cases[] = {
        {ControlId::Play, ButtonState::Stopped, true, 'B'},
        {ControlId::Stop, ButtonState::Stopped, false, 'G'},
        {ControlId::SeekAhead, ButtonState::Paused, false, 'G'},
        {ControlId::Menu, ButtonState::NoDisc, true, 'B'},
        {ControlId::Minimize, ButtonState::NoDisc, true, 'B'},
        {ControlId::Power, ButtonState::NoDisc, true, 'L'},
        // A number above the track count still presses while the numbers are usable.
        {ControlId::TrackOne + 7, ButtonState::Stopped, true, '_'},
        {ControlId::TrackOne + 7, ButtonState::Paused, false, '_'},
        {ControlId::TrackOne + 2, ButtonState::Stopped, true, 'B'},
    };
    ButtonRig rig(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        SetButtonState(rig.state, c.state);
        TDrawButton* button = rig.buttons.byId(c.id);
        // A click gives the button the focus, so it is framed before and after.
        button->setFocus(Qt::OtherFocusReason);
        const QImage up = rig.look(button);
        QTest::mousePress(button, Qt::LeftButton);
        const QImage held = rig.look(button);
        EXPECT_EQ(LooksPressed(held), c.pressed);
        // The expected look also picks the sampling point, because a pressed glyph sits two pixels
        // higher.
        EXPECT_EQ(Glyph(held, button->kind(), c.pressed), c.glyph);
        if (c.pressed) {
            // The whole glyph, 2 pixels higher than on the raised face, and no frame over it.
            const QPoint at = GlyphOffset(button->kind(), false) - QPoint(0, 2);
            const GlyphPair glyphs = GlyphTable(button->kind());
            // Only a blank number uses the not-usable picture here; the lamp of the Power button
            // is part of its usable one.
            const QImage& glyph = Picture(c.glyph == '_' ? glyphs.notUsable : glyphs.usable);
            EXPECT_EQ(held.copy(QRect(at, glyph.size())).convertToFormat(QImage::Format_RGB32),
                      glyph.convertToFormat(QImage::Format_RGB32));
            EXPECT_FALSE(Framed(held, button->row().wideFrame));
        }
        QTest::mouseRelease(button, Qt::LeftButton);
        // The release must bring back the exact image from before the press, focus frame included,
        // also for a button that never looked pressed.
        EXPECT_EQ(rig.look(button), up);
    }
}

TEST(ButtonFaces, PressedEditFaceIsLiftedUnderADarkTopEdge) {
    ButtonRig rig(7);
    SetButtonState(rig.state, ButtonState::Stopped);
    TDrawButton* edit = rig.buttons.EditButton;
    edit->setFocus(Qt::OtherFocusReason);
    const QImage up = rig.look(edit);
    QTest::mousePress(edit, Qt::LeftButton);
    const QImage held = rig.look(edit);
    // The held face is already kept as an image, so the button can be released before the checks.
    // The ASSERT in the loop below may leave the test early, and the button is then no longer
    // down.
    QTest::mouseRelease(edit, Qt::LeftButton);
    const QImage& picture = Picture(PictureId::EditFace);

    for (int x = 0; x < held.width(); ++x)
        EXPECT_EQ(held.pixel(x, 0), Ink) << x;
    EXPECT_EQ(held.pixel(0, 1), Ink);
    // The picture is drawn at y = -2, so face row 2 shows picture row 4 and face row 18 shows row
    // 20. Rows 0 and 1 are left out because the dark edge covers them.
    for (int y = 2; y < 19; ++y) {
        for (int x = 0; x < held.width(); ++x)
            ASSERT_EQ(held.pixel(x, y), picture.pixel(x, y + 2)) << x << "," << y;
    }
    // Below the lifted picture the pressed face shows.
    EXPECT_EQ(held.pixel(20, 20), Picture(PictureId::ButtonPressed).pixel(20, 20));
    EXPECT_EQ(rig.look(edit), up);
}

TEST(FocusFrame, FollowsTheDefaultButtonAndTabMovesIt) {
    ButtonRig rig(7);
    SetButtonState(rig.state, ButtonState::Stopped);
    rig.panel.show();
    TPanelButtons& b = rig.buttons;

    b.PlayButton->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(b.PlayButton->isDefaultPushButton());
    EXPECT_TRUE(Framed(rig.look(b.PlayButton), false));
    // The narrow frame must fail the wide probe. Otherwise a true answer could come from something
    // other than the frame's shape.
    EXPECT_FALSE(Framed(rig.look(b.PlayButton), true));
    EXPECT_FALSE(Framed(rig.look(b.StopButton), false));

    // Focus goes from Play to Pause, so both ends are checked: the frame leaves the old button and
    // appears on the new one.
    QTest::keyClick(b.PlayButton, Qt::Key_Tab);
    EXPECT_FALSE(Framed(rig.look(b.PlayButton), false));
    EXPECT_TRUE(Framed(rig.look(b.PauseButton), false));

    // The pressed face shows no frame; a gated-off button keeps its raised face and frame.
    b.PlayButton->setFocus(Qt::OtherFocusReason);
    QTest::mousePress(b.PlayButton, Qt::LeftButton);
    EXPECT_FALSE(Framed(rig.look(b.PlayButton), false));
    QTest::mouseRelease(b.PlayButton, Qt::LeftButton);
    EXPECT_TRUE(Framed(rig.look(b.PlayButton), false));
    b.StopButton->setFocus(Qt::OtherFocusReason);
    QTest::mousePress(b.StopButton, Qt::LeftButton);
    EXPECT_TRUE(Framed(rig.look(b.StopButton), false));
    QTest::mouseRelease(b.StopButton, Qt::LeftButton);

    // These two carry the wide frame, so the probes swap roles: the one for the wide frame must
    // match and the one for the narrow frame must not.
    for (TDrawButton* wide : {b.EditButton, b.MenuButton}) {
        wide->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(Framed(rig.look(wide), true)) << wide->controlId();
        EXPECT_FALSE(Framed(rig.look(wide), false)) << wide->controlId();
    }
    // A second drawing of the frame takes it away.
    QImage face = DrawFace(ButtonKind::Menu, true, false);
    const QImage clean = face;
    DrawFocusFrame(face, true);
    DrawFocusFrame(face, true);
    EXPECT_EQ(face, clean);
}

TEST(SeekButtons, ReportThePressAndKeepTheirHeldFlags) {
    const struct {
        int id;
        uint8_t TPlayerState::*held;
        uint8_t TPlayerState::*other;
    } cases[] = {
        {ControlId::SeekAhead, &TPlayerState::SeekAheadHeld, &TPlayerState::SeekBackHeld},
        {ControlId::SeekBack, &TPlayerState::SeekBackHeld, &TPlayerState::SeekAheadHeld},
    };
    // With NoDisc the seek flags are off, yet the press must still set the held flag and send the
    // report. Neither depends on the button being usable.
    for (const ButtonState state : {ButtonState::Playing, ButtonState::NoDisc}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.id);
            ButtonRig rig(7);
            SetButtonState(rig.state, state);
            TDrawButton* button = rig.buttons.byId(c.id);
            // Raised beforehand so that the zero expected after the press proves that the press
            // cleared it.
            rig.state.*c.other = 1;
            int reports = 0;
            // The connection is direct, so this runs inside mousePress and sees the state at the
            // moment of the signal.
            QObject::connect(button, &TDrawButton::seekStarted, [&] {
                ++reports;
                EXPECT_EQ(rig.state.*c.held, 1) << "the report comes after the flag is set";
            });

            QTest::mousePress(button, Qt::LeftButton);
            EXPECT_EQ(rig.state.*c.held, 1);
            EXPECT_EQ(rig.state.*c.other, 0);
            EXPECT_EQ(reports, 1);

            QTest::mouseRelease(button, Qt::LeftButton);
            EXPECT_EQ(rig.state.*c.held, 0);
            // The count is still one after the release: the signal marks the start of a seek, and
            // the end shows only in the held flag.
            EXPECT_EQ(reports, 1);
        }
    }
}

TEST(DrawButton, AClickSendsTheControlIdUsableOrNot) {
    ButtonRig rig(7);
    // With no disc most buttons are drawn as unusable, but they stay enabled as widgets and still
    // send their command. Disabling the widget would make Qt drop the click.
    SetButtonState(rig.state, ButtonState::NoDisc);
    for (TDrawButton* button : rig.buttons.all()) {
        QSignalSpy spy(button, &TDrawButton::commandRequested);
        QTest::mouseClick(button, Qt::LeftButton);
        // An ASSERT, because reading the first entry of an empty spy would be out of range.
        ASSERT_EQ(spy.count(), 1) << button->controlId();
        EXPECT_EQ(spy.at(0).at(0).toInt(), button->controlId());
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->size(), QSize(39, 21));
    }
}

TEST(DrawButton, TheClassesPairWithTheirControls) {
    // For ids 105 to 108 the class name and the caption name opposite directions: 106 is
    // "TSeekAheadButton" with the caption "Seek Bac&k". The caption agrees with the panel's member
    // names, as Alt+K is expected to press SeekBackButton. Changing one side of a pair breaks this
    // test.
    const struct {
        int id;
        const char* className;
        const char* text;
    } cases[] = {
        {353, "TStopButton", "&Stop"},
        {352, "TPlayButton", "&Play"},
        {103, "TPauseButton", "Pa&use"},
        {104, "TEjectButton", "&Eject"},
        {105, "TSkipAheadButton", "Skip &Back"},
        {106, "TSeekAheadButton", "Seek Bac&k"},
        {107, "TSeekBackButton", "Seek A&head"},
        {108, "TSkipBackButton", "Skip Ahea&d"},
        {109, "TButtonOne", "&1"},
        {117, "TButtonNine", "&9"},
        {118, "TButtonZero", "&0"},
        {119, "TPowerButton", "E&xit"},
        {120, "TEditButton", "Edi&t"},
        {121, "TMinimizeButton", "Minimi&ze"},
        {122, "TMenuButton", "&Menu"},
    };
    ButtonRig rig(7);
    for (const auto& c : cases) {
        const TDrawButton* button = rig.buttons.byId(c.id);
        ASSERT_NE(button, nullptr) << c.id;
        EXPECT_STREQ(button->row().className, c.className) << c.id;
        EXPECT_EQ(button->text(), QString::fromUtf8(c.text)) << c.id;
    }
}

// A key is a command: Alt+P sends Play before any timer runs, and the pressed face shows
// after it.
TEST(DrawButton, AltMnemonicRunsTheCommandAtOnce) {
    ButtonRig rig(7);
    SetButtonState(rig.state, ButtonState::Stopped);
    rig.panel.show();
    // Qt matches mnemonics only in the active window, so without activation the key would reach no
    // button. The check after it keeps that from looking like a failing shortcut.
    QApplication::setActiveWindow(&rig.panel);
    ASSERT_TRUE(rig.panel.isActiveWindow());
    std::vector<int> commands;
    // All buttons are watched, so a command from a wrong button or a second one would show up in
    // the list too.
    for (TDrawButton* button : rig.buttons.all())
        QObject::connect(button, &TDrawButton::commandRequested,
                         [&commands](int id) { commands.push_back(id); });
    QTest::keyClick(&rig.panel, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(commands, std::vector<int>{352});
    // The key has already been released at this point, since keyClick sends both press and
    // release, and the button must still be down.
    EXPECT_TRUE(rig.buttons.PlayButton->isDown());
}

TEST(DrawButton, AltMnemonicPressesTheButton) {
    ButtonRig rig(7);
    SetButtonState(rig.state, ButtonState::Playing);
    rig.panel.show();
    QApplication::setActiveWindow(&rig.panel);
    ASSERT_TRUE(rig.panel.isActiveWindow());
    // K is the mnemonic in "Seek Bac&k". The held flag must be set from the keyboard just as it is
    // by the mouse.
    QTest::keyClick(&rig.panel, Qt::Key_K, Qt::AltModifier);
    EXPECT_TRUE(rig.buttons.SeekBackButton->isDown());
    EXPECT_EQ(rig.state.SeekBackHeld, 1);
}

} // namespace
