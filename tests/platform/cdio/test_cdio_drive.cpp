/*
 * Checks what CdioDrive itself decides, with fakes in place of the disc and the playback. The
 * fakes note calls in one shared list, so a test can compare the order of disc and playback steps,
 * and it clears the list after the setup to see what follows. They hold that list by reference, so
 * a test declares it before the drive and it outlives the drive's destructor. The tray tests use a
 * disc whose session disappears when the door opens, and one of them adds a CDControl with a
 * prompter to catch the message of a failed eject.
 */
#include "cd/cd_control.h"
#include "core/player_state.h"
#include "platform/cdio/cdio_drive.h"
#include "support/scripted_prompter.h"
#include "support/virtual_time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A disc that is always ready, and a playback that only notes what it is told: for what the
// adapter itself decides, whatever plays the disc.
class ReadyDisc final : public DiscAccess {
public:
    explicit ReadyDisc(Calls& calls) : calls_(calls) {
        auto session = std::make_shared<DiscSession>();
        // At 75 blocks a second, track 2 starts at 4500 / 75 = 60 seconds and the disc ends at
        // 9000 / 75 = 120.
        session->toc = DiscToc{1, {{0, true}, {4500, true}}, 9000, {}};
        session_ = std::move(session);
    }
    DriveError open() override {
        calls_.push_back("disc open");
        return DriveError::None;
    }
    void close() override { calls_.push_back("disc close"); }
    Medium medium() const override { return Medium::Ready; }
    std::shared_ptr<const DiscSession> session() const override { return session_; }
    bool canEject() const override { return false; }
    DriveError openDoor() override { return DriveError::Unsupported; }
    DriveError closeDoor() override { return DriveError::Unsupported; }
    std::string lastError() const override { return {}; }

private:
    Calls& calls_;
    std::shared_ptr<const DiscSession> session_;
};

// A drive with a tray that moves on its own thread: it notes how many hold the disc when the
// tray is told to move, and a test makes the move fail.
class TrayDisc final : public DiscAccess {
public:
    TrayDisc() {
        auto session = std::make_shared<DiscSession>();
        session->toc = DiscToc{1, {{0, true}}, 9000, {}};
        session_ = std::move(session);
    }
    DriveError open() override { return DriveError::None; }
    void close() override {}
    // Opening the door drops the session, so the medium reads DoorOpen from then on; closeDoor()
    // does not bring it back.
    Medium medium() const override { return session_ ? Medium::Ready : Medium::DoorOpen; }
    std::shared_ptr<const DiscSession> session() const override { return session_; }
    bool canEject() const override { return true; }
    DriveError openDoor() override {
        // Counted before the reset: the fake's own pointer makes 1, and each copy of the session
        // kept elsewhere adds to it.
        holdersAtMove = session_.use_count();
        session_.reset();
        return DriveError::None;
    }
    DriveError closeDoor() override { return DriveError::None; }
    void setTrayFailureHandler(std::function<void(const std::string&)> handler) override {
        // trayDidNotMove() calls this directly, so a handler must have been set by then; an empty
        // std::function would throw.
        failed_ = std::move(handler);
    }
    std::string lastError() const override { return {}; }

    // What the event loop delivers when the tray did not move.
    void trayDidNotMove(const std::string& why) { failed_(why); }

    // Stays -1, which no real count can be, until openDoor() is called.
    long holdersAtMove = -1;

private:
    std::shared_ptr<const DiscSession> session_;
    std::function<void(const std::string&)> failed_;
};

class NotedPlayback final : public Playback {
public:
    explicit NotedPlayback(Calls& calls) : calls_(calls) {}
    void setEndHandler(std::function<void(PlayNotice)>) override {}
    DriveError play(const DiscSession&, int firstLba, int endLba,
                    std::chrono::milliseconds fadeIn) override {
        // The fade is noted only when there is one: blocks 0 to 9000 with 20 seconds give "play 0
        // 9000 fade 20000", without a fade "play 0 9000".
        calls_.push_back("play " + std::to_string(firstLba) + " " + std::to_string(endLba) +
                         (fadeIn.count() ? " fade " + std::to_string(fadeIn.count()) : ""));
        state_ = State::Playing;
        return DriveError::None;
    }
    void park(int) override {}
    void stop() override {
        calls_.push_back("stop");
        state_ = State::Stopped;
    }
    void pause() override { calls_.push_back("pause"); }
    DriveError resume() override {
        calls_.push_back("resume");
        return DriveError::None;
    }
    State state() const override { return state_; }
    int positionLba() const override { return 0; }

private:
    Calls& calls_;
    State state_ = State::Stopped;
};

} // namespace

