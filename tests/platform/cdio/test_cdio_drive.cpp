#include "platform/cdio/cdio_drive.h"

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
        session->toc = DiscToc{1, {{0, true}, {4500, true}}, 9000};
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

class NotedPlayback final : public Playback {
public:
    explicit NotedPlayback(Calls& calls) : calls_(calls) {}
    void setEndHandler(std::function<void(PlayNotice)>) override {}
    DriveError play(const DiscSession&, int firstLba, int endLba,
                    std::chrono::milliseconds fadeIn) override {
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
    EXPECT_TRUE(calls.back().ends_with(" fade 20000")) << calls.back();
}
