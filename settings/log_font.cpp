/*
 * Translates the stored font record into a Qt font and back. The two directions are not exact
 * opposites: a record may give its height as a cell, which is measured with the face in question,
 * while a font always becomes a record with a character height.
 */
#include "settings/log_font.h"

#include <QFont>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kDefaultHeight = 30;

// The largest em whose cell (ascent plus descent) fits into `cell` pixels.
int EmForCell(QFont font, int cell) {
    const auto cellOf = [&font](int em) {
        font.setPixelSize(em);
        return QFontMetrics(font).height();
    };
    // Cells grow nearly in proportion to the em: start from the proportion, then step.
    int em = std::max(1, cell * cell / std::max(1, cellOf(cell)));
    while (em > 1 && cellOf(em) > cell)
        --em;
    while (em < cell && cellOf(em + 1) <= cell)
        ++em;
    return em;
}

} // namespace

LogFont DefaultDisplayLogFont() {
    LogFont record;
    record.lfHeight = kDefaultHeight;
    record.lfWeight = LogFontValue::kNormalWeight;
    record.lfCharSet = LogFontValue::kDefaultCharSet;
    record.lfFaceName = LogFontValue::kSystemFace;
    return record;
}

// The size counts UTF-16 units, and each accepted one becomes a single Latin-1 byte, so the limit
// holds for the bytes in the file too.
bool FaceNameFits(const QString& family) {
    if (family.isEmpty() || family.size() > qsizetype(LogFontValue::kFaceNameLimit))
        return false;
    return std::all_of(family.begin(), family.end(),
                       [](QChar c) { return c.unicode() != 0 && c.unicode() <= 0xff; });
}

QString FaceName(const LogFont& record) {
    return QString::fromLatin1(record.lfFaceName.data(), qsizetype(record.lfFaceName.size()));
}

QFont FontFromLogFont(const LogFont& record, const QFont& plainFace) {
    QFont font = plainFace;
    const QString face = FaceName(record);
    if (!face.isEmpty() && face != QLatin1String(LogFontValue::kSystemFace))
        font.setFamilies(QStringList{face} + plainFace.families());

    // In 64 bits: the most negative height has no positive counterpart in 32.
    const int64_t height = record.lfHeight == 0 ? kDefaultHeight : record.lfHeight;
    // Limited before it is narrowed to int: -2147483648 becomes 2147483648 and then 400.
    const int pixels = int(std::min<int64_t>(std::llabs(height), LogFontValue::kMaxPixelHeight));
    // Comes after setFamilies, because the cell depends on the face. A height of 0 has become 30
    // by now and is measured as a cell as well.
    font.setPixelSize(height < 0 ? pixels : EmForCell(font, pixels));

    const int32_t weight = record.lfWeight <= 0
                               ? LogFontValue::kNormalWeight
                               : std::min(record.lfWeight, LogFontValue::kMaxWeight);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(record.lfItalic != 0);
    font.setUnderline(record.lfUnderline != 0);
    font.setStrikeOut(record.lfStrikeOut != 0);
    return font;
}

LogFont LogFontFromFont(const QFont& font, double dotsPerInch) {
    LogFont record;
    // A font sized in points reports a pixel size of -1. 12 points at 96 dots per inch are 16
    // pixels and are recorded as -16.
    const int pixels = font.pixelSize() > 0
                           ? font.pixelSize()
                           : int(std::lround(font.pointSizeF() * dotsPerInch / 72.0));
    record.lfHeight = -std::max(1, pixels);
    // At least 1, because FontFromLogFont reads 0 as the normal weight.
    record.lfWeight = std::clamp(int(font.weight()), 1, int(LogFontValue::kMaxWeight));
    record.lfItalic = font.italic() ? 1 : 0;
    record.lfUnderline = font.underline() ? 1 : 0;
    record.lfStrikeOut = font.strikeOut() ? 1 : 0;
    record.lfCharSet = LogFontValue::kDefaultCharSet;
    const QByteArray face = font.family().toLatin1().left(qsizetype(LogFontValue::kFaceNameLimit));
    // Up to a zero, which would end the name in the file before its end here.
    record.lfFaceName = std::string(face.constData());
    return record;
}
