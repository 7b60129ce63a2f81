#pragma once

#include <QRect>

class QFont;

// Converts a dialog template's dialog units into pixels for the dialog's font, the way the
// dialogs were laid out: one horizontal unit is a quarter of the font's average character
// width, one vertical unit an eighth of its character height. Placing controls this way keeps
// every dialog's proportions at any font size.
class DialogUnits {
public:
    // The base units of `font`: the average width of the 52 Latin letters, rounded, and the
    // character height (ascent plus descent).
    static DialogUnits forFont(const QFont& font);
    DialogUnits(int baseWidth, int baseHeight) : baseWidth_(baseWidth), baseHeight_(baseHeight) {}

    int baseWidth() const { return baseWidth_; }
    int baseHeight() const { return baseHeight_; }

    // Truncating, as the conversion of a template does.
    int x(int dlu) const { return dlu * baseWidth_ / 4; }
    int y(int dlu) const { return dlu * baseHeight_ / 8; }
    // A control's rectangle from its template's x, y, width and height.
    QRect rect(int left, int top, int width, int height) const {
        return QRect(x(left), y(top), x(width), y(height));
    }

private:
    int baseWidth_;
    int baseHeight_;
};
