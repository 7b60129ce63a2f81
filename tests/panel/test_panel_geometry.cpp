/*
 * Checks where the panel, its buttons and its display areas lie, and what state the player is in
 * right after it is built. The geometry tests compare widget and layout rectangles with numbers
 * that follow from the size of a button face: the panel is 13 faces wide and 9 high. The later
 * tests read the start-up settings, paths, font and timers, and finally show that painting only
 * copies the back buffer. Each test that needs a player builds a fresh one, so no state passes
 * between them.
 */
#include "app/main_frame.h"
#include "catalogue/store_port.h"
#include "core/command_ids.h"
#include "panel/player_panel.h"
#include "res/pictures.h"
#include "settings/settings_store.h"
#include "support/panel_probe.h"
#include "support/player_builder.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// The expected values give right and bottom as the first pixel outside, while QRect's two-point
// constructor takes the last one inside. Edges(50, 20, 457, 122) is therefore 407 × 102 with its
// last pixel at (456, 121).
QRect Edges(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

TEST(PanelGeometry, StandardPicturesGiveTheWorkedExample) {
    // The numbers below rest on these two sizes, so the test stops here if a picture differs: 13 ×
    // 39 = 507 and 9 × 21 = 189 give the panel.
    ASSERT_EQ(Picture(PictureId::ButtonUp).size(), QSize(39, 21));
    ASSERT_EQ(Picture(PictureId::RandomOn).size(), QSize(52, 28));
    TestPlayer player;
    TWakoraDlgClient& panel = player.panel();

    EXPECT_EQ(panel.geometry(), QRect(0, 0, 507, 189));
    EXPECT_EQ(player.frame().size(), QSize(507, 189));
    // Equal limits mean that the user cannot resize the window.
    EXPECT_EQ(player.frame().minimumSize(), player.frame().maximumSize());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(player.frame().pos(),
              QPoint((screen.width() - 507) / 2, (screen.height() - 189) / 2));

    EXPECT_EQ(panel.Layout().UnitX(), 25);
    EXPECT_EQ(panel.Layout().UnitY(), 18);
    EXPECT_EQ(panel.Title().TitleWidth(), 287);
    EXPECT_EQ(panel.Layout().ClientArea(), QRect(0, 0, 507, 189));
    EXPECT_EQ(panel.Layout().DisplayRect(), Edges(50, 20, 457, 122));
    // The three mode pictures are stacked without gaps at the display's right edge: 405 + 52 =
    // 457, and 28 rows each lead from 20 to 48, 76 and 104.
    EXPECT_EQ(panel.Layout().ContinuousRect(), Edges(405, 20, 457, 48));
    EXPECT_EQ(panel.Layout().IntroRect(), Edges(405, 48, 457, 76));
    EXPECT_EQ(panel.Layout().RandomRect(), Edges(405, 76, 457, 104));
    EXPECT_EQ(panel.Layout().DisplayToggleRect(), Edges(50, 20, 405, 104));
    EXPECT_EQ(panel.TitleLine()->geometry(), QRect(2, 0, 503, 17));
    EXPECT_EQ(panel.BackBuffer().size(), QSize(507, 189));
    EXPECT_EQ(panel.Layout().DigitWidth(), 17);
    EXPECT_EQ(panel.Layout().DigitHeight(), 35);
    EXPECT_EQ(panel.window()->windowTitle(), QStringLiteral("Spindlo"));
}

TEST(PanelGeometry, ButtonsLieWhereTheLayoutPutsThem) {
    TestPlayer player;
    TPanelButtons& buttons = player.panel().Buttons();
    struct Place {
        int id;
        int x;
        int y;
    };
    // x0 = 58, number row at 138, transport row at 161.
    const Place places[] = {
        {ControlId::Stop, 58, 161},
        {ControlId::Play, 97, 161},
        {ControlId::Pause, 136, 161},
        {ControlId::Eject, 175, 161},
        {ControlId::SkipBack, 292, 161},
        {ControlId::SeekBack, 331, 161},
        {ControlId::SeekAhead, 370, 161},
        {ControlId::SkipAhead, 409, 161},
        {ControlId::Power, 5, 20},
        {ControlId::Edit, 462, 20},
        {ControlId::Minimize, 462, 48},
        {ControlId::Menu, 5, 48},
        {109, 58, 138},
        {110, 97, 138},
        {111, 136, 138},
        {112, 175, 138},
        {113, 214, 138},
        {114, 253, 138},
        {115, 292, 138},
        {116, 331, 138},
        {117, 370, 138},
        {ControlId::TrackZero, 409, 138},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.id);
        const TDrawButton* button = buttons.byId(place.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), QRect(place.x, place.y, 39, 21));
        // geometry() is relative to the parent, so the positions above hold only if that is the
        // panel itself.
        EXPECT_EQ(button->parentWidget(), &player.panel());
    }
}

