#include "panel/plain_font.h"

#include <QStringList>

QFont PlainSansFont(int pixelHeight) {
    // Named, not looked up: asking the font database here would load every font
    // configuration before the first frame; the face is matched when text is first drawn.
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Noto Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}
