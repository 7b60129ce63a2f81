/*
 * Checks the conversion from dialog units to pixels, first with fixed base units and then with
 * base units measured from a font.
 */
#include "res/dialog_units.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include <gtest/gtest.h>

TEST(DialogUnits, ConvertsTemplateUnitsWithTruncation) {
    const DialogUnits units(7, 15);
    // x = dlu × 7 / 4, y = dlu × 15 / 8, truncated toward zero.
    EXPECT_EQ(units.rect(10, 10, 50, 14), QRect(17, 18, 87, 26));
    EXPECT_EQ(units.x(3), 5);
    EXPECT_EQ(units.y(3), 5);
}

TEST(DialogUnits, BaseUnitsFollowTheFont) {
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(10);
    QFont large = small;
    large.setPixelSize(20);
    const DialogUnits a = DialogUnits::forFont(small);
    const DialogUnits b = DialogUnits::forFont(large);
    EXPECT_EQ(a.baseHeight(), QFontMetrics(small).ascent() + QFontMetrics(small).descent());
    EXPECT_GT(b.baseWidth(), a.baseWidth());
    EXPECT_GT(b.baseHeight(), a.baseHeight());
    // Twice the font, about twice the dialog.
    EXPECT_NEAR(b.x(100), 2 * a.x(100), 0.1 * b.x(100));
}
