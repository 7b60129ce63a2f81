/*
 * Plays the demo disc through AudibleVirtualDrive into a recording sink and checks that sound and
 * drive run on separate clocks. The sink receives its samples in real time while the Qt event loop
 * runs, whereas the drive's end notice comes only when VirtualTime is advanced. One test compares
 * a whole track sample by sample, the other reads the playback state right after the drive
 * commands.
 */
#include "cd/audible_virtual_drive.h"
#include "cd/demo_disc_source.h"
#include "support/recording_sink.h"
#include "support/virtual_time.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Adds the comparison as 0 or 1, so notices of another kind leave the count alone.
struct Notices final : DriveNotifyTarget {
    int successful = 0;
    void driveNotify(PlayNotice notice, uint32_t) override {
        successful += notice == PlayNotice::Successful;
    }
};

// Keeps the Qt event loop running while it polls, for at most 20 s of real time, and returns false
// on timeout.
bool WaitUntil(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 20000);
}

} // namespace

TEST(AudibleVirtualDrive, TheDemoDiscIsHeardWhileTheDriveKeepsTime) {
    VirtualTime time;
    RecordingSink sink;
    sink.open();
    const DiscToc disc = VirtualDrive::DemoDisc();
    AudibleVirtualDrive drive(time, disc, sink);
    Notices notices;
    drive.setNotifyTarget(&notices);
    uint32_t id = 0;
    ASSERT_EQ(drive.open(id), DriveError::None);

    // Track 3 is 1:36 and 50 frames long.
    ASSERT_EQ(drive.play({TrackPosition{3, 0, 0}, TrackPosition{4, 0, 0}}), DriveError::None);
    // The track list counts from 0: index 2 is track 3, and the start of track 4 is its exclusive
    // end.
    const int first = disc.tracks[2].startLba;
    const int end = disc.tracks[3].startLba;
    ASSERT_TRUE(WaitUntil([&] { return sink.heardFrames() == (end - first) * kFramesPerSector; }));
    std::vector<int16_t> expected(static_cast<size_t>(end - first) * kSamplesPerSector);
    DemoDiscSource(disc).read(first, end - first, expected.data(), {});
    EXPECT_EQ(sink.heard(), expected);

    // The sound has run out long before the drive's time: its notice is the drive's.
    QCoreApplication::processEvents();
    EXPECT_EQ(notices.successful, 0);
    // 1:36 is 96 s and 50 of 75 frames are 666.67 ms, rounded up to 667 so that the end is
    // reached.
    time.advance(std::chrono::milliseconds{96 * 1000 + 667});
    EXPECT_EQ(notices.successful, 1);
}

TEST(AudibleVirtualDrive, TheSoundFollowsEveryCommand) {
    VirtualTime time;
    RecordingSink::Options options;
    options.paced = true;
    RecordingSink sink(options);
    sink.open();
    AudibleVirtualDrive drive(time, VirtualDrive::DemoDisc(), sink);
    uint32_t id = 0;
    ASSERT_EQ(drive.open(id), DriveError::None);
    using State = DigitalPlayback::State;

    ASSERT_EQ(drive.play({TrackPosition{2, 1, 0}, std::nullopt}), DriveError::None);
    EXPECT_EQ(drive.audio().state(), State::Playing);
    ASSERT_TRUE(WaitUntil([&] { return sink.queuedFrames() > 0; }));
    sink.play(1000);
    drive.pause();
    EXPECT_EQ(drive.audio().state(), State::Paused);
    drive.resume();
    EXPECT_EQ(drive.audio().state(), State::Playing);
    drive.stop();
    EXPECT_EQ(drive.audio().state(), State::Stopped);

    // A refused play leaves the sound as it was.
    ASSERT_EQ(drive.play({TrackPosition{1, 0, 0}, std::nullopt}), DriveError::None);
    EXPECT_EQ(drive.play({TrackPosition{13, 0, 0}, std::nullopt}), DriveError::OutOfRange);
    EXPECT_EQ(drive.audio().state(), State::Playing);

    drive.openDoor();
    EXPECT_EQ(drive.audio().state(), State::Stopped);
    drive.closeDoor();
    // Playing again first makes the Stopped state below the work of close(), not of the earlier
    // openDoor().
    ASSERT_EQ(drive.play({TrackPosition{5, 0, 0}, std::nullopt}), DriveError::None);
    drive.close();
    EXPECT_EQ(drive.audio().state(), State::Stopped);
}
