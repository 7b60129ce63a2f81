/*
 * Builds the list of recipes that the picture code looks up by id and paints; nothing is painted
 * here. A recipe joins an id and a size with a ground colour, a drawing colour and strokes placed
 * in standard-size pixels. Art that exists in two states is written once, in Glyphs and
 * Indicators, and PictureRecipes turns each piece into two recipes that differ in id and colour
 * alone.
 */
#include "res/picture_table.h"

#include "res/pictures.h"
#include "res/pixel_font.h"

#include <cstring>

namespace {

using namespace PictureId;

constexpr QRgb kLampRim = 0xff800000;
constexpr QRgb kLampBody = 0xffff0000;
constexpr QRgb kLampGlint = 0xffffa0a0;

constexpr QSize kFace{39, 21};
constexpr QSize kDigit{17, 35};
constexpr QSize kIndicator{52, 28};

// Halves the space left beside the word; an odd pixel goes to the right, so a 20-pixel word in a
// 35-pixel picture starts at (35 - 20) / 2 = 7 and leaves 8 after it.
Stroke CentredWord(int pictureWidth, int y, const char* capitals) {
    const int width = PixelFont::WordWidth(static_cast<int>(std::strlen(capitals)));
    return Word((pictureWidth - width) / 2, y, capitals);
}

// A glyph drawn twice: in ink when the button is usable, in grey when it is not.
struct GlyphArt {
    int usable;
    int notUsable;
    QSize size;
    // These strokes name no colour of their own, which lets one list serve both the ink and the
    // grey recipe.
    std::vector<Stroke> strokes;
};

// An open book with a pen across its right page, on a whole raised face.
std::vector<Stroke> EditFaceArt() {
    // The spine stands in column 19, the middle of the 39-pixel face, with ten columns of page on
    // either side: 9 to 18 and 20 to 28 plus the edge at 29.
    return {
        Bevel(true),        Bar(9, 6, 10, 1),   Bar(9, 15, 10, 1),   Bar(9, 6, 1, 10), // left page
        Bar(20, 6, 10, 1),  Bar(20, 15, 10, 1), Bar(29, 6, 1, 10),                     // right page
        Bar(19, 5, 1, 12),                                                             // spine
        Bar(11, 9, 6, 1),   Bar(11, 12, 6, 1), // lines of text
        Bar(22, 9, 4, 1),   Bar(22, 12, 3, 1),  Line(33, 3, 26, 12), Line(34, 4, 27, 13),
        Line(34, 3, 35, 4), // pen and its cap
        Bar(25, 13, 2, 2),  // nib
    };
}

// Sizes fit the strokes tightly. Eject, for example, has its triangle in rows 0 to 5, a free row 6
// and the bar in rows 7 to 9, which makes 10. EditFace is a whole button face with its own bevel
// instead.
std::vector<GlyphArt> Glyphs() {
    return {
        {StopGlyph, StopGlyphGrey, {10, 10}, {Bar(0, 0, 10, 10)}},
        {PlayGlyph, PlayGlyphGrey, {7, 12}, {Triangle(PointRight, 0, 0, 7, 12)}},
        {PauseGlyph, PauseGlyphGrey, {8, 10}, {Bar(0, 0, 3, 10), Bar(5, 0, 3, 10)}},
        {EjectGlyph, EjectGlyphGrey, {9, 10}, {Triangle(PointUp, 0, 0, 9, 6), Bar(0, 7, 9, 3)}},
        {SkipBackGlyph,
         SkipBackGlyphGrey,
         {10, 10},
         {Bar(0, 0, 2, 10), Triangle(PointLeft, 3, 0, 7, 10)}},
        {SeekBackGlyph,
         SeekBackGlyphGrey,
         {12, 10},
         {Triangle(PointLeft, 0, 0, 6, 10), Triangle(PointLeft, 6, 0, 6, 10)}},
        {SeekAheadGlyph,
         SeekAheadGlyphGrey,
         {12, 10},
         {Triangle(PointRight, 0, 0, 6, 10), Triangle(PointRight, 6, 0, 6, 10)}},
        {SkipAheadGlyph,
         SkipAheadGlyphGrey,
         {10, 10},
         {Triangle(PointRight, 0, 0, 7, 10), Bar(8, 0, 2, 10)}},
        {MinimizeGlyph,
         MinimizeGlyphGrey,
         {18, 10},
         {Bar(7, 0, 4, 4), Triangle(PointDown, 3, 4, 12, 6)}},
        {EditFace, EditFaceGrey, kFace, EditFaceArt()},
    };
}

// A play-mode indicator: a pictogram over its word, lit green when on, grey when off.
struct IndicatorArt {
    int on;
    int off;
    const char* word;
    std::vector<Stroke> pictogram;
};

// The pictograms end by row 13, clear of the word that PictureRecipes adds at row 17. In the first
// one the top bar is broken at columns 24 to 28 to make room for the arrowhead.
std::vector<IndicatorArt> Indicators() {
    return {
        {ContinuousOn,
         ContinuousOff,
         "CONT",
         {Bar(16, 5, 2, 8), Bar(34, 5, 2, 8), Bar(16, 11, 20, 2), Bar(16, 5, 8, 2),
          Bar(29, 5, 7, 2), Triangle(PointRight, 24, 3, 5, 6)}},
        {IntroOn,
         IntroOff,
         "INTRO",
         {Bar(17, 3, 2, 10), Triangle(PointRight, 21, 3, 6, 10), Bar(29, 7, 2, 2),
          Bar(33, 7, 2, 2)}},
        {RandomOn,
         RandomOff,
         "RAND",
         {Bar(20, 3, 11, 1), Bar(20, 13, 11, 1), Bar(20, 3, 1, 11), Bar(30, 3, 1, 11),
          Bar(22, 5, 2, 2), Bar(27, 5, 2, 2), Bar(24, 7, 3, 3), Bar(22, 10, 2, 2),
          Bar(27, 10, 2, 2)}},
    };
}

} // namespace

