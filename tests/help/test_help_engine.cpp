// The help engine with the built-in pages, as the windows call it: offscreen, real widgets.

#include "app/main_frame.h"
#include "app/tracks_popup.h"
#include "core/command_ids.h"
#include "help/context_help.h"
#include "help/help_engine.h"
#include "panel/player_panel.h"
#include "support/panel_probe.h"
#include "support/player_builder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QWhatsThis>

namespace {

// Chooses the first item of every "What's this?" menu and keeps the texts it was offered.
struct MenuAnswer {
    // One entry per menu, its item texts joined with '|'. The size therefore counts menus, and an
    // entry of just "What's this?" also proves that the menu had a single item.
    QStringList offered;
    // When false, the chooser returns null, which is how a dismissed menu looks to the engine.
    bool choose = true;
    void attach(HelpEngine& engine) {
        // The chooser captures `this`, so a MenuAnswer must stay where it is, neither moved nor
        // destroyed, as long as the engine may still open a menu.
        engine.setMenuChooser([this](QMenu& menu, QPoint) -> QAction* {
            QStringList texts;
            for (QAction* action : menu.actions())
                texts.append(action->text());
            offered.append(texts.join(QLatin1Char('|')));
            return choose && !menu.actions().isEmpty() ? menu.actions().first() : nullptr;
        });
    }
};

// sendEvent delivers before it returns, so the event can live on the stack and a test can check
// the outcome on its next line.
void SendContextMenu(QWidget* widget) {
    const QPoint centre = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &event);
}

// With no pop-up the text is empty, so a check on its words fails as an expectation instead of
// reading through a null pointer.
QString PopupText(const HelpEngine& engine) {
    return engine.popup() != nullptr ? engine.popup()->text() : QString();
}

// Objects given to deleteLater() wait for an event loop, which a test body does not return to.
// Sending the deferred deletes by hand destroys closed help windows now, so that null checks
// afterwards mean something.
void FinishClosing() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A visible player wired to its own help engine. The members' order matters: player_ is built with
// a pointer to engine_, so the engine must be constructed before it and destroyed after it.
class ShownPlayer : public ::testing::Test {
protected:
    ShownPlayer()
        : player_([this] {
              TestPlayerOptions options;
              options.show = ShowCommand::Normal;
              options.helpEngine = &engine_;
              return options;
          }()) {
        answer_.attach(engine_);
    }
    TWakoraDlgClient& panel() { return player_.panel(); }

    HelpEngine engine_;
    MenuAnswer answer_;
    TestPlayer player_;
};

TEST_F(ShownPlayer, F1OpensTheContentsBesideThePanel) {
    QWidget* frame = panel().window();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // The key goes to a button and not to the frame, so this also covers F1 finding its way from a
    // child control to the help.
    QTest::keyClick(panel().Buttons().PlayButton, Qt::Key_F1);

    HelpWindow* window = engine_.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->currentFile(), "index.html");
    EXPECT_TRUE(window->browser()->toPlainText().contains("The panel and its buttons"));
    // Where it was placed (the offscreen platform adds a frame of its own to the geometry).
    EXPECT_TRUE(
        frame->screen()->availableGeometry().contains(QRect(window->pos(), window->size())));
    EXPECT_EQ(panel().HelpUsed(), 1);

    // Asked again, the same window comes forward.
    panel().Command(MenuId::Help);
    EXPECT_EQ(engine_.window(), window);
}

TEST_F(ShownPlayer, ARightClickOnAButtonOffersWhatsThisFirstThenItsPopup) {
    QCursor::setPos(panel().mapToGlobal(QPoint(30, 30)));
    SendContextMenu(panel().Buttons().PlayButton);
    EXPECT_EQ(answer_.offered, QStringList{"What's this?"});
    EXPECT_TRUE(PopupText(engine_).startsWith("<b>Play</b>"));
    // The words of a link stay; the link, which a click in a pop-up cannot follow, goes.
    EXPECT_TRUE(PopupText(engine_).contains("press Pause again"));
    EXPECT_FALSE(PopupText(engine_).contains("<a "));
    EXPECT_EQ(panel().HelpUsed(), 1);

    // Dismissing the menu shows nothing.
    engine_.popup()->close();
    // Deletes the closed pop-up, so the null check below can only be about the second right click.
    FinishClosing();
    answer_.choose = false;
    SendContextMenu(panel().Buttons().EjectButton);
    // The menu did open a second time; it was the null choice that kept the pop-up away.
    EXPECT_EQ(answer_.offered.size(), 2);
    EXPECT_EQ(engine_.popup(), nullptr);
}

