#pragma once

#include "button_flags.h"
#include "buttons/button_state.h"
#include "cd/cd_control.h"
#include "core/player_state.h"
#include "panel/player_panel.h"
#include "res/pictures.h"
#include "support/panel_probe.h"
#include "support/player_builder.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// A disc of `tracks` audio tracks of three minutes each.
inline DiscToc DiscOfTracks(int tracks) {
    DiscToc toc;
    for (int i = 0; i < tracks; ++i)
        toc.tracks.push_back({i * 180 * kFramesPerSecond, true});
    toc.leadOutLba = tracks * 180 * kFramesPerSecond;
    return toc;
}

// A shown player whose disc has been taken in as the disc wait takes it in: the record is
// loaded, the buttons are Stopped and the panel polls. Settings are the first run's defaults,
// read at start-up, unless a test sets them.
struct CommandRig {
    explicit CommandRig(std::optional<DiscToc> disc = VirtualDrive::DemoDisc())
        : player(Options(std::move(disc))) {
        player.detectDisc();
        SetButtonState(state(), ButtonState::Stopped);
        panel().EnterCycleState(CycleState::Polling);
        player.drive->clearRequestLog();
    }

    static TestPlayerOptions Options(std::optional<DiscToc> disc) {
        TestPlayerOptions options;
        options.disc = std::move(disc);
        options.show = ShowCommand::Normal;
        return options;
    }

    TWakoraDlgClient& panel() { return player.panel(); }
    TPlayerState& state() { return player.state(); }
    CDControl& device() { return player.device(); }
    const std::vector<std::string>& log() const { return player.drive->requestLog(); }

    // The tracks that play requests started, in order.
    std::vector<int> playedTracks() const {
        std::vector<int> tracks;
        for (const std::string& request : log()) {
            if (request.rfind("play ", 0) == 0)
                tracks.push_back(std::stoi(request.substr(5)));
        }
        return tracks;
    }

    bool timerRunning(int id) { return player.time.isTimerRunning(player.panel(), id); }

    TestPlayer player;
};

// Whether the panel's back buffer shows the picture with its top-left pixel at `at`.
inline bool BufferShows(const TWakoraDlgClient& panel, QPoint at, int pictureId) {
    const QImage& picture = Picture(pictureId);
    return panel.BackBuffer()
               .copy(QRect(at, picture.size()))
               .convertToFormat(QImage::Format_RGB32) ==
           picture.convertToFormat(QImage::Format_RGB32);
}
