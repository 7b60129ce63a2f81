#include "display_rig.h"

#include "core/command_ids.h"
#include "core/player_state.h"
#include "panel/track_text_font.h"
#include "settings/font_chooser.h"
#include "settings/font_file.h"
#include "support/modal_script.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr QRgb kBlack = 0xff000000;
constexpr QRect kTitleArea(95, 36, 287, 63);
constexpr QPoint kTitleOrigin(95, 46);

// The data directory of every player of this test program starts without a font file.
class DisplayFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        QCoreApplication::setOrganizationName(QStringLiteral("Varnick"));
        QCoreApplication::setApplicationName(QStringLiteral("Spindlo"));
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        QFile::remove(path());
    }
    void TearDown() override { QFile::remove(path()); }

    static QString path() {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
               QStringLiteral("/fontdata.dat");
    }
    static QByteArray fileBytes() {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeFile(const QByteArray& bytes) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray record(const LogFont& font, QRgb colour) {
        return FontFile::Encode({font, colour});
    }

    // Title mode on a fresh player, with `title` drawn.
    static void showTitle(DisplayRig& rig, const char* title) {
        rig.player.state().Display = 0;
        rig.paint();
        PanelProbe::Title(rig.panel).SetText(title);
        rig.panel.ClearTitleArea();
        rig.panel.ShowTitle();
    }
    // The title area as a title drawn in `font` and `colour` leaves it.
    static QImage expectedTitle(const QFont& font, QColor colour, const char* title) {
        QImage image(kTitleArea.size(), QImage::Format_RGB32);
        image.fill(kBlack);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(colour);
        const QPoint at = kTitleOrigin - kTitleArea.topLeft();
        painter.drawText(at.x(), at.y() + QFontMetrics(font).ascent(), QString::fromLatin1(title));
        return image;
    }
};

TEST_F(DisplayFontTest, A12PointBoldRedFaceIsWrittenAndTheNextStartDrawsTitlesInIt) {
    {
        DisplayRig rig;
        showTitle(rig, "Serif ");
        const QImage before = rig.buffer().copy();
        const ModalScript choose([](QDialog& dialog) {
            auto* chooser = qobject_cast<FontChooser*>(&dialog);
            ASSERT_NE(chooser, nullptr);
            auto* face = chooser->findChild<QComboBox*>(QStringLiteral("Face"));
            face->setCurrentIndex(face->findText(QStringLiteral("DejaVu Serif")));
            chooser->findChild<QSpinBox*>(QStringLiteral("Size"))->setValue(12);
            auto* weight = chooser->findChild<QComboBox*>(QStringLiteral("Weight"));
            weight->setCurrentIndex(weight->findData(700));
            chooser->setColour(Qt::red);
            chooser->accept();
        });
        rig.panel.Command(MenuId::Font);
        EXPECT_EQ(rig.buffer(), before) << "the command redraws nothing";
    }

    const QByteArray bytes = fileBytes();
    ASSERT_EQ(bytes.size(), 64);
    EXPECT_EQ(bytes.sliced(16, 4), QByteArray("\xbc\x02\x00\x00", 4));
    EXPECT_EQ(bytes.last(4), QByteArray("\xff\x00\x00\x00", 4));
    EXPECT_EQ(bytes.sliced(28, 13), QByteArray("DejaVu Serif\0", 13));
    const int pixels =
        int(std::lround(12 * QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 72));
    EXPECT_EQ(FontFile::Parse(bytes)->font.lfHeight, -pixels);

    DisplayRig next;
    showTitle(next, "Serif ");
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPixelSize(pixels);
    serif.setWeight(QFont::Bold);
    const QImage expected = expectedTitle(serif, Qt::red, "Serif ");
    EXPECT_EQ(next.buffer().copy(kTitleArea), expected);
    EXPECT_NE(expected, expectedTitle(TitleFont().font(), Qt::red, "Serif "));
}