TEST_F(ShownPlayer, WhatsThisOnTheContinuousIndicatorShowsItsPopupAtThePointer) {
    const QPoint at = panel().mapToGlobal(panel().Layout().ContinuousRect().center());
    QCursor::setPos(at);
    QStringList offered;
    // The panel's track menu is answered through the panel's own hook and not the engine's
    // chooser, so its text is collected in a local list. Just the first item is recorded, so the
    // menu may hold others after it.
    PanelProbe::Menus(panel()).Track = [&offered](QMenu& menu, QPoint) {
        offered.append(menu.actions().first()->text());
        return menu.actions().first();
    };
    QTest::mousePress(&panel(), Qt::RightButton, {}, panel().Layout().ContinuousRect().center());
    EXPECT_EQ(offered, QStringList{"What's this?"});
    HelpPopup* popup = engine_.popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->text().startsWith("<b>Continuous play</b>"));
    // The line break comes from the page's own source, which the pop-up keeps as written.
    // Rewrapping that paragraph in the help page breaks this check.
    EXPECT_TRUE(popup->text().contains("after\nthe last entry")) << popup->text().toStdString();
    EXPECT_FALSE(popup->text().contains("<h1>"));
    EXPECT_FALSE(popup->text().contains("See also"));
    // At the pointer, moved left where it would stand over the screen's edge.
    const QPoint pointer = QCursor::pos(); // where the press left it
    EXPECT_TRUE(QRect(popup->pos(), popup->size()).contains(pointer));
    // Only the horizontal position may give way to the screen's edge; the top stays on the
    // pointer's row.
    EXPECT_EQ(popup->pos().y(), pointer.y());
}

// The panel and the frame each quit when they go; the window closes with the last of them.
TEST(HelpEngine, ThePlayersWindowsCloseHelpWhenTheProgramEnds) {
    // Declared outside the block so that it outlives the player and can still be asked for its
    // window afterwards.
    HelpEngine engine;
    {
        TestPlayerOptions options;
        options.helpEngine = &engine;
        TestPlayer player(options);
        // Help is asked for once through the frame and once through the panel, so both count as
        // its users and both have to quit before the window closes.
        player.frame().TracksPopupCommand(TracksPopupId::Help);
        player.panel().Command(MenuId::Help);
        ASSERT_NE(engine.window(), nullptr);
        player.frame().close(); // the close query: the frame quits
        EXPECT_NE(engine.window(), nullptr);
    } // the panel goes
    EXPECT_EQ(engine.window(), nullptr);
}

// The placement is plain geometry on rectangles, so no window is needed. The help window keeps a
// gap of 8 from its caller and its top level with the caller's, unless it would then leave the
// screen.
TEST(HelpWindow, StandsBesideTheWindowThatAskedWhereThereIsRoom) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize size(760, 520);
    struct Case {
        const char* name;
        QRect caller;
        QRect expected;
    };
    // Right of the first caller is 400 + 507 + 8 = 915, which leaves 1005 for a width of 760. In
    // the second, the left side gives 1100 - 8 - 760 = 332. The third has 705 on the right against
    // 692 on the left, so the wider side wins and the window shrinks to it. In the fifth, 312 and
    // 292 are both too little, so it keeps its full width and overlaps the caller at 1920 - 760 =
    // 1160. The last moves up to 1080 - 520 = 560.
    const Case cases[] = {
        {"room to the right", {400, 300, 507, 189}, {915, 300, 760, 520}},
        {"room only to the left", {1100, 300, 507, 189}, {332, 300, 760, 520}},
        {"narrower room on both sides", {700, 300, 507, 189}, {1215, 300, 705, 520}},
        {"narrower room on the left", {600, 300, 1100, 189}, {0, 300, 592, 520}},
        {"no room either side", {300, 100, 1300, 189}, {1160, 100, 760, 520}},
        {"low on the screen", {100, 1000, 507, 189}, {615, 560, 760, 520}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceHelpWindow(c.caller, size, screen), c.expected) << c.name;
    // A small screen gets a window no larger than itself.
    EXPECT_EQ(PlaceHelpWindow({0, 0, 200, 100}, size, {0, 0, 640, 480}), QRect(0, 0, 640, 480));
}

TEST(HelpPopup, TheNextClickOrKeyClosesIt) {
    enum class Input { ClickInside, Key };
    // An input uses its pop-up up, so each kind gets a fresh engine and pop-up.
    for (const Input input : {Input::ClickInside, Input::Key}) {
        HelpEngine engine;
        QWidget caller;
        engine.showPopup(&caller, 252);
        // A QPointer turns null when its object is deleted, which lets the test tell the two
        // stages apart: hidden as soon as the input arrives, deleted once the deferred deletes
        // have run.
        QPointer<HelpPopup> popup = engine.popup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->isVisible());
        if (input == Input::ClickInside)
            QTest::mouseClick(popup, Qt::LeftButton, {}, popup->rect().center());
        else
            QTest::keyClick(popup, Qt::Key_Space);
        EXPECT_FALSE(popup->isVisible());
        FinishClosing();
        EXPECT_EQ(popup, nullptr);
        EXPECT_EQ(engine.popup(), nullptr);
    }
}

