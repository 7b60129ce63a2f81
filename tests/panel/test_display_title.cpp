/*
 * Checks how the display draws its title and its track text by reading pixels out of the panel's
 * back buffer. TitleRig puts the display into title mode and paints once, so the tests start from
 * a settled picture. A test then sets a title directly or writes one to the store, drives the
 * panel by hand with ScrollTitleStep, SetDisplayText or ShowDragPosition, and looks at the buffer
 * and at the title's own state. No test waits for a scroll timer: a scroll position follows from
 * the number of steps called.
 */
#include "display_rig.h"

#include "app/wakora_app.h"
#include "catalogue/disc_catalogue.h"
#include "catalogue/store_port.h"
#include "core/command_ids.h"
#include "core/player_state.h"
#include "panel/track_text_font.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr QRgb kBlack = 0xff000000;
// The third and fourth values are width and height, so the last pixel inside is (381, 98).
constexpr QRect kTitleArea(95, 36, 287, 63); // (95, 36) … (382, 99)
constexpr QRect kDisplayInside(50, 20, 355, 84);

const char* const kLongTitle = "A title that is much too long to fit into the display at once";

// The columns of `area` that hold anything but black, as [first, last]; {-1, -1} when none.
std::pair<int, int> InkColumns(const QImage& image, const QRect& area) {
    // Only the first and last inked columns are kept, so a gap between two pieces of text goes
    // unseen.
    std::pair<int, int> ink{-1, -1};
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (image.pixel(x, y) != kBlack) {
                if (ink.first < 0)
                    ink.first = x;
                // Overwritten for each inked column, so the last one stays. The break ends the
                // column at its first inked pixel, as more ink there changes nothing.
                ink.second = x;
                break;
            }
        }
    }
    return ink;
}

struct TitleRig : DisplayRig {
    TitleRig() {
        // Set before the paint, so that the first picture is already the title display. The digit
        // test further down uses plain DisplayRig instead.
        player.state().Display = 0;
        paint();
    }

    // As the display text does: the area cleared, then the title drawn.
    void show(const std::string& title) {
        PanelProbe::Title(panel).SetText(title);
        panel.ClearTitleArea();
        panel.ShowTitle();
    }

    // The index counts from 0 while playFrom counts tracks from 1: index 2 is the title of track
    // 3. A failed ASSERT leaves only this helper, and the calling test runs on with its failure
    // recorded.
    void writeTrackTitle(int index, const std::string& title) {
        auto key = player.store().createKey(player.app().Catalogue().CurrentDiscKey());
        ASSERT_TRUE(key);
        ASSERT_TRUE(WriteText(*key, std::to_string(index), title));
        key->close();
    }
};

TEST(DisplayTitle, ANarrowTitleIsDrawnOnceAtTheLeftOfItsArea) {
    TitleRig rig;
    rig.show("Short ");
    EXPECT_EQ(rig.panel.Title().TitleScrollOn(), 0);
    EXPECT_EQ(rig.panel.Title().TitleScrolling(), 0);

    const auto ink = InkColumns(rig.buffer(), kTitleArea);
    EXPECT_GE(ink.first, 95);
    EXPECT_LE(ink.first, 100);
    // Half of the 287 pixel width is 143, so the ink has to end before column 238. A second copy
    // further right would break this.
    EXPECT_LT(ink.second, 95 + rig.panel.Title().TitleWidth() / 2);
    // Nothing outside the area: the rows above and below it stay black.
    EXPECT_EQ(InkColumns(rig.buffer(), QRect(87, 99, 300, 3)).first, -1);
    // Rows 20 to 35, ending just above the area's first row 36. Both strips begin at column 87, 8
    // pixels left of the area, to catch text that starts too early.
    EXPECT_EQ(InkColumns(rig.buffer(), QRect(87, 20, 300, 16)).first, -1);
}

