#pragma once

#include <QColor>
#include <QRect>

#include <cstdint>
#include <vector>

// What the display's drawing has left on the screen, cost and asked for so far, kept by the
// panel for as long as it lives. Tests and benchmarks read it to see what a refresh did.
// GUI thread only.
struct DisplayVariables {
    // Pictures copied into the back buffer so far: digits, colons, labels, indicators and
    // progress grounds.
    uint64_t PictureCopies = 0;
    // With RecordUpdates set, every rectangle the display asks to bring to the screen.
    bool RecordUpdates = false;
    std::vector<QRect> Updates;
};