TEST(HelpEngine, TopicsByNumberAndAGapSaysWhichTopicIsMissing) {
    HelpEngine engine;
    QDialog alarm; // the alarm dialog's Help button
    engine.showTopic(&alarm, 255);
    ASSERT_NE(engine.window(), nullptr);
    EXPECT_EQ(engine.window()->currentFile(), "alarm-setup.html");
    EXPECT_TRUE(engine.window()->notice().isEmpty());
    EXPECT_TRUE(engine.window()->browser()->toPlainText().contains("Alarm missed at 07:30 AM"));

    // No page carries the number 299. Both kinds of request then end in the help window, on the
    // contents page with a notice naming the number; even the pop-up request makes no pop-up.
    for (const bool popup : {false, true}) {
        if (popup)
            engine.showPopup(&alarm, 299);
        else
            engine.showTopic(&alarm, 299);
        EXPECT_EQ(engine.window()->currentFile(), "index.html") << popup;
        EXPECT_TRUE(engine.window()->notice().contains("299")) << popup;
        EXPECT_EQ(engine.popup(), nullptr) << popup;
        // The notice goes with the next page.
        engine.showTopic(&alarm, 228);
        EXPECT_TRUE(engine.window()->notice().isEmpty()) << popup;
    }

    // Back and forward follow the pages read.
    QTextBrowser* browser = engine.window()->browser();
    // The pages read so far are alarm-setup, index, preferences-options, index and
    // preferences-options, so one step back is the contents page and one step forward is the
    // preferences again.
    browser->backward();
    EXPECT_EQ(engine.window()->currentFile(), "index.html");
    browser->forward();
    EXPECT_EQ(engine.window()->currentFile(), "preferences-options.html");
}

TEST(HelpEngine, TheWindowClosesWhenTheLastWindowThatUsedHelpQuits) {
    HelpEngine engine;
    QWidget panel;
    QWidget frame;
    auto alarm = std::make_unique<QDialog>();
    engine.showContents(&panel);
    engine.showTopic(alarm.get(), 255); // a Help button: that dialog never quits
    engine.showContents(&frame);
    // The dialog is destroyed without a quit, and its request must not keep the help window open
    // after the others have gone.
    alarm.reset();

    engine.quit(&frame);
    ASSERT_NE(engine.window(), nullptr);
    EXPECT_TRUE(engine.window()->isVisible());
    // A bare count of the two windows would fall from 2 to 0 here and close the help while the
    // panel still runs, so the engine has to tell its callers apart.
    engine.quit(&frame); // twice is once
    ASSERT_NE(engine.window(), nullptr);

    engine.quit(&panel);
    // The engine gives up its pointer at once, before the deferred delete below has run.
    EXPECT_EQ(engine.window(), nullptr);
    FinishClosing();

    // Help asked for again opens a new window.
    engine.showContents(&panel);
    EXPECT_NE(engine.window(), nullptr);
}

TEST(HelpWindow, TheSearchFieldFindsThePagesOfAWord) {
    HelpEngine engine;
    QWidget caller;
    engine.showContents(&caller);
    HelpWindow* window = engine.window();
    window->searchField()->setText(QStringLiteral("alarm"));
    QTest::keyClick(window->searchField(), Qt::Key_Return);
    QStringList titles;
    for (int i = 0; i < window->searchResults()->count(); ++i)
        titles.append(window->searchResults()->item(i)->text());
    // Checked with contains() because other pages may mention the word too; a new page about
    // alarms does not break this.
    EXPECT_TRUE(titles.contains("The alarm")) << titles.join(", ").toStdString();
    EXPECT_TRUE(titles.contains("Setting the alarm"));

    // A word of one page only.
    window->searchField()->setText(QStringLiteral("playerctl"));
    window->runSearch();
    // Holds as long as a single built-in page has this word; using it on a second page makes the
    // count 2.
    ASSERT_EQ(window->searchResults()->count(), 1);
    // Emitting the list's signal directly stands in for a click, without having to find the item's
    // place on the screen.
    window->searchResults()->itemClicked(window->searchResults()->item(0));
    EXPECT_EQ(window->currentFile(), "media-controls.html");
    EXPECT_EQ(window->windowTitle(), "Spindlo Help: Media controls, the tray and the system mixer");

    // The index leads by keyword.
    window->indexField()->setText(QStringLiteral("shuffle"));
    // Setting the text is enough to narrow the list; no key press is needed.
    ASSERT_EQ(window->indexList()->count(), 1);
    window->indexList()->itemClicked(window->indexList()->item(0));
    EXPECT_EQ(window->currentFile(), "random-indicator.html");
}

