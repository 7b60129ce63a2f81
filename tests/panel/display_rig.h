#pragma once

#include "cd/cd_control.h"
#include "cd/disc_toc.h"
#include "panel/player_panel.h"
#include "res/pictures.h"
#include "support/panel_probe.h"
#include "support/player_builder.h"

#include <QImage>
#include <QPoint>

#include <string>
#include <vector>

// A player whose disc fits the display's worked example: track 5 starts at 17:37 and is
// 4:10 long, so 3:27 into it the disc stands at 21:04 with 0:43 left; track 1 is exactly
// four minutes long. Tracks: 4:00, 4:30, 5:00, 4:05, 4:10, 4:00.
inline DiscToc WorkedExampleDisc() {
    DiscToc toc;
    int lba = 0;
    for (const int seconds : {240, 270, 300, 245, 250, 240}) {
        toc.tracks.push_back(DiscTrack{lba, true});
        lba += seconds * kFramesPerSecond;
    }
    toc.leadOutLba = lba;
    return toc;
}

// The ten digit slots and the digit row of a 507 × 189 panel.
inline constexpr int kSlotX[10] = {100, 117, 151, 168, 193, 210, 304, 321, 346, 363};
inline constexpr int kDigitY = 50;

inline bool PictureAt(const QImage& buffer, int pictureId, QPoint at) {
    const QImage& picture = Picture(pictureId);
    return buffer.copy(QRect(at, picture.size())).convertToFormat(QImage::Format_RGB32) ==
           picture.convertToFormat(QImage::Format_RGB32);
}

// The digit whose picture fills the slot, or -1.
inline int DigitAt(const QImage& buffer, int slot) {
    for (int d = 0; d < 10; ++d) {
        if (PictureAt(buffer, PictureId::Digit0 + d, QPoint(kSlotX[slot], kDigitY)))
            return d;
    }
    return -1;
}

// What the digit slots read, as "05 21:04 03:27"; '?' for a slot that holds no digit.
inline std::string Reading(const QImage& buffer) {
    std::string text;
    for (int slot = 0; slot < 10; ++slot) {
        const int d = DigitAt(buffer, slot);
        text += d < 0 ? '?' : char('0' + d);
        if (slot == 1 || slot == 5)
            text += ' ';
        else if (slot == 3 || slot == 7)
            text += ':';
    }
    return text;
}

struct DisplayRig {
    explicit DisplayRig(TestPlayerOptions options = WithDisc(WorkedExampleDisc()))
        : player(std::move(options)), panel(player.panel()), cd(player.device()) {
        player.detectDisc();
        panel.BuildTrackTable();
    }

    static TestPlayerOptions WithDisc(DiscToc disc) {
        TestPlayerOptions options;
        options.disc = std::move(disc);
        return options;
    }

    // Plays `track` from m:s into it, as a seek or a drag does, buttons included.
    void playFrom(int track, int minutes, int seconds) {
        const int next = track + 1 > cd.GetNumTracks() ? 0 : track + 1;
        panel.ShowNewPlay();
        cd.PlayRange(uint8_t(track), uint8_t(next), uint8_t(minutes), uint8_t(seconds), 0);
        cd.CurrentTrack = uint8_t(track);
    }

    // The panel's whole paint, as the window system asks for it.
    void paint() {
        panel.Invalidate();
        panel.grab();
    }

    const QImage& buffer() const { return panel.BackBuffer(); }
    QRgb pixel(int x, int y) const { return panel.BackBuffer().pixel(x, y); }
    uint64_t copies() const { return panel.DisplayRecord().PictureCopies; }

    TestPlayer player;
    TWakoraDlgClient& panel;
    CDControl& cd;
};
