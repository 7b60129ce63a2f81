#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

class QFont;

// The font record of the display font file, in the layout of the platform record it was
// designed around (8-bit face name). Kept whole, so a record that is read and written back
// again is unchanged, even in the fields the display does not draw (width, escapement,
// orientation, character set, precisions, quality, pitch).
struct LogFont {
    // Negative: the character height (em) in pixels; positive: the cell height (ascent plus
    // descent); 0: the default height.
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0; // tenths of a degree
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0; // 0 … 1000; 0 is "any", 400 normal, 700 bold
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    // 8-bit (Latin-1) characters, at most kFaceNameLimit of them, no zero among them.
    std::string lfFaceName;

    bool operator==(const LogFont&) const = default;
};

namespace LogFontValue {
inline constexpr std::size_t kFaceNameLimit = 31;
inline constexpr int32_t kNormalWeight = 400;
inline constexpr int32_t kBoldWeight = 700;
inline constexpr int32_t kMaxWeight = 1000;
inline constexpr uint8_t kDefaultCharSet = 1;
// The face the built-in display font names; no installed face has it.
inline constexpr char kSystemFace[] = "SYSTEM_FONT";
// Pixel heights beyond this are drawn at it: far taller than the display, and a record's
// height is outside input.
inline constexpr int kMaxPixelHeight = 400;
} // namespace LogFontValue

// The display's built-in title font: face "SYSTEM_FONT", a 30-pixel cell, normal weight,
// default character set, everything else 0.
LogFont DefaultDisplayLogFont();

// True when `family` can be kept in a record and found again by its name: at most 31
// characters, each of them Latin-1, none of them zero.
bool FaceNameFits(const QString& family);
// The record's face as text (Latin-1).
QString FaceName(const LogFont& record);

// The Qt font a record describes. Its face comes first; `plainFace` stands for the built-in
// face and for a face that is not installed (its families follow the record's face), so the
// height, weight and effects are kept either way. Needs a QGuiApplication for a positive
// (cell) height, which is measured.
QFont FontFromLogFont(const LogFont& record, const QFont& plainFace);
// The record of `font` as a chooser returns it: its pixel size, or its point size at
// `dotsPerInch`, as a negative (character) height; its weight, effects and face; the
// default character set and 0 for the rest. A face that does not fit is cut to 31 bytes.
LogFont LogFontFromFont(const QFont& font, double dotsPerInch);
