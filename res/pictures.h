#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QtGlobal>

// The program's pictures, addressed by their resource numbers. They are drawn by the program
// itself at their standard sizes, each once, the first time it is asked for, and never change
// afterwards; any thread may ask for them. A high-density screen gets them drawn again at its
// device pixel ratio, from the same recipes.

namespace PictureId {
inline constexpr int Digit0 = 1; // 1 … 10: seven-segment digits 0 … 9 (digit d is d + 1)
inline constexpr int ButtonUp = 13;
inline constexpr int ButtonPressed = 14;
inline constexpr int FigureOne = 16; // 16 … 24: figures 1 … 9 of the number buttons
inline constexpr int FigureZero = 25;
inline constexpr int Colon = 26;
inline constexpr int LabelTrk = 27;
inline constexpr int LabelMin = 28;
inline constexpr int LabelSec = 29;
inline constexpr int ProgressGround = 57;
inline constexpr int EditFace = 59;
inline constexpr int EditFaceGrey = 60;
inline constexpr int FigureBlank = 63;
inline constexpr int MinimizeGlyph = 64;
inline constexpr int MenuWord = 65;
inline constexpr int Lamp = 66;
inline constexpr int MinimizeGlyphGrey = 67;
inline constexpr int ContinuousOn = 87;
inline constexpr int ContinuousOff = 88;
inline constexpr int IntroOn = 89;
inline constexpr int IntroOff = 90;
inline constexpr int RandomOn = 91;
inline constexpr int RandomOff = 92;
inline constexpr int StopGlyph = 103; // 103 … 118: transport glyphs, usable then not usable
inline constexpr int StopGlyphGrey = 104;
inline constexpr int PlayGlyph = 105;
inline constexpr int PlayGlyphGrey = 106;
inline constexpr int PauseGlyph = 107;
inline constexpr int PauseGlyphGrey = 108;
inline constexpr int EjectGlyph = 109;
inline constexpr int EjectGlyphGrey = 110;
inline constexpr int SkipBackGlyph = 111;
inline constexpr int SkipBackGlyphGrey = 112;
inline constexpr int SeekBackGlyph = 113;
inline constexpr int SeekBackGlyphGrey = 114;
inline constexpr int SeekAheadGlyph = 115;
inline constexpr int SeekAheadGlyphGrey = 116;
inline constexpr int SkipAheadGlyph = 117;
inline constexpr int SkipAheadGlyphGrey = 118;

inline constexpr int HandCursor = 1; // cursor resource
inline constexpr int ProgramIcon = 1001;
} // namespace PictureId

// Colours the pictures are drawn in, for code that draws next to them.
namespace PictureColor {
inline constexpr QRgb Face = 0xffc0c0c0;       // the buttons' grey, also the panel's ground
inline constexpr QRgb Ink = 0xff000000;        // usable glyphs
inline constexpr QRgb GreyInk = 0xff808080;    // not-usable glyphs
inline constexpr QRgb Lit = 0xff00ff00;        // lit segments and "on" indicators
inline constexpr QRgb Unlit = 0xff003000;      // dimmed segments
inline constexpr QRgb Off = 0xff808080;        // "off" indicators, the empty progress bar
inline constexpr QRgb Background = 0xff000000; // the display's black
} // namespace PictureColor

// The device pixels of `size` logical pixels at `ratio`: a part-covered pixel counts whole.
QSize DeviceSize(QSize size, qreal ratio);

// The standard (logical) size of the picture with this resource number, without drawing it;
// an empty size for a number that names no picture.
QSize PictureSize(int resourceNumber);
// The picture with this resource number (format ARGB32 premultiplied, fully opaque), or a
// null image for a number that names no picture.
const QImage& Picture(int resourceNumber);
// The same picture drawn at `ratio` device pixels to a pixel (1 … 4; it is the image's device
// pixel ratio, so a painter draws it at the standard size); ratio 1 is Picture(resourceNumber).
// Each ratio's pictures are drawn on first use and kept.
const QImage& Picture(int resourceNumber, qreal ratio);

// The pointing hand shown over the display's active areas: 32 × 32, transparent outside the
// hand, hot spot at the finger tip.
inline constexpr QPoint HandCursorHotSpot{10, 3};
// At `ratio`, 32 × 32 logical pixels of `ratio` device pixels each.
QImage HandCursorImage(qreal ratio = 1.0);
// Needs a QGuiApplication. The hot spot stays at the finger tip at every ratio.
QCursor MakeHandCursor(qreal ratio = 1.0);

// The program icon drawn at size × size pixels (any size from 16 up), transparent around the
// artwork; also what an installer writes out as the desktop icon.
QImage ProgramIconImage(int size);
// The icon at the usual desktop sizes. Needs a QGuiApplication.
QIcon MakeProgramIcon();