TEST_F(DisplayFontTest, CancellingWithoutAFileWritesTheDefaultsInGreen) {
    DisplayRig rig;
    const ModalScript cancel([](QDialog& dialog) { dialog.reject(); });
    rig.panel.Command(MenuId::Font);

    QByteArray expected(64, '\0');
    expected.replace(0, 4, QByteArray("\x1e\x00\x00\x00", 4));  // a 30-pixel cell
    expected.replace(16, 4, QByteArray("\x90\x01\x00\x00", 4)); // weight 400
    expected[23] = '\x01';                                      // default character set
    expected.replace(28, 11, "SYSTEM_FONT");
    expected.replace(60, 4, QByteArray("\x00\xff\x00\x00", 4)); // green
    EXPECT_EQ(fileBytes(), expected);
}

TEST_F(DisplayFontTest, WhatTheStartMakesOfTheFile) {
    LogFont serif;
    serif.lfHeight = -20;
    serif.lfWeight = 700;
    serif.lfFaceName = "DejaVu Serif";
    LogFont missing = serif;
    missing.lfFaceName = "No Such Face Installed";
    const QByteArray good = record(serif, qRgb(0, 0, 255));
    QByteArray unterminated = good;
    unterminated.replace(28, 32, QByteArray(32, 'D'));

    const struct {
        const char* name;
        QByteArray bytes;
        QString face; // as drawn; empty: the built-in font
        QColor colour;
    } cases[] = {
        {"exactly 64", good, "DejaVu Serif", Qt::blue},
        {"longer: the colour from the end",
         good.first(60) + QByteArray(20, '\x7f') + QByteArray("\x80\x40\x20\x00", 4),
         "DejaVu Serif", QColor(0x80, 0x40, 0x20)},
        {"short", good.first(63), QString(), Qt::green},
        {"face without its zero", unterminated, QString(), Qt::green},
        {"face no longer installed", record(missing, qRgb(0, 0, 255)), "DejaVu Sans", Qt::blue},
    };
    for (const auto& c : cases) {
        writeFile(c.bytes);
        TestPlayer player;
        const TitleFont& title = player.panel().DisplayFont();
        EXPECT_EQ(title.colour(), c.colour) << c.name;
        if (c.face.isEmpty()) {
            EXPECT_EQ(title.record(), DefaultDisplayLogFont()) << c.name;
            EXPECT_EQ(title.font(), TitleFont().font()) << c.name;
        } else {
            EXPECT_EQ(QFontInfo(title.font()).family(), c.face) << c.name;
            EXPECT_EQ(title.font().pixelSize(), 20) << c.name;
            EXPECT_EQ(title.font().weight(), QFont::Bold) << c.name;
        }
    }
}

TEST_F(DisplayFontTest, TheDragTextTakesTheColourOnlyAndTheDigitsStayPictures) {
    LogFont serif;
    serif.lfHeight = -24;
    serif.lfWeight = 700;
    serif.lfFaceName = "DejaVu Serif";
    writeFile(record(serif, qRgb(0, 0, 255)));
    DisplayRig rig;
    showTitle(rig, "Five ");
    rig.player.state().TrackTime = 0;
    rig.playFrom(5, 0, 0);
    rig.panel.ShowDragPosition(0.36f);

    const QFontMetrics small(TrackTextFont());
    const QString text = QStringLiteral("Track 05 (01:30) ");
    ASSERT_EQ(rig.panel.Title().TitleExtent(),
              QSize(small.horizontalAdvance(text), small.height()));
    QImage expected(rig.panel.Title().TitleExtent(), QImage::Format_RGB32);
    expected.fill(kBlack);
    {
        QPainter painter(&expected);
        painter.setFont(TrackTextFont());
        painter.setPen(Qt::blue);
        painter.drawText(0, small.ascent(), text);
    }
    EXPECT_EQ(rig.buffer().copy(QRect(QPoint(51, 21), rig.panel.Title().TitleExtent())), expected);

    // Digit mode: the same pictures as ever.
    rig.player.state().Display = 1;
    rig.playFrom(5, 3, 27);
    rig.paint();
    EXPECT_EQ(Reading(rig.buffer()), "05 21:04 03:27");
}

} // namespace