TEST(CdioDrive, EndingTheProgramReleasesTheDriveButLeavesItsPlayRunning) {
    // A drive that plays by itself (analog) goes on after the program has gone, as the close
    // query left it; only close() stops it.
    Calls calls;
    {
        // The inner scope runs the drive's destructor with no close() before it. The exact
        // comparison that follows fails on an added "stop" as much as on a missing "disc close".
        CdioDrive drive(std::make_unique<ReadyDisc>(calls), std::make_unique<NotedPlayback>(calls));
        uint32_t id = 0;
        ASSERT_EQ(drive.open(id), DriveError::None);
        ASSERT_EQ(drive.play(PlayRequest{TrackPosition{1, 0, 0}, std::nullopt}), DriveError::None);
        calls.clear();
    }
    EXPECT_EQ(calls, (Calls{"disc close"}));

    calls.clear();
    CdioDrive drive(std::make_unique<ReadyDisc>(calls), std::make_unique<NotedPlayback>(calls));
    uint32_t id = 0;
    ASSERT_EQ(drive.open(id), DriveError::None);
    ASSERT_EQ(drive.play(PlayRequest{TrackPosition{1, 0, 0}, std::nullopt}), DriveError::None);
    calls.clear();
    // An explicit close() must stop the playback first and let go of the disc after it; comparing
    // the whole list checks that order too.
    drive.close();
    EXPECT_EQ(calls, (Calls{"stop", "disc close"}));
}

TEST(CdioDrive, APlayThatFadesInHandsItsFadeToThePlayback) {
    Calls calls;
    CdioDrive drive(std::make_unique<ReadyDisc>(calls), std::make_unique<NotedPlayback>(calls));
    uint32_t id = 0;
    ASSERT_EQ(drive.open(id), DriveError::None);
    calls.clear();
    PlayRequest request{TrackPosition{1, 0, 0}, std::nullopt};
    request.fadeIn = std::chrono::seconds(20);
    ASSERT_EQ(drive.play(request), DriveError::None);
    ASSERT_FALSE(calls.empty());
    // The play must be the last call noted, and its 20 seconds arrive as 20000 milliseconds.
    EXPECT_TRUE(calls.back().ends_with(" fade 20000")) << calls.back();
}

TEST(CdioDrive, TheTrayMovesOnlyOnceTheAdapterHasLetGoOfTheDisc) {
    Calls calls;
    auto owned = std::make_unique<TrayDisc>();
    // Taken before the move, since the drive owns the fake afterwards; the reference is good for
    // as long as the drive lives.
    TrayDisc& tray = *owned;
    CdioDrive drive(std::move(owned), std::make_unique<NotedPlayback>(calls));
    uint32_t id = 0;
    ASSERT_EQ(drive.open(id), DriveError::None);
    int count = 0;
    // A query before the door opens gives the adapter an occasion to fetch the session; a copy
    // left over from it would raise holdersAtMove above 1.
    ASSERT_EQ(drive.trackCount(count), DriveError::None);
    ASSERT_EQ(drive.openDoor(), DriveError::None);
    EXPECT_EQ(tray.holdersAtMove, 1) << "the adapter still held the disc";
}

TEST(CdioDrive, ATrayThatDoesNotMoveIsReportedOnceAsAFailedEject) {
    Calls calls;
    auto owned = std::make_unique<TrayDisc>();
    TrayDisc& tray = *owned;
    CdioDrive drive(std::move(owned), std::make_unique<NotedPlayback>(calls));
    VirtualTime time;
    TPlayerState state;
    ScriptedPrompter prompter;
    CDControl cd(drive, state, time, prompter, nullptr);
    state.DoorClosed = 1;
    cd.GetDeviceInfo();
    ASSERT_EQ(cd.CanEject, 1);

    // The request and the tray's failure are two separate moments: Eject() returns without a
    // message, and the text arrives later through the failure handler. The count of exactly one
    // message shows that it is not reported twice.
    cd.Eject();
    EXPECT_TRUE(prompter.messages().empty()) << "the request itself was taken";
    tray.trayDidNotMove("The CD drive /dev/sr9 could not open its tray.");
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].caption, "Eject()");
    EXPECT_EQ(prompter.messages()[0].text, "The CD drive /dev/sr9 could not open its tray.");
}
