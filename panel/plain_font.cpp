#include "panel/plain_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

QString PlainSansFamily() {
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* candidate : {"DejaVu Sans", "Liberation Sans", "Noto Sans"}) {
            if (installed.contains(QLatin1String(candidate)))
                return QString::fromLatin1(candidate);
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

} // namespace

QFont PlainSansFont(int pixelHeight) {
    QFont font(PlainSansFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}