std::vector<PictureRecipe> PictureRecipes() {
    using namespace PictureColor;
    // Look-ups go by id, so the order here is free, but ids must be unique and not negative: of
    // two recipes with one id, the look-up table keeps the later.
    std::vector<PictureRecipe> recipes;

    for (int digit = 0; digit <= 9; ++digit)
        recipes.push_back({Digit0 + digit,
                           kDigit,
                           Background,
                           Lit,
                           {Segments(digit, QRect(QPoint(0, 0), kDigit))}});
    // As tall as a digit, with nine free rows above the upper dot and nine below the lower one.
    recipes.push_back({Colon, {8, 35}, Background, Lit, {Bar(3, 9, 2, 3), Bar(3, 23, 2, 3)}});
    recipes.push_back({LabelTrk, {35, 11}, Background, Lit, {CentredWord(35, 2, "TRK")}});
    recipes.push_back({LabelMin, {35, 11}, Background, Lit, {CentredWord(35, 2, "MIN")}});
    recipes.push_back({LabelSec, {30, 11}, Background, Lit, {CentredWord(30, 2, "SEC")}});
    // Without strokes the picture is its ground colour throughout.
    recipes.push_back({ProgressGround, {350, 4}, Off, Off, {}});

    for (const IndicatorArt& art : Indicators()) {
        std::vector<Stroke> strokes = art.pictogram;
        strokes.push_back(CentredWord(kIndicator.width(), 17, art.word));
        recipes.push_back({art.on, kIndicator, Background, Lit, strokes});
        recipes.push_back({art.off, kIndicator, Background, Off, strokes});
    }

    recipes.push_back({ButtonUp, kFace, Face, Ink, {Bevel(true)}});
    recipes.push_back({ButtonPressed, kFace, Face, Ink, {Bevel(false)}});
    for (const GlyphArt& glyph : Glyphs()) {
        recipes.push_back({glyph.usable, glyph.size, Face, Ink, glyph.strokes});
        recipes.push_back({glyph.notUsable, glyph.size, Face, GreyInk, glyph.strokes});
    }
    // The last round, n = 10, gives id 16 + 10 - 1 = 25, which is FigureZero, and 10 % 10 draws
    // the 0.
    for (int n = 1; n <= 10; ++n)
        recipes.push_back({FigureOne + n - 1, {8, 11}, Face, Ink, {Figure(1, 1, n % 10)}});
    recipes.push_back({FigureBlank, {8, 11}, Face, Ink, {}});
    recipes.push_back({MenuWord, {27, 8}, Face, Ink, {CentredWord(27, 0, "MENU")}});
    // The strokes bring their own colours and nest: the 6-pixel body sits one pixel inside the
    // 8-pixel rim.
    recipes.push_back(
        {Lamp,
         {10, 10},
         Face,
         Ink,
         {Disc(1, 1, 8, 8, kLampRim), Disc(2, 2, 6, 6, kLampBody), Bar(3, 3, 2, 2, kLampGlint)}});
    return recipes;
}
