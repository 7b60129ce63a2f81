#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <array>

// What the display's layout derives from: the display rectangle, the panel's layout units
// and the sizes of the pictures and texts drawn on it.
struct DisplayMetrics {
    QRect display;
    int unitX = 0;
    int unitY = 0;
    QSize digit;     // a digit picture
    QSize indicator; // a play-mode indicator picture
    int titleWidth = 0;
};

// A picture and the top-left corner it is copied to.
struct PicturePlace {
    int picture = 0;
    QPoint at;
};

// Where every element of the display lies, in the panel's client coordinates. Real-valued
// positions are truncated toward zero. Rectangles are QRects (right and bottom edges
// outside).
struct DisplayGeometry {
    std::array<QPoint, 10> digitSlots{}; // top-left corners: track, disc m:s, track m:s
    std::array<PicturePlace, 2> colons{};
    std::array<PicturePlace, 5> labels{}; // TRK, MIN, SEC, MIN, SEC
    QRect progressBar;                    // the bar itself, 4 pixels high
    QRect progressPress;                  // where a press starts a progress drag
    QRect titleArea;                      // the title text is clipped to it
    QPoint titleOrigin;                   // top-left corner of the title text
    QRect titleErase;                     // the title's erase area, spares both bars
    QPoint trackTextOrigin;               // top-left corner of the track-and-time text
    int volumeX = 0;                      // the volume bar's column, up from its bottom
    int volumeBottom = 0;                 // (silent) to VolumeBarTop (full)
};

DisplayGeometry ComputeDisplayGeometry(const DisplayMetrics& metrics);
// The volume bar's top, below the line of the track-and-time text, whose font is
// `smallTextLine` high with its external leading. Apart from the rest because only the
// bar needs a text measure, which starts the font database.
int VolumeBarTop(int unitY, int smallTextLine);

// Two decimal digits of a value, 0 … 99: a value beyond 99 shows as 99 (there are no
// pictures for more), a negative one as 0.
constexpr std::array<int, 2> TwoDigits(int value) {
    value = std::clamp(value, 0, 99);
    return {value / 10, value % 10};
}
// The four digits mm:ss of a time in seconds; 100 minutes or more show as 99 minutes.
constexpr std::array<int, 4> TimeDigits(int seconds) {
    seconds = std::max(seconds, 0);
    const auto minutes = TwoDigits(seconds / 60);
    const int s = seconds % 60;
    return {minutes[0], minutes[1], s / 10, s % 10};
}
