#include "panel/title_font.h"

#include "panel/plain_font.h"

TitleFont::TitleFont() : TitleFont(DefaultDisplayLogFont(), QColor(0, 255, 0)) {}

TitleFont::TitleFont(const LogFont& record, QColor colour)
    : record_(record), colour_(colour), font_(FontFromLogFont(record, PlainSansFont(30))) {}
