/*
 * Drives the font dialog through its child controls and reads the outcome back as a font record
 * and a colour. The cases cover what it starts with, what it returns when nothing is touched, and
 * how face, size and weight are limited or kept. The colour case also answers the nested colour
 * dialog from a script and inspects the painted sample.
 */
#include "settings/font_chooser.h"
#include "support/modal_script.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sizes are set in pixels, so the height expected in an untouched record does not depend on the
// screen's resolution.
QFont Pixels(const char* face, int pixels, QFont::Weight weight = QFont::Normal) {
    QFont font(QString::fromLatin1(face));
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// A point is 1/72 inch: at 96 dots per inch, 12 points are 16 pixels and 24 points are 32.
int PixelsOfPoints(int points) {
    return int(std::lround(points * QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 72));
}

// Looks a control up by type and object name, so renaming one in the dialog breaks these tests.
// The check is an EXPECT because ASSERT macros need a function returning void.
template <class Control> Control* Find(FontChooser& chooser, const char* name) {
    auto* control = chooser.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

TEST(FontChooser, OffersOnlyFacesARecordCanKeep) {
    const QStringList faces = FontChooser::OfferedFaces();
    // Also keeps the loop below from passing on an empty list.
    EXPECT_TRUE(faces.contains(QStringLiteral("DejaVu Serif")));
    for (const QString& face : faces)
        EXPECT_TRUE(FaceNameFits(face)) << face.toStdString();
}

TEST(FontChooser, StartsOnTheCurrentFontAndGivesItBackUntouched) {
    // At 96 dots per inch 26 pixels are 19.5 points; going through 20 whole points would come back
    // as 27 pixels.
    QFont current = Pixels("DejaVu Serif", 26, QFont::Bold);
    current.setItalic(true);
    current.setStrikeOut(true);
    FontChooser chooser(current, Qt::red);
    EXPECT_EQ(chooser.windowTitle(), "Font");
    EXPECT_EQ(Find<QComboBox>(chooser, "Face")->currentText(), "DejaVu Serif");
    EXPECT_EQ(Find<QComboBox>(chooser, "Weight")->currentData().toInt(), 700);
    EXPECT_EQ(Find<QSpinBox>(chooser, "Size")->maximum(), 24);

    // The size the user left alone is not rounded through points.
    const LogFont record = chooser.chosenRecord();
    // A negative height in a font record means character height, without internal leading.
    EXPECT_EQ(record.lfHeight, -26);
    EXPECT_EQ(record.lfWeight, 700);
    EXPECT_EQ(record.lfItalic, 1);
    EXPECT_EQ(record.lfUnderline, 0);
    EXPECT_EQ(record.lfStrikeOut, 1);
    EXPECT_EQ(record.lfFaceName, "DejaVu Serif");
    EXPECT_EQ(chooser.chosenColour(), QColor(Qt::red));
}

TEST(FontChooser, AFaceNotOfferedStartsOnTheFaceItIsDrawnWith) {
    QFont missing = Pixels("No Such Face Installed", 16);
    // The first family is not installed, so Qt draws with the second, and that is the face the
    // dialog must show.
    missing.setFamilies({QStringLiteral("No Such Face Installed"), QStringLiteral("DejaVu Sans")});
    FontChooser chooser(missing, Qt::green);
    EXPECT_EQ(Find<QComboBox>(chooser, "Face")->currentText(), "DejaVu Sans");
    EXPECT_EQ(chooser.chosenRecord().lfFaceName, "DejaVu Sans");
}

TEST(FontChooser, SizesStopAt24PointsAndOddWeightsStayAsTheyAre) {
    // 550 lies between the named weights 500 and 600, so it must survive without matching either.
    // The size, unlike an allowed one, is replaced by the limit.
    FontChooser large(Pixels("DejaVu Sans", 200, QFont::Weight(550)), Qt::green);
    EXPECT_EQ(Find<QSpinBox>(large, "Size")->value(), 24);
    EXPECT_EQ(large.chosenRecord().lfHeight, -PixelsOfPoints(24));
    EXPECT_EQ(large.chosenRecord().lfWeight, 550);

    FontChooser chooser(Pixels("DejaVu Sans", 16), Qt::green);
    QSpinBox* size = Find<QSpinBox>(chooser, "Size");
    size->setValue(40);
    EXPECT_EQ(size->value(), 24);
    size->setValue(12);
    EXPECT_EQ(chooser.chosenRecord().lfHeight, -PixelsOfPoints(12));
}

TEST(FontChooser, TheColourComesFromTheColourDialogAndTheSampleShowsIt) {
    FontChooser chooser(Pixels("DejaVu Sans", 20), Qt::green);
    {
        // The script is in place before the click that opens the dialog, and its scope ends before
        // the next script is set up.
        const ModalScript pickRed([](QDialog& dialog) {
            auto* colours = qobject_cast<QColorDialog*>(&dialog);
            ASSERT_NE(colours, nullptr);
            colours->setCurrentColor(Qt::red);
            colours->accept();
        });
        QTest::mouseClick(Find<QPushButton>(chooser, "Colour"), Qt::LeftButton);
    }
    EXPECT_EQ(chooser.chosenColour(), QColor(Qt::red));
    {
        // The colour is red by now while the dialog began with green, so a cancel that reset it to
        // the start would show.
        const ModalScript cancel([](QDialog& dialog) { dialog.reject(); });
        QTest::mouseClick(Find<QPushButton>(chooser, "Colour"), Qt::LeftButton);
    }
    EXPECT_EQ(chooser.chosenColour(), QColor(Qt::red)) << "a cancelled colour dialog keeps it";

    // Red on black, and nothing else.
    const QImage sample = Find<QWidget>(chooser, "Sample")->grab().toImage();
    int inked = 0;
    for (int y = 0; y < sample.height(); ++y) {
        for (int x = 0; x < sample.width(); ++x) {
            const QRgb p = sample.pixel(x, y);
            // The OR is zero only when both channels are; darker reds from smoothed edges still
            // pass.
            ASSERT_EQ(qGreen(p) | qBlue(p), 0) << x << "," << y;
            inked += qRed(p) > 0;
        }
    }
    // An entirely black sample would satisfy the loop, so some red must have been seen.
    EXPECT_GT(inked, 0);
}

} // namespace
