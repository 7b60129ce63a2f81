// What the media controls report, asked of the player object directly (no bus needed).

#include "app/mpris_player.h"
#include "buttons/button_state.h"
#include "cd/cd_control.h"
#include "core/command_ids.h"
#include "core/player_state.h"
#include "panel/player_panel.h"
#include "support/player_builder.h"

#include <QDBusObjectPath>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// A shown player polling its taken-in demo disc, Stopped, with its media controls.
struct MprisRig {
    MprisRig() : player(Options()), mpris(player.app(), player.store()) {
        player.detectDisc();
        SetButtonState(player.state(), ButtonState::Stopped);
        player.panel().EnterCycleState(CycleState::Polling);
    }

    static TestPlayerOptions Options() {
        TestPlayerOptions options;
        options.show = ShowCommand::Normal;
        return options;
    }

    QString trackId() {
        return mpris.metadata()
            .value(QStringLiteral("mpris:trackid"))
            .value<QDBusObjectPath>()
            .path();
    }

    TestPlayer player;
    MprisPlayer mpris;
};

// At the end of a non-continuous order the device moves its cursor to the first entry at once;
// the media controls go on reporting the ended track as playing until the panel's poll shows
// the Stopped buttons, and then report the first entry, stopped.
TEST(MediaControlsPlayer, TheEndOfAnOrderIsReportedAsThePanelShowsIt) {
    MprisRig rig;
    TPlayerState& state = rig.player.state();
    CDControl& device = rig.player.device();
    state.ContPlay = 0;
    device.SetOrderEnd(1);
    const int last = device.Order.back();
    rig.player.panel().Command(ControlId::Play);
    ASSERT_EQ(rig.mpris.playbackStatus(), "Playing");
    ASSERT_EQ(rig.trackId(), MprisPlayer::trackPath(last));

    device.EvMciNotify(PlayNotice::Successful, state.DeviceId);
    ASSERT_EQ(state.PlayEnded, 1);
    ASSERT_EQ(device.CurrentTrack, device.Order.front());
    EXPECT_EQ(rig.mpris.playbackStatus(), "Playing");
    EXPECT_EQ(rig.mpris.snapshot().track, last);
    EXPECT_EQ(rig.trackId(), MprisPlayer::trackPath(last));

    rig.player.time.advance(1s);
    EXPECT_EQ(rig.mpris.playbackStatus(), "Stopped");
    EXPECT_EQ(rig.mpris.snapshot().track, device.Order.front());
    EXPECT_EQ(rig.trackId(), MprisPlayer::trackPath(device.Order.front()));
}

// The media controls' time queries leave the record that the panel's display reads.
TEST(MediaControlsPlayer, QueriesLeaveTheDisplaysTimeRecordAlone) {
    MprisRig rig;
    CDControl& device = rig.player.device();
    rig.player.panel().Command(ControlId::TrackOne + 2);
    rig.player.time.advance(5s);
    const CDControl::TTimeInfo& shared =
        device.GetTimeInfo(CDControl::StatusPosition, CDControl::StatusItem, 0);
    const CDControl::TTimeInfo before = shared;

    // The first reading of the metadata asks for the track's start and length.
    ASSERT_FALSE(rig.mpris.metadata().isEmpty());
    EXPECT_EQ(shared.Minutes, before.Minutes);
    EXPECT_EQ(shared.Seconds, before.Seconds);
    EXPECT_EQ(rig.mpris.position(), 5 * 1'000'000);
}

} // namespace
