/*
 * Drives the alarm dialog through its own widgets and checks what reaches the player state, the
 * titles file, the recorded messages and the recorded help calls. A test sets the state before it
 * opens the dialog, because the controls take their first values from it. Dialogs opened one after
 * another in a test share the rig's player and memory object, so what one leaves behind can show
 * in the next. The prompter and the help recorder collect calls until they are cleared, which is
 * why counts are taken from a cleared or fresh start.
 */
#include "alarm_dialog_rig.h"

#include "alarm/time_spin.h"
#include "res/dialog_units.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace {

const QString kBadTime = QStringLiteral("Incorrect format for time input");

TEST_F(AlarmDialogTest, ControlsStandWhereTheTemplatePutsThemForTheDialogsFont) {
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Alarm Setup"));
    EXPECT_TRUE(dialog->isModal());
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    // Measured from the dialog's own font, so the expected pixels hold whatever font the machine
    // supplies.
    const DialogUnits units = DialogUnits::forFont(dialog->font());
    EXPECT_EQ(dialog->size(), QSize(units.x(322), units.y(191)));

    struct Control {
        int id;
        const char* kind;
        const char* text; // null: not a text control
        // In template units, not pixels; units.rect() converts it below.
        QRect dlu;
    };
    const Control controls[] = {
        {AlarmId::Ok, "QPushButton", "OK", {66, 170, 50, 14}},
        {AlarmId::Cancel, "QPushButton", "Cancel", {136, 170, 50, 14}},
        {AlarmId::Help, "QPushButton", "Help", {206, 170, 50, 14}},
        {AlarmId::TimeEdit, "QLineEdit", nullptr, {29, 75, 37, 12}},
        {AlarmId::SetAlarmTime, "QRadioButton", "Set Alarm Time", {28, 92, 60, 12}},
        {AlarmId::SetStopTime, "QRadioButton", "Set Stop Time", {28, 108, 60, 12}},
        {AlarmId::StopCd, "QCheckBox", "Stop CD at Stop Time", {7, 32, 96, 12}},
        {AlarmId::AlarmOn, "QRadioButton", "Alarm On", {6, 4, 60, 12}},
        {AlarmId::AlarmOff, "QRadioButton", "Alarm Off", {6, 17, 60, 12}},
        {AlarmId::TimeSpin, "TimeSpin", nullptr, {78, 70, 9, 22}},
        {AlarmId::DiscList, "CloseUpComboBox", nullptr, {132, 36, 176, 0}},
        {AlarmId::TrackList, "QComboBox", nullptr, {132, 102, 176, 0}},
        {AlarmId::SelectCd, "QLabel", "Select CD", {156, 21, 112, 14}},
        {AlarmId::SelectTrack, "QLabel", "Select Track", {159, 88, 104, 13}},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.id);
        QWidget* widget = dialog->control(c.id);
        ASSERT_NE(widget, nullptr);
        // Compares the exact class name, so a subclass counts as another kind: the disc list must
        // be a CloseUpComboBox, the track list a plain QComboBox.
        EXPECT_STREQ(widget->metaObject()->className(), c.kind);
        const QRect want = units.rect(c.dlu.x(), c.dlu.y(), c.dlu.width(), c.dlu.height());
        EXPECT_EQ(widget->pos(), want.topLeft());
        // A text is never cut: its control may grow to the right, only as far as it needs.
        if (c.text) {
            // With a template width of 80 pixels, a text needing 95 gives 95 and one needing 60
            // leaves 80.
            EXPECT_EQ(widget->width(), std::max(want.width(), widget->sizeHint().width()));
        } else {
            EXPECT_EQ(widget->width(), want.width());
        }
        // A drop-down list's template height counts its open list; closed it is one line.
        if (c.dlu.height() > 0) {
            EXPECT_EQ(widget->height(), want.height());
        }
        if (c.text) {
            // Buttons and labels both have a "text" property, so one lookup serves them without a
            // cast.
            const QVariant text = widget->property("text");
            EXPECT_EQ(text.toString(), QString::fromUtf8(c.text));
        }
    }
    QFrame* frame = nullptr;
    for (QFrame* f : dialog->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
        // QLabel derives from QFrame, so the search returns the labels as well; the exact class
        // name leaves the plain frame.
        if (QString::fromUtf8(f->metaObject()->className()) == QStringLiteral("QFrame"))
            frame = f;
    }
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->geometry(), units.rect(7, 66, 111, 58));

    // Twice the font, twice the dialog: its proportions are kept.
    QFont big = dialog->font();
    // Needs a font sized in points: pointSizeF() is -1 for one sized in pixels.
    big.setPointSizeF(big.pointSizeF() * 2);
    // Set before the second dialog is made, so that it is laid out with the doubled font from the
    // start.
    QApplication::setFont(big);
    auto larger = Open();
    QApplication::setFont(QFont());
    const DialogUnits bigUnits = DialogUnits::forFont(larger->font());
    // units was computed before the font changed, so it still holds the smaller measure although
    // the first dialog is open.
    EXPECT_GT(bigUnits.baseWidth(), units.baseWidth());
    EXPECT_EQ(larger->control(AlarmId::Help)->geometry(), bigUnits.rect(206, 170, 50, 14));
}

