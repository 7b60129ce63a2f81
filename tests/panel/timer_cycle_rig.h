#pragma once

#include "app/main_frame.h"
#include "button_flags.h"
#include "buttons/button_state.h"
#include "cd/cd_control.h"
#include "core/command_ids.h"
#include "core/player_state.h"
#include "panel/player_panel.h"
#include "settings/settings_store.h"
#include "support/panel_probe.h"
#include "support/player_builder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A whole player for the timer cycle's tests, built anew by each Build().
class TimerCycleTest : public ::testing::Test {
protected:
    void Build(TestPlayerOptions options = {}) {
        player.reset();
        player = std::make_unique<TestPlayer>(std::move(options));
    }

    TWakoraDlgClient& panel() { return player->panel(); }
    CDControl& device() { return player->device(); }
    TPlayerState& state() { return player->state(); }

    void Advance(std::chrono::milliseconds span) { player->time.advance(span); }

    // The first disc wait tick takes the disc in the drive in.
    void TakeInDisc() {
        Advance(std::chrono::seconds(1));
        ASSERT_EQ(panel().CurrentCycleState(), CycleState::Polling);
    }

    // The cycle is in `expected`, and its timer is the only state timer running.
    void ExpectState(CycleState expected) {
        EXPECT_EQ(panel().CurrentCycleState(), expected);
        for (const auto& [state, id] : kStateTimers)
            EXPECT_EQ(player->time.isTimerRunning(panel(), id), state == expected)
                << "timer " << id;
    }

    // Whether the buttons are in `expected`: setting that state again would change nothing.
    bool ButtonsShow(ButtonState expected) { return ::ButtonsShow(state(), expected); }

    // The drive's play requests since the log was last cleared.
    std::vector<std::string> Requests() {
        std::vector<std::string> plays;
        for (const std::string& request : player->drive->requestLog())
            if (request.rfind("play ", 0) == 0)
                plays.push_back(request);
        return plays;
    }

    // A disc of `tracks` audio tracks of one minute each.
    static DiscToc ShortDisc(int tracks) {
        DiscToc toc;
        for (int i = 0; i < tracks; ++i)
            toc.tracks.push_back(DiscTrack{i * 60 * kFramesPerSecond, true});
        toc.leadOutLba = tracks * 60 * kFramesPerSecond;
        return toc;
    }

    static constexpr std::pair<CycleState, int> kStateTimers[] = {
        {CycleState::WaitingForDisc, PanelTimer::Disc},   {CycleState::Polling, PanelTimer::Poll},
        {CycleState::Minimised, PanelTimer::Iconic},      {CycleState::Seeking, PanelTimer::Seek},
        {CycleState::WaitingForAlarm, PanelTimer::Alarm},
    };

    static int TimerOf(CycleState state) {
        for (const auto& [s, id] : kStateTimers)
            if (s == state)
                return id;
        return 0;
    }

    std::unique_ptr<TestPlayer> player;
};