// Whatever the face size, the number buttons and the transport buttons form two rows of ten
// button widths, centred, the transport row's fifth and sixth places empty.
TEST(PanelGeometry, TwoRowsOfTenPlacesForAnyFaceSize) {
    TestPlayer player;
    TWakoraDlgClient& panel = player.panel();
    TPanelButtons& b = panel.Buttons();
    const QSize faces[] = {{39, 21}, {40, 22}, {17, 9}, {64, 33}};
    for (const QSize face : faces) {
        SCOPED_TRACE(testing::Message() << face.width() << "x" << face.height());
        const int w = face.width();
        const int h = face.height();
        // The panel gets its size before the controls are laid out, as the expected positions are
        // worked out from 13 × 9 faces of the new size.
        panel.resize(13 * w, 9 * h);
        panel.LayoutControls(w, h);
        // For the 17 × 9 face this gives x0 = (221 - 170) / 2 = 25, a transport row at 81 - 9 - 7
        // = 65 and a number row at 65 - 9 - 2 = 54.
        const int x0 = (13 * w - 10 * w) / 2;
        const int transportY = 9 * h - h - 7;
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(b.TrackButtons[i]->geometry(), QRect(x0 + i * w, transportY - h - 2, w, h));
        // The index is the place in the row, and a null pointer marks a place that has to stay
        // empty.
        const TDrawButton* transport[] = {
            b.StopButton, b.PlayButton,     b.PauseButton,    b.EjectButton,     nullptr,
            nullptr,      b.SkipBackButton, b.SeekBackButton, b.SeekAheadButton, b.SkipAheadButton};
        for (int place = 0; place < 10; ++place) {
            const QRect slot(x0 + place * w, transportY, w, h);
            if (transport[place]) {
                EXPECT_EQ(transport[place]->geometry(), slot) << "place " << place;
                continue;
            }
            // An empty place is checked against the whole set of buttons, so one that strayed in
            // from elsewhere on the panel is found too.
            for (const TDrawButton* button : b.all())
                EXPECT_FALSE(button->geometry().intersects(slot)) << "place " << place;
        }
    }
}