TEST_F(AlarmDialogTest, TabStopsFollowTheTemplateAndTheRadioButtonsFormTwoGroups) {
    auto dialog = Open();
    // The expected Tab order, starting at OK. The spin is left out because it takes no focus,
    // which is checked after the walk.
    const int stops[] = {AlarmId::Ok,       AlarmId::Cancel,       AlarmId::Help,
                         AlarmId::TimeEdit, AlarmId::SetAlarmTime, AlarmId::SetStopTime,
                         AlarmId::StopCd,   AlarmId::AlarmOn,      AlarmId::AlarmOff,
                         AlarmId::DiscList, AlarmId::TrackList};
    std::vector<int> chain;
    QWidget* w = dialog->control(AlarmId::Ok);
    // Qt's focus chain is a ring, so the walk begins at OK and ends on reaching it again; the test
    // comes after the step because start and end are the same widget. Forty collected ids, far
    // above the eleven expected, end it too.
    do {
        if (w->focusPolicy() & Qt::TabFocus) {
            // A widget without this property yields 0, so inner widgets that carry no id drop out
            // of the order.
            const int id = w->property("controlId").toInt();
            if (id != 0)
                chain.push_back(id);
        }
        w = w->nextInFocusChain();
    } while (w != dialog->control(AlarmId::Ok) && chain.size() < 40);
    EXPECT_EQ(chain, std::vector<int>(std::begin(stops), std::end(stops)));
    EXPECT_EQ(dialog->control(AlarmId::TimeSpin)->focusPolicy(), Qt::NoFocus);

    // Each group is exclusive on its own.
    EXPECT_TRUE(Checked(*dialog, AlarmId::SetAlarmTime));
    EXPECT_TRUE(Checked(*dialog, AlarmId::AlarmOff));
    // After each click both pairs are checked: the clicked pair must swap and the other keep its
    // choice. Auto-exclusive radio buttons under one parent would otherwise all uncheck each
    // other.
    Click(*dialog, AlarmId::AlarmOn);
    EXPECT_FALSE(Checked(*dialog, AlarmId::AlarmOff));
    EXPECT_TRUE(Checked(*dialog, AlarmId::SetAlarmTime));
    Click(*dialog, AlarmId::SetStopTime);
    EXPECT_FALSE(Checked(*dialog, AlarmId::SetAlarmTime));
    EXPECT_TRUE(Checked(*dialog, AlarmId::AlarmOn));
}

