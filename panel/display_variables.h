#pragma once

#include <QColor>
#include <QCursor>
#include <QRect>

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

// The display's own variables, which live as long as the panel (the panel holds one as
// DisplayVars). GUI thread only.
struct DisplayVariables {
    // The progress bar as last drawn: its fill column and colour, and its pixels, so a
    // refresh that would draw the same bar over the same pixels draws nothing.
    struct ShownBar {
        int column = INT_MIN;
        QRgb colour = 0;
        QRect place;
        std::vector<QRgb> pixels;
    } ShownProgress;

    // Pictures copied into the back buffer so far: digits, colons, labels, indicators and
    // progress grounds. Tests and benchmarks read it to see what a refresh cost.
    uint64_t PictureCopies = 0;
    // With RecordUpdates set, every rectangle the display asks to bring to the screen.
    bool RecordUpdates = false;
    std::vector<QRect> Updates;
};
