#pragma once

#include "core/player_state.h"

#include <QImage>
#include <QPoint>

#include <cstdint>

// Top-left corner of the kind's glyph on the 39 × 21 face; pressing moves it 2 pixels up.
QPoint GlyphOffset(int kind, bool pressed);

// The glyph pictures of a kind: usable, not usable (resource numbers; 0 for an unknown kind).
struct GlyphPair {
    int usable = 0;
    int notUsable = 0;
};
GlyphPair GlyphTable(int kind);

// The enable flag of a kind (the one IsButtonEnabled reads), or null.
uint8_t TPlayerState::*KindFlag(int kind);

// The face of a button of `kind` composed off-screen: face picture, glyph at its offset, and
// the dark top edge of the pressed Edit face. At `ratio` the pictures are drawn at that many
// device pixels to a pixel (the image's device pixel ratio); positions stay the 1× ones.
QImage DrawFace(int kind, bool usable, bool pressed, qreal ratio = 1.0);
// Inverts a dotted frame inside the face, so a second drawing removes it; at the face's ratio
// each dot is one logical pixel.
void DrawFocusFrame(QImage& face, bool wide);