TEST_F(AlarmDialogTest, OkStoresTheTypedTimeInUpperCaseOrSaysWhyNot) {
    struct Case {
        const char* typed;
        const char* shown;
        bool accepted;
        uint32_t minutes;
    };
    // Accepted times are minutes since midnight: 07:05 AM is 7 * 60 + 5 = 425, 12:30 AM is 30 and
    // 12:30 PM is 12 * 60 + 30 = 750. The hour needs two digits and the AM or PM must be there,
    // but text after it is ignored, so "10:30 amxyz" still gives 630.
    const Case cases[] = {
        {"7:05 am", "7:05 AM", false, 0},
        {"07:05 am", "07:05 AM", true, 425},
        {"12:30 AM", "12:30 AM", true, 30},
        {"12:30 pm", "12:30 PM", true, 750},
        {"10:30 amxyz", "10:30 AMXYZ", true, 630},
        {"10:30", "10:30", false, 0},
        {"", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The prompter keeps its messages from one case to the next, and each case expects either
        // none or exactly one.
        player.prompter.clearShown();
        // No accepted case yields 1, so finding 1 afterwards proves that a refused text stored
        // nothing.
        state().AlarmTime = 1;
        auto dialog = Open();
        Type(*dialog, QString::fromLatin1(c.typed));
        // Checked before OK is clicked: the upper case appears while typing, not on storing.
        EXPECT_EQ(TimeBox(*dialog)->text(), QLatin1String(c.shown));
        Click(*dialog, AlarmId::Ok);
        // A refused time leaves the dialog open for another try.
        EXPECT_EQ(dialog->isVisible(), !c.accepted);
        EXPECT_EQ(state().AlarmConfirmed, c.accepted ? 1 : 0);
        EXPECT_EQ(state().AlarmTime, c.accepted ? c.minutes : 1u);
        if (c.accepted) {
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_TRUE(player.prompter.messages().empty());
        } else {
            ASSERT_EQ(player.prompter.messages().size(), 1u);
            EXPECT_EQ(player.prompter.messages()[0].text, kBadTime);
            EXPECT_EQ(player.prompter.messages()[0].caption, QStringLiteral("Error"));
        }
    }
}

// Clicking the other time button first stores the shown text into the time that was being edited,
// then shows the newly chosen time. The steps build on each other, so the stored values carry
// through to the end of the test.
TEST_F(AlarmDialogTest, SwitchingTheTimeButtonsStoresTheShownTimeIntoTheOtherTime) {
    state().AlarmTime = 7 * 60 + 30;
    state().StopTime = 10 * 60;
    auto dialog = Open();
    EXPECT_EQ(TimeBox(*dialog)->text(), QStringLiteral("07:30 AM"));

    Type(*dialog, QStringLiteral("08:00 AM"));
    Click(*dialog, AlarmId::SetStopTime);
    // 08:00 AM is 8 * 60 = 480 and goes to the alarm time, which was chosen while it was typed.
    // The box then shows the untouched stop time, 600 minutes.
    EXPECT_EQ(state().AlarmTime, 480u);
    EXPECT_EQ(TimeBox(*dialog)->text(), QStringLiteral("10:00 AM"));

    Type(*dialog, QStringLiteral("10:15 AM"));
    Click(*dialog, AlarmId::SetAlarmTime);
    // 10 * 60 + 15 = 615. The box goes back to the 480 stored by the first switch.
    EXPECT_EQ(state().StopTime, 615u);
    EXPECT_EQ(TimeBox(*dialog)->text(), QStringLiteral("08:00 AM"));

    // The button already chosen: the alarm time is not copied into the stop time.
    Type(*dialog, QStringLiteral("09:00 AM"));
    // The button is checked already, so nothing is switched: 09:00 AM, which would be 540, reaches
    // neither time.
    Click(*dialog, AlarmId::SetAlarmTime);
    EXPECT_EQ(state().StopTime, 615u);
    EXPECT_EQ(state().AlarmTime, 480u);

    // A bad text leaves the other time as it was.
    Type(*dialog, QStringLiteral("9:00 AM"));
    // "9:00 AM" lacks the leading zero and is refused.
    Click(*dialog, AlarmId::SetStopTime);
    EXPECT_EQ(state().AlarmTime, 480u);
    // The prompter is not cleared in this test, so a count of one also shows that the earlier
    // switches raised no message.
    ASSERT_EQ(player.prompter.messages().size(), 1u);
    EXPECT_EQ(player.prompter.messages()[0].text, kBadTime);

    // OK stores into the time the buttons name.
    Type(*dialog, QStringLiteral("11:00 PM"));
    Click(*dialog, AlarmId::Ok);
    // 23 * 60 = 1380 lands in the stop time, so the refused text did not keep the button from
    // changing over.
    EXPECT_EQ(state().StopTime, 1380u);
    EXPECT_EQ(state().AlarmTime, 480u);
}

TEST_F(AlarmDialogTest, TheSpinStepsAMinuteAndGoesRoundTheDay) {
    struct Case {
        uint32_t start;
        // A pointer to the member function that returns the arrow to click, so one loop serves
        // both directions.
        QToolButton* (TimeSpin::*arrow)() const;
        std::vector<const char*> shown;
        uint32_t stored;
    };
    // 1438 is 11:58 PM: three steps up give 1439, then 0, then 1. From 1, three steps down give 0,
    // 1439 and 1438. The last case crosses noon, where 719 (11:59 AM) becomes 720, shown as 12:00
    // PM.
    const Case cases[] = {
        {1438, &TimeSpin::upArrow, {"11:59 PM", "12:00 AM", "12:01 AM"}, 1},
        {1, &TimeSpin::downArrow, {"12:00 AM", "11:59 PM", "11:58 PM"}, 1438},
        {719, &TimeSpin::upArrow, {"12:00 PM", "12:01 PM"}, 721},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        state().AlarmTime = c.start;
        auto dialog = Open();
        auto* spin = At<TimeSpin>(*dialog, AlarmId::TimeSpin);
        for (const char* shown : c.shown) {
            QTest::mouseClick((spin->*c.arrow)(), Qt::LeftButton);
            EXPECT_EQ(TimeBox(*dialog)->text(), QLatin1String(shown));
        }
        // OK must store the minute last shown, so the text written by the spin has to read back
        // correctly.
        Click(*dialog, AlarmId::Ok);
        EXPECT_EQ(state().AlarmTime, c.stored);
    }
}

TEST_F(AlarmDialogTest, OkWithAlarmOffSwitchesTheArmedAlarmOffFirstEvenWithABadTime) {
    // The alarm must be on before the dialog opens; otherwise there would be nothing for OK to
    // switch off.
    state().AlarmOn = 1;
    state().StopOn = 0;
    state().AlarmTrackNumber = 2;
    auto dialog = Open();
    EXPECT_TRUE(Checked(*dialog, AlarmId::AlarmOn));
    Click(*dialog, AlarmId::AlarmOff);
    Click(*dialog, AlarmId::StopCd);
    // Index 4 is track 5, since the list counts from 0 and track numbers from 1.
    Tracks(*dialog)->setCurrentIndex(4);
    Type(*dialog, QStringLiteral("bad"));
    Click(*dialog, AlarmId::Ok);

    // The callback records AlarmOn at the moment it runs. A 1 shows that it ran before OK cleared
    // the flag, and the single entry that it ran once.
    EXPECT_EQ(cancelsSeenWithAlarmOn, std::vector<int>{1});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(player.prompter.messages().size(), 1u);
    // Everything but the time took effect.
    EXPECT_EQ(state().AlarmOn, 0);
    EXPECT_EQ(state().StopOn, 1);
    EXPECT_EQ(state().AlarmTrackNumber, 5);
    // The confirmation depends on the time being accepted, so it stays clear although the other
    // settings were stored.
    EXPECT_EQ(state().AlarmConfirmed, 0);

    // Once off, a second OK has nothing to switch off.
    Type(*dialog, QStringLiteral("06:00 AM"));
    Click(*dialog, AlarmId::Ok);
    EXPECT_EQ(cancelsSeenWithAlarmOn.size(), 1u);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(AlarmDialogTest, CancelEscapeAndTheCloseBoxStoreNothing) {
    for (const char* how : {"Cancel", "Escape", "close box"}) {
        SCOPED_TRACE(how);
        state().AlarmTime = 100;
        // Set to 1 so that the clearing done by opening the dialog can be seen.
        state().AlarmConfirmed = 1;
        auto dialog = Open();
        EXPECT_EQ(state().AlarmConfirmed, 0); // cleared by opening
        // Set again after opening, to tell the ways of closing apart: Cancel and Escape must bring
        // it back to 0, while the close box leaves this 1.
        state().AlarmConfirmed = 1;
        Type(*dialog, QStringLiteral("06:00 AM"));
        Click(*dialog, AlarmId::AlarmOn);
        const std::string which = how;
        if (which == "Cancel")
            Click(*dialog, AlarmId::Cancel);
        else if (which == "Escape")
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            dialog->close();
        EXPECT_FALSE(dialog->isVisible());
        // Still 01:40 AM; the typed 06:00 AM would have made it 360.
        EXPECT_EQ(state().AlarmTime, 100u);
        EXPECT_EQ(state().AlarmOn, 0);
        // Cancel and Escape clear the confirmation; the close box leaves what opening left.
        EXPECT_EQ(state().AlarmConfirmed, which == "close box" ? 1 : 0);
    }
}

// Each block ends by destroying its dialog, so the next opening starts from the player state and
// the rig's memory object alone. The order of the blocks matters, because each relies on what the
// one before left remembered.
TEST_F(AlarmDialogTest, OnlyTheStopBoxShowsThroughToTheNextOpening) {
    {
        auto dialog = Open();
        EXPECT_FALSE(Checked(*dialog, AlarmId::StopCd));
        Click(*dialog, AlarmId::StopCd);
        Click(*dialog, AlarmId::SetStopTime);
        Click(*dialog, AlarmId::AlarmOn);
        Click(*dialog, AlarmId::Ok);
        EXPECT_EQ(state().StopOn, 1);
    }
    // The stop time fired, and the alarm went off.
    state().StopOn = 0;
    state().AlarmOn = 0;
    {
        auto dialog = Open();
        // StopOn is 0 here, so the check mark comes from the earlier OK. The time buttons are back
        // at the alarm time, and the alarm buttons follow AlarmOn, now 0.
        EXPECT_TRUE(Checked(*dialog, AlarmId::StopCd));
        EXPECT_TRUE(Checked(*dialog, AlarmId::SetAlarmTime));
        EXPECT_TRUE(Checked(*dialog, AlarmId::AlarmOff));
        // Unchecked, then the close box: the close box is not remembered.
        Click(*dialog, AlarmId::StopCd);
        dialog->close();
    }
    {
        auto dialog = Open();
        EXPECT_TRUE(Checked(*dialog, AlarmId::StopCd));
        Click(*dialog, AlarmId::Ok);
        EXPECT_EQ(state().StopOn, 1);
        // A set StopOn checks the box whatever it was.
    }
    {
        auto dialog = Open();
        // The box opens checked because StopOn is 1, so this click unchecks it. Cancel, unlike the
        // close box, has that remembered.
        Click(*dialog, AlarmId::StopCd);
        Click(*dialog, AlarmId::Cancel);
    }
    // With StopOn at 0 the box can only show what is remembered, here the unchecked state left by
    // Cancel.
    state().StopOn = 0;
    EXPECT_FALSE(Checked(*Open(), AlarmId::StopCd));
    // The remembered state is still unchecked, so the check mark now comes from StopOn alone.
    state().StopOn = 1;
    EXPECT_TRUE(Checked(*Open(), AlarmId::StopCd));
}

TEST_F(AlarmDialogTest, TheDiscListIsSortedAndChoosesTheDiscInTheDrive) {
    AddDisc("333", "BEST", 2);
    AddDisc("111", "Zeta", 3);
    AddDisc("222", "alpha", 3);
    // The disc in the drive, listed last, titled as another disc is except for case.
    const std::string current = player.device().GetInfo(0);
    // Replaces the whole listing to fix its order; the records that AddDisc wrote stay. With the
    // current disc last, "BEST" comes before "best" in the file too.
    catalogue().titlesFile().replace(
        {{"333", "BEST"}, {"111", "Zeta"}, {"222", "alpha"}, {current, "best"}});

    auto dialog = Open();
    // The order ignores case; sorting by character code would give BEST, Zeta, alpha, best.
    EXPECT_EQ(Items(Discs(*dialog)), (std::vector<QString>{"alpha", "BEST", "best", "Zeta"}));
    // The first title that begins with the disc's title, whatever its case.
    EXPECT_EQ(Discs(*dialog)->currentText(), QStringLiteral("BEST"));
    // These are the two tracks of disc 333: the tracks follow the title selected in the list, not
    // the identity of the disc in the drive.
    EXPECT_EQ(Items(Tracks(*dialog)), (std::vector<QString>{"BEST 1", "BEST 2"}));
}

TEST_F(AlarmDialogTest, TheTrackListFollowsTheDiscOnlyWhenTheDropDownCloses) {
    AddDisc("1010", "Ten", 10);
    AddDisc("909", "Nine", 9);
    // Track 10 is index 9: it exists on "Ten" but is past the end of "Nine", which has nine
    // tracks, so the selection falls back to the first.
    state().AlarmTrackNumber = 10;
    auto dialog = Open();

    ChooseDisc(*dialog, QStringLiteral("Ten"));
    ASSERT_EQ(Tracks(*dialog)->count(), 10);
    EXPECT_EQ(Tracks(*dialog)->currentText(), QStringLiteral("Ten 10"));
    ChooseDisc(*dialog, QStringLiteral("Nine"));
    ASSERT_EQ(Tracks(*dialog)->count(), 9);
    EXPECT_EQ(Tracks(*dialog)->currentIndex(), 0);

    // The arrow keys on the closed list change the disc, not the tracks.
    Discs(*dialog)->setFocus();
    const int before = Discs(*dialog)->currentIndex();
    // "Ten" sorts after "Nine", so there is an entry below to move to.
    QTest::keyClick(Discs(*dialog), Qt::Key_Down);
    // Without a real change of disc, the two checks that follow would pass without proving
    // anything.
    ASSERT_NE(Discs(*dialog)->currentIndex(), before);
    EXPECT_EQ(Tracks(*dialog)->count(), 9);
    EXPECT_EQ(Tracks(*dialog)->itemText(0), QStringLiteral("Nine 1"));

    // OK keeps only the track's number.
    Tracks(*dialog)->setCurrentIndex(6);
    Click(*dialog, AlarmId::Ok);
    // Index 6 is stored as 7.
    EXPECT_EQ(state().AlarmTrackNumber, 7);
}

TEST_F(AlarmDialogTest, AListedDiscWithoutARecordRebuildsTheTitlesFile) {
    // Listed by title only: no record is created under this identity, so there are no tracks to
    // read.
    catalogue().titlesFile().add("4242", "Gone");
    state().AlarmTrackNumber = 0;
    auto dialog = Open();
    EXPECT_EQ(Tracks(*dialog)->currentIndex(), -1); // no track chosen: none selected
    ChooseDisc(*dialog, QStringLiteral("Gone"));
    EXPECT_EQ(Tracks(*dialog)->count(), 0);
    const TitlesFile::Listing listing = catalogue().titlesFile().listTitles("4242");
    // Choosing the disc has dropped its entry: the identity no longer has a title in the file.
    EXPECT_FALSE(listing.currentTitle.has_value());
    // Nothing selected: OK stores no track.
    Click(*dialog, AlarmId::Ok);
    // Index -1 goes with track number 0, as index 6 goes with 7.
    EXPECT_EQ(state().AlarmTrackNumber, 0);
}

TEST_F(AlarmDialogTest, HelpComesFromTheButtonF1TheCaptionButtonAndTheRightButton) {
    using Kind = RecordingHelp::Kind;
    {
        auto dialog = Open();
        Click(*dialog, AlarmId::Help);
        ASSERT_EQ(player.help.calls.size(), 1u);
        EXPECT_EQ(player.help.calls[0], (RecordingHelp::Call{Kind::Topic, dialog.get(), 255}));
    }
    // The Help button alone does not make the dialog quit help.
    EXPECT_EQ(player.help.calls.size(), 1u);
    // Cleared so that the second part counts only its own calls.
    player.help.calls.clear();

    // Control ids and the help context each must ask for. A label shares the context of its list,
    // and Alarm On and Alarm Off share 256.
    const std::pair<int, int> table[] = {
        {AlarmId::AlarmOn, 256},      {AlarmId::AlarmOff, 256},    {AlarmId::StopCd, 257},
        {AlarmId::SetAlarmTime, 258}, {AlarmId::SetStopTime, 259}, {AlarmId::DiscList, 260},
        {AlarmId::SelectCd, 260},     {AlarmId::SelectTrack, 261}, {AlarmId::TimeEdit, 264},
        {AlarmId::TrackList, 261},    {AlarmId::Ok, 262},          {AlarmId::Cancel, 263},
    };
    // Kept for its address alone, to compare with the Quit call recorded once the dialog has been
    // destroyed.
    const TAlarm* gone = nullptr;
    {
        auto dialog = Open();
        gone = dialog.get();
        dialog->activateWindow();
        // The F1 check below needs the time box to hold the keyboard focus, which a widget gets
        // only in the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        for (const auto& [id, context] : table) {
            SCOPED_TRACE(id);
            QWidget* control = dialog->control(id);
            player.help.calls.clear();
            // A right click offers "What's this?" first; the caption's button goes straight on.
            QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2),
                                   control->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(control, &menu);
            QHelpEvent whatsThis(QEvent::WhatsThis, QPoint(2, 2), control->mapToGlobal(QPoint()));
            QApplication::sendEvent(control, &whatsThis);
            // The two calls differ only in the last flag: true for the right click, false for the
            // caption button's event.
            const RecordingHelp::Call expected[] = {
                {Kind::ControlHelp, dialog.get(), context, id, true},
                {Kind::ControlHelp, dialog.get(), context, id, false},
            };
            // Comparing the whole list also catches an extra or a missing call, not just a wrong
            // one.
            EXPECT_EQ(player.help.calls,
                      std::vector<RecordingHelp::Call>(std::begin(expected), std::end(expected)));
        }
        // F1 asks about the control that has the focus; the spin and Help have no pop-up.
        player.help.calls.clear();
        TimeBox(*dialog)->setFocus();
        QTest::keyClick(TimeBox(*dialog), Qt::Key_F1);
        ASSERT_EQ(player.help.calls.size(), 1u);
        // The flag is true, so F1 is handled as the right click is.
        EXPECT_EQ(player.help.calls[0], (RecordingHelp::Call{Kind::ControlHelp, dialog.get(), 264,
                                                             AlarmId::TimeEdit, true}));
        // Clears the F1 call, so that the spin's silence shows here and the Quit is the only call
        // left after the block.
        player.help.calls.clear();
        QWidget* spin = dialog->control(AlarmId::TimeSpin);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), spin->mapToGlobal(QPoint()));
        QApplication::sendEvent(spin, &menu);
        EXPECT_TRUE(player.help.calls.empty());
    }
    ASSERT_EQ(player.help.calls.size(), 1u);
    // Made while the dialog was being destroyed. The first dialog, which used only its Help
    // button, made no such call.
    EXPECT_EQ(player.help.calls[0], (RecordingHelp::Call{Kind::Quit, gone}));
}

// A screen reader hears each list by its label, the time box by its role.
TEST_F(AlarmDialogTest, TheListsAndTheTimeBoxHaveTheirNamesForAScreenReader) {
    auto dialog = Open();
    const std::pair<QWidget*, const char*> labelled[] = {
        {Discs(*dialog), "Select CD"},
        {Tracks(*dialog), "Select Track"},
    };
    for (const auto& [list, label] : labelled) {
        // Qt reports this relation for a QLabel whose buddy is the list, so it fails if the label
        // is merely placed beside it.
        const auto labels =
            QAccessible::queryAccessibleInterface(list)->relations(QAccessible::Label);
        // Guards the front() below, which needs at least one entry.
        ASSERT_EQ(labels.size(), 1) << label;
        EXPECT_EQ(labels.front().first->text(QAccessible::Name), QString::fromLatin1(label));
    }
    // The time box has no label in the template, so its accessible name is checked directly.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(TimeBox(*dialog))->text(QAccessible::Name),
              QStringLiteral("Time"));
}

} // namespace
