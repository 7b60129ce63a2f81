#include "cd/virtual_drive.h"

#include <array>

DiscToc VirtualDrive::DemoDisc() {
    struct Length {
        int minutes, seconds, frames;
    };
    // Its CD-Text, as a pressed disc has it: one guest performer, and one track left unnamed.
    struct Text {
        const char *title, *performer;
    };
    constexpr std::array<Text, 12> texts = {{
        {"Overture in Sine", ""},
        {"Four Minutes Ten", ""},
        {"Short Square", ""},
        {"Sawtooth Serenade", "Dana Oszillo"},
        {"Beat Frequencies", ""},
        {"The Long Sweep", ""},
        {"", ""},
        {"Triangle Dance", ""},
        {"Interlude at 440", ""},
        {"Phase Reversal", ""},
        {"Nocturne for Noise", ""},
        {"Fade to Lead-Out", ""},
    }};
    // Lengths as a pressed disc has them: odd frames, and one track of exactly 4:10.
    constexpr std::array<Length, 12> lengths = {{
        {3, 42, 17},
        {4, 10, 0},
        {1, 36, 50},
        {5, 21, 33},
        {2, 58, 5},
        {6, 47, 60},
        {3, 15, 12},
        {4, 33, 70},
        {2, 4, 44},
        {5, 2, 8},
        {3, 49, 29},
        {4, 26, 61},
    }};
    DiscToc toc;
    int lba = 0;
    for (const Length& length : lengths) {
        toc.tracks.push_back(DiscTrack{lba, true});
        lba += (length.minutes * 60 + length.seconds) * kFramesPerSecond + length.frames;
    }
    toc.leadOutLba = lba;
    toc.text.title = "Test Tones";
    toc.text.performer = "The Oscillators";
    for (const Text& text : texts)
        toc.text.tracks.push_back(TrackText{text.title, text.performer});
    return toc;
}
