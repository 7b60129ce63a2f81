#pragma once

#include "panel/display_geometry.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>

class TWakoraDlgClient;

// Helpers shared by the display's files: every drawing goes into the panel's back buffer,
// and what changed is brought to the screen by rectangle. GUI thread only.

inline constexpr QRgb kDisplayBlack = 0xff000000;

// The layout of the panel's display as it stands now.
const DisplayGeometry& DisplayGeometryOf(const TWakoraDlgClient& panel);

// The picture drawn at the back buffer's device pixel ratio.
const QImage& DisplayPicture(const TWakoraDlgClient& panel, int pictureId);

// Copies an opaque picture (as every picture of the program is) into `target` with its
// top-left corner at `at`, row by row, where both are at ratio 1, the target is RGB32 and the
// picture fits: the same pixels a painter leaves, without the cost of beginning one. False,
// and nothing copied, otherwise.
bool CopyOpaquePixels(QImage& target, const QImage& picture, QPoint at);

// Text on an opaque black cell (its advance by the font's height) with its top-left corner
// at `at`, clipped to the cell and to `clip` unless that is null. Returns what was drawn.
QRect DrawOpaqueText(QPainter& painter, const QFont& font, QColor colour, const QString& text,
                     QPoint at, const QRect& clip = QRect());