TEST(PanelGeometry, CentredOnScreensOfAnySize) {
    struct Case {
        QSize screen;
        QPoint origin;
    };
    // 1280 - 507 = 773 gives 386, and 400 - 507 = -107 gives -53 and not -54. In the last case
    // both differences are -1, which has to become 0; rounding down would put the window at -1.
    const Case cases[] = {
        {{1280, 1024}, {386, 417}},
        {{508, 190}, {0, 0}},
        // Smaller than the panel: negative, the halves truncated toward zero.
        {{400, 150}, {-53, -19}},
        {{506, 188}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CentredOrigin(c.screen, QSize(507, 189)), c.origin) << c.screen.width();
}

// The settings are read before the window shows, with no disc in the drive, and a change
// the user makes then is kept by the close.
TEST(PanelState, TheSettingsAreReadAtStartAndAChangeWithoutADiscIsKept) {
    TestPlayerOptions options;
    options.disc = std::nullopt;
    TestPlayer player(std::move(options));
    const TPlayerState& s = player.state();
    // The first run's defaults.
    EXPECT_EQ(s.PlayOnStart, 1);
    EXPECT_EQ(s.ContPlay, 1);
    EXPECT_EQ(s.FlyByHints, 1);
    EXPECT_EQ(s.RandPlay, 0);
    EXPECT_EQ(s.IntroLength, 7);
    EXPECT_EQ(s.SwitchLength, 5);
    EXPECT_EQ(s.AlarmTrackNumber, 1);
    EXPECT_EQ(s.Display, 1);

    // Random order was 0 by default, so the command turns it on. The close query then writes the
    // settings, which are read back from the store and not from the player's state.
    player.panel().Command(MenuId::RandomOrder);
    player.frame().CanClose();
    const auto key = player.store().openKey(SettingsStore::kKeyPath);
    ASSERT_TRUE(key);
    // Starts at 0, so a read that delivers nothing cannot pass for the stored 1.
    uint8_t random = 0;
    EXPECT_TRUE(key->readValue("RandPlay", &random, 1));
    EXPECT_EQ(random, 1);
}

TEST(PanelState, PathsFontAndDiscWait) {
    TestPlayer player;
    TWakoraDlgClient& panel = player.panel();
    const QString dir = QString::fromStdString(player.state().ProgramDir);
    EXPECT_TRUE(dir.endsWith('/'));
    EXPECT_TRUE(QFileInfo(dir).isDir()) << dir.toStdString();
    EXPECT_TRUE(dir.startsWith(qEnvironmentVariable("XDG_DATA_HOME"))) << dir.toStdString();
    EXPECT_TRUE(QString::fromStdString(player.state().HelpFile).endsWith("/index.html"));

    // Without a font file: a face that is installed, the largest whose cell fits into 30
    // pixels, green.
    const QFont& title = panel.DisplayFont().font();
    // QFontInfo tells which face is really used. Its family matches the requested one only if no
    // substitute had to step in.
    const QFontInfo font(title);
    EXPECT_EQ(font.family(), title.family());
    EXPECT_LE(QFontMetrics(title).height(), 30);
    // One pixel size more must no longer fit, which shows that the chosen size is the largest and
    // not merely a small enough one.
    QFont larger = title;
    larger.setPixelSize(title.pixelSize() + 1);
    EXPECT_GT(QFontMetrics(larger).height(), 30);
    EXPECT_EQ(panel.DisplayFont().colour(), QColor(0, 255, 0));

    // At this point the player waits for its disc, and the other five timers have nothing to do
    // yet.
    EXPECT_TRUE(player.time.isTimerRunning(panel, PanelTimer::Disc));
    EXPECT_EQ(
        player.time.runningCount(panel, {PanelTimer::Digit, PanelTimer::Poll, PanelTimer::Seek,
                                         PanelTimer::Iconic, PanelTimer::Alarm}),
        0);
    for (const int shown : panel.Model().ShownDigits())
        EXPECT_EQ(shown, 50);
}

// The paint handler copies the back buffer; after the display's first whole paint it draws
// nothing of its own.
TEST(PanelDrawing, PaintCopiesTheBackBuffer) {
    TestPlayer player;
    TWakoraDlgClient& panel = player.panel();
    // The first grab brings on the display's first whole paint. It has to happen before the buffer
    // is altered, or that paint could cover the marks set below.
    const QImage first = panel.grab().toImage();
    EXPECT_EQ(first.pixel(20, 150), PictureColor::Face);

    PanelProbe::BackBuffer(panel).setPixel(20, 150, qRgb(1, 2, 3));
    // One mark is on the bare panel and one on the display's last pixel, so drawing over the copy
    // in either region would show.
    PanelProbe::BackBuffer(panel).setPixel(456, 121, qRgb(4, 5, 6));
    const QImage shown = panel.grab().toImage();
    EXPECT_EQ(shown.pixel(20, 150), qRgb(1, 2, 3));
    EXPECT_EQ(shown.pixel(456, 121), qRgb(4, 5, 6));
    // The neighbour keeps its colour, so the mark is copied pixel for pixel without smearing.
    EXPECT_EQ(shown.pixel(21, 150), PictureColor::Face);
}

} // namespace