// A dialog laid out like the alarm dialog: a time box and OK with pop-up help, a spin without.
class HelpDialog : public ::testing::Test {
protected:
    // Pairs of control number and help context. The spin button's 351 is left out on purpose, to
    // stand for a control without help, and 100 belongs to none of the three widgets, so only the
    // F1 option can reach it.
    static constexpr ControlHelp kTable[] = {{101, 264}, {1, 262}, {100, 228}};

    // A separate step and not the constructor, because each test picks its own options and
    // ASSERT_TRUE needs a function returning void. Call it first in a test: the widget pointers
    // are null until then.
    void install(ContextHelp::Options options) {
        // Set before show(), since changing the flags of a visible window hides it.
        dialog_.setWindowFlag(Qt::WindowContextHelpButtonHint);
        timeBox_ = new QLineEdit(&dialog_);
        ok_ = new QPushButton(QStringLiteral("OK"), &dialog_);
        spin_ = new QPushButton(QStringLiteral("spin"), &dialog_);
        ok_->move(0, 40);
        spin_->move(0, 80);
        help_ =
            new ContextHelp(dialog_, &engine_, kTable, {{timeBox_, 101}, {ok_, 1}, {spin_, 351}},
                            options, [this] { ++used_; });
        answer_.attach(engine_);
        dialog_.show();
        dialog_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
    }

    // Declared before dialog_ so that it is destroyed after it; the dialog's context help is given
    // a pointer to this engine.
    HelpEngine engine_;
    MenuAnswer answer_;
    QDialog dialog_;
    QLineEdit* timeBox_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* spin_ = nullptr;
    ContextHelp* help_ = nullptr;
    int used_ = 0;
};

TEST_F(HelpDialog, RightClickAndF1OfferWhatsThisForTheControlsOfTheTable) {
    install({});
    SendContextMenu(timeBox_); // an edit box's own menu gives way
    EXPECT_EQ(answer_.offered, QStringList{"What's this?"});
    EXPECT_TRUE(PopupText(engine_).contains("time box"));
    EXPECT_EQ(used_, 1);

    SendContextMenu(spin_); // not in the table: nothing
    // The count stays at 1, so no menu was opened at all, not merely an empty one.
    EXPECT_EQ(answer_.offered.size(), 1);

    // Removes the first pop-up, so the text read after F1 can only belong to the second.
    engine_.popup()->close();
    FinishClosing();
    ok_->setFocus();
    QTest::keyClick(ok_, Qt::Key_F1);
    EXPECT_EQ(answer_.offered.size(), 2);
    EXPECT_TRUE(PopupText(engine_).startsWith("<b>Alarm Setup: OK</b>"));
    EXPECT_EQ(used_, 2);
}

TEST_F(HelpDialog, F1OfOneControlShowsItsPopupWhereverTheFocusIs) {
    // Control 100 leads through the table to context 228. The focus is on OK, whose own entry is
    // 262, so the expected text shows that the option wins over the focus.
    install({.rightClick = false, .f1OffersMenu = false, .f1Control = 100});
    ok_->setFocus();
    QTest::keyClick(ok_, Qt::Key_F1);
    EXPECT_TRUE(answer_.offered.isEmpty());
    EXPECT_TRUE(PopupText(engine_).contains("The options and the two lengths"));
    EXPECT_EQ(used_, 1);

    SendContextMenu(timeBox_); // no right-click help here: the edit box keeps its menu
    EXPECT_TRUE(answer_.offered.isEmpty());
    EXPECT_EQ(used_, 1);
}

TEST_F(HelpDialog, InWhatsThisModeTheNextClickOnAControlShowsItsPopup) {
    install({});
    QTest::keyClick(&dialog_, Qt::Key_F1, Qt::ShiftModifier); // the caption's help button
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    // In this mode the click goes straight to the pop-up, with no menu in between, and is not a
    // press of OK.
    QTest::mouseClick(ok_, Qt::LeftButton, {}, ok_->rect().center());
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    EXPECT_TRUE(answer_.offered.isEmpty());
    EXPECT_TRUE(PopupText(engine_).startsWith("<b>Alarm Setup: OK</b>"));
    EXPECT_EQ(used_, 1);

    // A control without a pop-up shows nothing and ends the mode.
    engine_.popup()->close();
    FinishClosing();
    // Entered directly this time, as the first half has already covered the key.
    QWhatsThis::enterWhatsThisMode();
    QTest::mouseClick(spin_, Qt::LeftButton, {}, spin_->rect().center());
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    EXPECT_EQ(engine_.popup(), nullptr);
    EXPECT_EQ(used_, 1);
}

} // namespace