TEST(DisplayTitle, AWideTitleScrollsTwoPixelsAStepAndReentersAtTheRight) {
    TitleRig rig;
    TWakoraDlgClient& panel = rig.panel;
    rig.show(std::string(kLongTitle) + ' ');
    ASSERT_EQ(panel.Title().TitleScrollOn(), 1);
    EXPECT_EQ(panel.Title().TitleScrolling(), 1);
    EXPECT_EQ(InkColumns(rig.buffer(), kTitleArea).first, -1) << "nothing until the first step";

    const uint64_t copies = rig.copies();
    panel.ScrollTitleStep();
    // A deep copy, because the next step draws into the same buffer and both pictures are needed
    // for the comparison.
    const QImage first = rig.buffer().copy();
    EXPECT_GE(InkColumns(first, kTitleArea).first, 95);
    EXPECT_LE(InkColumns(first, kTitleArea).first, 100);
    panel.ScrollTitleStep();
    const QImage second = rig.buffer().copy();
    for (int y = kTitleArea.top(); y <= kTitleArea.bottom(); ++y) {
        // Stops at 379, since x + 2 is then 381, the area's last column. Beyond that the second
        // picture shows text that the first had not yet reached.
        for (int x = 95; x < 380; ++x)
            ASSERT_EQ(second.pixel(x, y), first.pixel(x + 2, y)) << x << "," << y;
    }

    // Until its right end has passed the area's left edge; then it starts at the right edge.
    const int width = QFontMetrics(panel.DisplayFont().font())
                          .horizontalAdvance(QString::fromStdString(panel.Title().TitleText()));
    // A step draws and then moves 2 pixels left. For a width of 600 this gives 301: after 300
    // steps ScrollX is 95 - 600 = -505 and the text's end is just at the edge, and step 301 takes
    // it past and sets 382. Two steps are already done, so the loop starts at 3 and leaves the
    // last one to be checked alone.
    const int steps = width / 2 + 1;
    for (int step = 3; step < steps; ++step)
        panel.ScrollTitleStep();
    EXPECT_NE(panel.Title().ScrollX(), 382);
    panel.ScrollTitleStep();
    EXPECT_EQ(panel.Title().ScrollX(), 382);
    EXPECT_EQ(InkColumns(rig.buffer(), kTitleArea).first, -1);
    // The first of the eleven draws at 382, still outside the area, and the other ten move it to
    // 382 - 20 = 362.
    for (int step = 0; step < 11; ++step)
        panel.ScrollTitleStep();
    // Eleven steps on it has come 20 pixels in from the right edge.
    const int entered = InkColumns(rig.buffer(), kTitleArea).first;
    EXPECT_GE(entered, 362);
    EXPECT_LT(entered, 375);

    // The text is not a picture, and the progress bar that every tenth step draws again
    // stands as it was: nothing is copied.
    EXPECT_EQ(rig.copies() - copies, 0u);
}

TEST(DisplayTitle, ATrackChangeWhileScrollingGoesOnWithTheNewTitle) {
    TitleRig rig;
    TWakoraDlgClient& panel = rig.panel;
    rig.writeTrackTitle(0, std::string("First: ") + kLongTitle);
    rig.writeTrackTitle(1, std::string("Second: ") + kLongTitle);
    rig.playFrom(1, 0, 10);
    panel.SetDisplayText(DiscCatalogue::TrackTitleText);
    ASSERT_EQ(panel.Title().TitleScrollOn(), 1);
    for (int step = 0; step < 5; ++step)
        panel.ScrollTitleStep();
    // Five steps of 2 pixels from the left edge: 95 - 10 = 85.
    ASSERT_EQ(panel.Title().ScrollX(), 85);

    rig.playFrom(2, 0, 0);
    panel.ScrollTitleStep();
    EXPECT_EQ(panel.Title().TitleText(), std::string("Second: ") + kLongTitle + ' ');
    panel.ScrollTitleStep();
    // Seven steps in all, 95 - 14 = 81: the new title takes over the old one's position and does
    // not start again at 95.
    EXPECT_EQ(panel.Title().ScrollX(), 81);
    EXPECT_EQ(panel.Title().ScrollTrack(), 2);
}

TEST(DisplayTitle, APaintInTitleModeReadsAndDrawsTheTitleAgain) {
    TitleRig rig;
    rig.playFrom(3, 0, 0);
    rig.writeTrackTitle(2, "Old");
    rig.panel.SetDisplayText(DiscCatalogue::TrackTitleText);
    ASSERT_EQ(rig.panel.Title().TitleText(), "Old ");

    // Only the store changes here and the panel is not told, so the new text can only come from
    // the paint reading it again.
    rig.writeTrackTitle(2, "New");
    rig.paint();
    EXPECT_EQ(rig.panel.Title().TitleText(), "New ");
    EXPECT_EQ(rig.panel.Model().TitleDirty(), 0);
    EXPECT_GE(InkColumns(rig.buffer(), kTitleArea).first, 95);
}

