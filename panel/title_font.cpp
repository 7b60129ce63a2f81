/*
 * Makes the QFont on the first font() call and returns a reference to that stored object from then
 * on.
 */
#include "panel/title_font.h"

#include "panel/plain_font.h"

TitleFont::TitleFont() : TitleFont(DefaultDisplayLogFont(), QColor(0, 255, 0)) {}

TitleFont::TitleFont(const LogFont& record, QColor colour) : record_(record), colour_(colour) {}

const QFont& TitleFont::font() const {
    if (!font_)
        font_ = FontFromLogFont(record_, PlainSansFont(30));
    return *font_;
}
