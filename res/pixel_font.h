#pragma once

#include <array>

// Bitmap lettering of the pictures: rows of text where 'X' is an inked pixel.
namespace PixelFont {

inline constexpr int kLetterWidth = 5;
inline constexpr int kLetterHeight = 7;
inline constexpr int kFigureWidth = 6;
inline constexpr int kFigureHeight = 9;

using LetterRows = std::array<const char*, kLetterHeight>;
using FigureRows = std::array<const char*, kFigureHeight>;

// The rows of a capital letter; null for a letter the set does not have.
const LetterRows* Letter(char capital);
// The rows of numeral 0 … 9.
const FigureRows& Numeral(int numeral);

// Width of a word set in letters one pixel apart.
constexpr int WordWidth(int letters) {
    return letters > 0 ? letters * (kLetterWidth + 1) - 1 : 0;
}

} // namespace PixelFont
