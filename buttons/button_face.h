#pragma once

#include <QImage>
#include <QPoint>

// Top-left corner of the kind's glyph on the 39 × 21 face; pressing moves it 2 pixels up.
QPoint GlyphOffset(int kind, bool pressed);

// The glyph pictures of a kind: usable, not usable (resource numbers; 0 for an unknown kind).
struct GlyphPair {
    int usable = 0;
    int notUsable = 0;
};
GlyphPair GlyphTable(int kind);

// The face of a button of `kind` composed off-screen: face picture, glyph at its offset, and
// the dark top edge of the pressed Edit face.
QImage DrawFace(int kind, bool usable, bool pressed);
// Inverts a dotted frame inside the face, so a second drawing removes it.
void DrawFocusFrame(QImage& face, bool wide);
