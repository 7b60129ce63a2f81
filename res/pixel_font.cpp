/*
 * Keeps the glyph bitmaps in constant tables of text rows and hands out pointers and references
 * into them. Capitals are found by searching character-and-rows pairs, since the set has gaps;
 * figures are indexed directly by value, since all ten are present. Nothing is copied, so a result
 * stays valid for the whole run of the program.
 */
#include "res/pixel_font.h"

#include <utility>

namespace PixelFont {
namespace {

// Only the capitals that the pictures spell.
constexpr std::pair<char, LetterRows> kLetters[] = {
    {'A', {".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"}},
    {'C', {".XXX.", "X...X", "X....", "X....", "X....", "X...X", ".XXX."}},
    {'D', {"XXXX.", "X...X", "X...X", "X...X", "X...X", "X...X", "XXXX."}},
    {'E', {"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"}},
    {'I', {".XXX.", "..X..", "..X..", "..X..", "..X..", "..X..", ".XXX."}},
    {'K', {"X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"}},
    {'M', {"X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"}},
    {'N', {"X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"}},
    {'O', {".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."}},
    {'R', {"XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"}},
    {'S', {".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."}},
    {'T', {"XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."}},
    {'U', {"X...X", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."}},
};

// Numerals with two-pixel strokes, legible on a small button.
constexpr FigureRows kNumerals[10] = {
    {".XXXX.", "XX..XX", "XX..XX", "XX..XX", "XX..XX", "XX..XX", "XX..XX", "XX..XX", ".XXXX."},
    {"..XX..", ".XXX..", "XXXX..", "..XX..", "..XX..", "..XX..", "..XX..", "..XX..", "XXXXXX"},
    {".XXXX.", "XX..XX", "....XX", "....XX", "...XX.", "..XX..", ".XX...", "XX....", "XXXXXX"},
    {".XXXX.", "XX..XX", "....XX", "....XX", "..XXX.", "....XX", "....XX", "XX..XX", ".XXXX."},
    {"...XX.", "..XXX.", ".XXXX.", "XX.XX.", "XX.XX.", "XXXXXX", "...XX.", "...XX.", "...XX."},
    {"XXXXXX", "XX....", "XX....", "XXXXX.", "....XX", "....XX", "....XX", "XX..XX", ".XXXX."},
    {"..XXX.", ".XX...", "XX....", "XXXXX.", "XX..XX", "XX..XX", "XX..XX", "XX..XX", ".XXXX."},
    {"XXXXXX", "....XX", "....XX", "...XX.", "...XX.", "..XX..", "..XX..", "..XX..", "..XX.."},
    {".XXXX.", "XX..XX", "XX..XX", "XX..XX", ".XXXX.", "XX..XX", "XX..XX", "XX..XX", ".XXXX."},
    {".XXXX.", "XX..XX", "XX..XX", "XX..XX", "XX..XX", ".XXXXX", "....XX", "...XX.", ".XXX.."},
};

} // namespace

// The match is exact, so 'a' or a space gives null. SetWord in stroke.cpp then draws nothing but
// still moves on by one letter cell, which leaves a gap.
const LetterRows* Letter(char capital) {
    // The binding has to stay a reference: the address of `rows` is returned, and a by-value copy
    // would die with the loop step.
    for (const auto& [letter, rows] : kLetters) {
        if (letter == capital)
            return &rows;
    }
    return nullptr;
}

// `numeral` is itself the index, so it must be 0 to 9 and the table must stay in numeric order.
const FigureRows& Numeral(int numeral) {
    return kNumerals[numeral];
}

} // namespace PixelFont
