/*
 * Measures a font for its two base units.
 */
#include "res/dialog_units.h"

#include <QFont>
#include <QFontMetrics>

DialogUnits DialogUnits::forFont(const QFont& font) {
    const QFontMetrics metrics(font);
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int total = metrics.horizontalAdvance(letters);
    const int count = static_cast<int>(letters.size());
    // Half the count added first rounds to nearest: 345 gives 371 / 52 = 7, not 6.
    return DialogUnits((total + count / 2) / count, metrics.ascent() + metrics.descent());
}