TEST(DisplayTitle, DisplayTextKinds) {
    struct Case {
        int kind;
        const char* text;
    };
    // The order matters: kind 7 expects the text that the case before it left. Track 2 has no
    // stored title, so the last case gets the numbered name.
    const Case cases[] = {
        {DiscCatalogue::NoAudioCdText, "No audio CD "},
        {DiscCatalogue::CdInUseText, "CD in use "},
        {7, "CD in use "}, // any other kind keeps the text
        {DiscCatalogue::TrackTitleText, "Track 2 "},
    };
    TitleRig rig;
    rig.playFrom(2, 0, 0);
    for (const Case& c : cases) {
        PanelProbe::Model(rig.panel).MarkTitleDirty();
        rig.panel.SetDisplayText(c.kind);
        EXPECT_EQ(rig.panel.Title().TitleText(), c.text) << c.kind;
        EXPECT_EQ(rig.panel.Model().TitleDirty(), 0);
    }
}

TEST(DisplayTitle, TheTitleLineShowsTitleAndArtistAgainWhenTheTitlesChange) {
    TitleRig rig;
    {
        // The block lets go of the key before the message makes the panel show the titles again.
        auto key = rig.player.store().createKey(rig.player.app().Catalogue().CurrentDiscKey());
        ASSERT_TRUE(key);
        WriteText(*key, "title", "Songs");
        WriteText(*key, "artist", "Someone");
    }
    rig.panel.PrivateMessage(PrivateMessage::TitlesChanged);
    EXPECT_EQ(rig.panel.TitleLine()->text(), QStringLiteral("Songs / Someone"));
}

// 1 min 30 s of the 4:10 of track 5: "Track 05 (01:30) " at the display's top left.
TEST(TrackText, DragTextIsFormattedAndErasedToExactlyItsExtent) {
    TitleRig rig;
    TWakoraDlgClient& panel = rig.panel;
    rig.player.state().TrackTime = 0;
    rig.playFrom(5, 0, 0);
    rig.show("Five ");
    const QImage before = rig.buffer().copy();

    // 4:10 is 250 seconds, and 0.36 of that is 90 seconds, or 01:30. TrackTime 0 makes it the
    // elapsed time and not the remaining one.
    panel.ShowDragPosition(0.36f);
    const QString expected = QStringLiteral("Track 05 (01:30) ");
    const QFontMetrics metrics(TrackTextFont());
    const QSize extent(metrics.horizontalAdvance(expected), metrics.height());
    EXPECT_EQ(panel.Title().TitleExtent(), extent);
    // Comparing two QImages takes in their format too, so the reference is RGB32 like the buffer.
    QImage reference(extent, QImage::Format_RGB32);
    reference.fill(kBlack);
    {
        QPainter painter(&reference);
        painter.setFont(TrackTextFont());
        painter.setPen(panel.DisplayFont().colour());
        // drawText takes the baseline, so the ascent puts the top of the text cell on row 0.
        painter.drawText(0, metrics.ascent(), expected);
    }
    const QRect where(QPoint(51, 21), extent);
    EXPECT_EQ(rig.buffer().copy(where), reference);

    panel.ClearTrackText();
    for (int y = kDisplayInside.top(); y <= kDisplayInside.bottom(); ++y) {
        for (int x = kDisplayInside.left(); x <= kDisplayInside.right(); ++x) {
            // Black inside the text's extent and unchanged elsewhere: erasing too much would
            // damage the title, too little would leave remains of the drag text.
            const QRgb wanted = where.contains(x, y) ? kBlack : before.pixel(x, y);
            ASSERT_EQ(rig.pixel(x, y), wanted) << x << "," << y;
        }
    }
}

TEST(TrackText, InDigitModeTheDragShowsDigitsAndNothingIsErased) {
    DisplayRig rig;
    TPlayerState& state = rig.player.state();
    rig.playFrom(5, 3, 27);
    rig.paint();
    // The drag has to be under way before the refresh below, which would otherwise be free to put
    // the playing position 3:27 back in place of the preview.
    PanelProbe::Drags(rig.panel).BeginProgressDrag();
    state.TrackTime = 0;
    rig.panel.ShowDragPosition(0.36f);
    EXPECT_EQ(Reading(rig.buffer()), "05 21:04 01:30");
    // A poll during the drag keeps the preview.
    rig.panel.RefreshDisplay(false);
    EXPECT_EQ(Reading(rig.buffer()), "05 21:04 01:30");

    const QImage before = rig.buffer().copy();
    rig.panel.ClearTrackText();
    EXPECT_EQ(rig.buffer(), before);
}

} // namespace
