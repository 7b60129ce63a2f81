#pragma once

#include "settings/log_font.h"

#include <QColor>
#include <QFont>

#include <optional>

// The font and colour of the display's title text (the colour also of the small
// track-and-time text). Keeps the record it was made from, so what a save writes back is
// what was read, even a face that is no longer installed and draws in the plain face.
// The font itself is worked out from the record when it is first asked for: sizing it
// measures text, which starts the font database, and the panel's first frame draws no
// title. Needs a QGuiApplication.
class TitleFont {
public:
    // The built-in default: the plain face in a 30-pixel cell, green.
    TitleFont();
    TitleFont(const LogFont& record, QColor colour);

    const QFont& font() const;
    QColor colour() const { return colour_; }
    const LogFont& record() const { return record_; }

private:
    LogFont record_;
    QColor colour_;
    mutable std::optional<QFont> font_;
};
