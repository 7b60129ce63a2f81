#pragma once

#include <QFont>

// A plain sans face that is installed, at exactly this pixel height and normal weight: what
// the panel uses wherever its texts ask for the system's default face at a given height.
QFont PlainSansFont(int pixelHeight);
