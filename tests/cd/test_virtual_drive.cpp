#include "cd/disc_identity.h"
#include "cd/virtual_drive.h"
#include "support/virtual_time.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// Readable values in failure messages.
void PrintTo(DriveError e, std::ostream* os) {
    *os << "DriveError " << static_cast<uint32_t>(e);
}
void PrintTo(DriveMode m, std::ostream* os) {
    *os << "DriveMode " << static_cast<int32_t>(m);
}

namespace {

struct Notice {
    PlayNotice notice;
    uint32_t deviceId;
    milliseconds at;
};

struct NoticeLog : DriveNotifyTarget {
    explicit NoticeLog(VirtualTime& t) : time(t) {}
    void driveNotify(PlayNotice notice, uint32_t deviceId) override {
        got.push_back({notice, deviceId, time.monotonic()});
        if (then)
            then();
    }
    VirtualTime& time;
    std::vector<Notice> got;
    std::function<void()> then;
};

PlayRequest Range(TrackPosition from, TrackPosition to) {
    return {from, to};
}
PlayRequest ToEnd(TrackPosition from) {
    return {from, std::nullopt};
}

// Track 1 of the demo disc is 3:42 and 17 frames, track 2 exactly 4:10.
const PlayRequest kTrack2 = Range({2, 0, 0}, {3, 0, 0});

class VirtualDriveTest : public ::testing::Test {
protected:
    VirtualDriveTest() {
        drive.setNotifyTarget(&notices);
        EXPECT_EQ(drive.open(deviceId), DriveError::None);
    }

    DriveMode mode() {
        DriveMode m{};
        EXPECT_EQ(drive.mode(m), DriveError::None);
        return m;
    }
    int track() {
        int t = -1;
        EXPECT_EQ(drive.currentTrack(t), DriveError::None);
        return t;
    }
    int positionSeconds() {
        MinSec p;
        EXPECT_EQ(drive.position(p), DriveError::None);
        return p.minutes * 60 + p.seconds;
    }

    VirtualTime time;
    VirtualDrive drive{time, VirtualDrive::DemoDisc()};
    NoticeLog notices{time};
    uint32_t deviceId = 0;
};

} // namespace

TEST_F(VirtualDriveTest, ARangeThatEndsByItselfNotifiesOnceAtItsLastFrame) {
    struct Case {
        const char* name;
        PlayRequest request;
        milliseconds length;
        int trackAfter;
    };
    const std::vector<Case> cases = {
        {"whole track of 4:10", kTrack2, 250s, 3},
        {"17 odd frames round up", Range({1, 0, 0}, {2, 0, 0}), 222227ms, 2},
        {"last track to the end of the disc", ToEnd({12, 0, 0}), 266814ms, 12},
        {"first seconds of a track", Range({5, 0, 0}, {5, 0, 7}), 7s, 5},
        {"from inside a track", Range({4, 1, 30}, {5, 0, 0}), 231440ms, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices.got.clear();
        const milliseconds start = time.monotonic();
        ASSERT_EQ(drive.play(c.request), DriveError::None);
        EXPECT_EQ(mode(), DriveMode::Playing);
        time.advance(c.length - 1ms);
        EXPECT_TRUE(notices.got.empty());
        EXPECT_EQ(mode(), DriveMode::Playing);
        time.advance(1ms);
        ASSERT_EQ(notices.got.size(), 1u);
        EXPECT_EQ(notices.got[0].notice, PlayNotice::Successful);
        EXPECT_EQ(notices.got[0].deviceId, deviceId);
        EXPECT_EQ(notices.got[0].at - start, c.length);
        // The drive stops by itself, the head on the end of the range.
        EXPECT_EQ(mode(), DriveMode::Stopped);
        EXPECT_EQ(track(), c.trackAfter);
        EXPECT_EQ(drive.playHead().lba, drive.playHead().toLba);
        time.advance(10min);
        EXPECT_EQ(notices.got.size(), 1u);
    }
}

TEST_F(VirtualDriveTest, AnInterruptedPlayGivesNoNotice) {
    struct Case {
        const char* name;
        std::function<void()> interrupt;
    };
    const std::vector<Case> cases = {
        {"stop", [&] { drive.stop(); }},
        {"pause, then stop",
         [&] {
             drive.pause();
             time.advance(1min);
             drive.stop();
         }},
        {"paused for good", [&] { drive.pause(); }},
        {"door opened", [&] { drive.openDoor(); }},
        {"door opened by hand", [&] { drive.userOpensDoor(); }},
        {"disc taken out", [&] { drive.removeDisc(); }},
        {"device closed", [&] { drive.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t id = 0;
        ASSERT_EQ(drive.open(id), DriveError::None);
        drive.userClosesDoor();
        if (!drive.disc())
            drive.insertDisc(VirtualDrive::DemoDisc());
        ASSERT_EQ(drive.play(kTrack2), DriveError::None);
        time.advance(1min);
        c.interrupt();
        time.advance(1h);
        EXPECT_TRUE(notices.got.empty());
    }
}

TEST_F(VirtualDriveTest, ANewPlayReplacesTheOldOneAndItsNotice) {
    ASSERT_EQ(drive.play(kTrack2), DriveError::None);
    time.advance(4min);
    ASSERT_EQ(drive.play(Range({5, 0, 0}, {5, 0, 20})), DriveError::None);
    time.advance(19s);
    EXPECT_TRUE(notices.got.empty()); // track 2 would have ended 10 s ago
    time.advance(1s);
    ASSERT_EQ(notices.got.size(), 1u);
    EXPECT_EQ(notices.got[0].at, 4min + 20s);
}

TEST_F(VirtualDriveTest, AHandlerMayStartTheNextPlayFromTheNotice) {
    int played = 0;
    notices.then = [&] {
        if (++played < 3) {
            EXPECT_EQ(drive.play(Range({5, 0, 0}, {5, 0, 10})), DriveError::None);
        }
    };
    ASSERT_EQ(drive.play(Range({5, 0, 0}, {5, 0, 10})), DriveError::None);
    time.advance(1min);
    ASSERT_EQ(notices.got.size(), 3u);
    EXPECT_EQ(notices.got[1].at, 20s);
    EXPECT_EQ(notices.got[2].at, 30s);
}

TEST_F(VirtualDriveTest, PauseFreezesTheHeadAndResumePlaysToTheSameEnd) {
    ASSERT_EQ(drive.play(kTrack2), DriveError::None);
    time.advance(1min);
    ASSERT_EQ(drive.pause(), DriveError::None);
    EXPECT_EQ(mode(), DriveMode::Paused);
    const int frozen = positionSeconds();
    EXPECT_EQ(frozen, 3 * 60 + 44 + 60); // track 2 starts at 03:44
    time.advance(5min);
    EXPECT_EQ(positionSeconds(), frozen);
    EXPECT_TRUE(notices.got.empty());

    ASSERT_EQ(drive.resume(), DriveError::None);
    EXPECT_EQ(mode(), DriveMode::Playing);
    time.advance(3min + 10s - 1ms);
    EXPECT_TRUE(notices.got.empty());
    time.advance(1ms);
    ASSERT_EQ(notices.got.size(), 1u);
    EXPECT_EQ(notices.got[0].at, 9min + 10s);
}

TEST_F(VirtualDriveTest, ARefusedResumeLeavesThePauseAndPlayFromHereGoesOnToTheEnd) {
    drive.faults().resumeRefused = true;
    ASSERT_EQ(drive.play(Range({11, 0, 0}, {12, 0, 0})), DriveError::None);
    time.advance(1min);
    drive.pause();
    EXPECT_EQ(drive.resume(), DriveError::Unsupported);
    EXPECT_EQ(mode(), DriveMode::Paused);
    const VirtualDrive::PlayHead paused = drive.playHead();

    ASSERT_EQ(drive.play(PlayRequest{}), DriveError::None);
    EXPECT_EQ(drive.playHead().fromLba, paused.lba);
    EXPECT_EQ(drive.playHead().toLba, drive.disc()->leadOutLba);
    time.advance(2min + 49s); // the rest of track 11 (3:49:29) is 2:49:29
    EXPECT_EQ(track(), 11);
    time.advance(1s);
    EXPECT_EQ(track(), 12);
    EXPECT_TRUE(notices.got.empty()); // runs on to the end of the disc
}

TEST_F(VirtualDriveTest, TheHeadMovesAcrossATrackBoundary) {
    // Track 1 is 3:42:17 and starts at 00:02; track 2 starts at block 16667 (03:44).
    ASSERT_EQ(drive.play(ToEnd({1, 3, 40})), DriveError::None); // block 16500: 167 to go
    struct Step {
        milliseconds at;
        int track;
        int position;
    };
    const std::vector<Step> steps = {
        {0ms, 1, 3 * 60 + 42},    {1s, 1, 3 * 60 + 43},
        {2226ms, 1, 3 * 60 + 44}, // block 16666, whose seconds already read 03:44
        {2227ms, 2, 3 * 60 + 44}, {62227ms, 2, 4 * 60 + 44},
    };
    milliseconds now{0};
    for (const Step& s : steps) {
        time.advance(s.at - now);
        now = s.at;
        EXPECT_EQ(track(), s.track) << s.at.count();
        EXPECT_EQ(positionSeconds(), s.position) << s.at.count();
    }

    // A stop leaves the head where it stood; a play from the current position starts there.
    ASSERT_EQ(drive.stop(), DriveError::None);
    time.advance(1min);
    EXPECT_EQ(positionSeconds(), 4 * 60 + 44);
    EXPECT_EQ(mode(), DriveMode::Stopped);
    ASSERT_EQ(drive.play(Range({1, 0, 0}, {2, 0, 0})), DriveError::None);
    time.advance(3s);
    drive.stop();
    ASSERT_EQ(drive.play(PlayRequest{std::nullopt, TrackPosition{2, 0, 0}}), DriveError::None);
    EXPECT_EQ(drive.playHead().fromLba, 3 * 75);
}

TEST_F(VirtualDriveTest, RangesTheDiscLacksAreRefusedAndTheRunningPlayGoesOn) {
    ASSERT_EQ(drive.play(kTrack2), DriveError::None);
    time.advance(1min);
    struct Case {
        const char* name;
        PlayRequest request;
    };
    const std::vector<Case> cases = {
        {"to track 0", Range({5, 0, 0}, {0, 0, 7})},
        {"to beyond the last track", Range({12, 0, 0}, {13, 0, 0})},
        {"from track 0", Range({0, 0, 0}, {3, 0, 0})},
        {"from beyond the last track", ToEnd({13, 0, 0})},
        {"from beyond the lead-out", ToEnd({12, 5, 0})},
        {"to beyond the lead-out", Range({12, 0, 0}, {12, 4, 30})},
        {"backwards", Range({5, 0, 0}, {3, 0, 0})},
        {"backwards inside a track", Range({5, 0, 30}, {5, 0, 7})},
        {"negative seconds", Range({5, 0, -1}, {6, 0, 0})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drive.play(c.request), DriveError::OutOfRange) << c.name;
    EXPECT_EQ(mode(), DriveMode::Playing);
    time.advance(3min + 10s);
    ASSERT_EQ(notices.got.size(), 1u);
    EXPECT_EQ(notices.got[0].at, 4min + 10s);
}

TEST_F(VirtualDriveTest, AnEmptyRangeEndsOnTheNextTick) {
    ASSERT_EQ(drive.play(Range({3, 0, 0}, {3, 0, 0})), DriveError::None);
    EXPECT_TRUE(notices.got.empty()); // never from inside the call
    time.advance(1ms);
    ASSERT_EQ(notices.got.size(), 1u);
    EXPECT_EQ(track(), 3);
}

TEST_F(VirtualDriveTest, InjectedFaults) {
    drive.faults().modeFails = true;
    DriveMode m{};
    EXPECT_EQ(drive.mode(m), DriveError::Failed);
    bool ready = false;
    EXPECT_EQ(drive.ready(ready), DriveError::None); // only the mode query fails
    EXPECT_TRUE(ready);
    drive.faults().modeFails = false;

    drive.faults().playRefused = true;
    EXPECT_EQ(drive.play(kTrack2), DriveError::Failed);
    EXPECT_EQ(mode(), DriveMode::Stopped);
    time.advance(10min);
    EXPECT_TRUE(notices.got.empty());
    drive.faults().playRefused = false;

    drive.faults().cannotEject = true;
    bool eject = true;
    EXPECT_EQ(drive.canEject(eject), DriveError::None);
    EXPECT_FALSE(eject);
    ASSERT_EQ(drive.play(kTrack2), DriveError::None);
    EXPECT_EQ(drive.openDoor(), DriveError::Unsupported);
    EXPECT_EQ(drive.closeDoor(), DriveError::Unsupported);
    EXPECT_EQ(mode(), DriveMode::Playing);
    drive.faults().cannotEject = false;

    drive.close();
    drive.faults().deviceInUse = true;
    uint32_t id = 0;
    EXPECT_EQ(drive.open(id), DriveError::DeviceInUse);
    EXPECT_EQ(drive.mode(m), DriveError::NotOpen);
    drive.faults().deviceInUse = false;
    ASSERT_EQ(drive.open(id), DriveError::None);
    EXPECT_NE(id, deviceId); // a new opening, a new identifier
}

TEST_F(VirtualDriveTest, TheDemoDiscAsTheDriveReportsIt) {
    int count = 0;
    ASSERT_EQ(drive.trackCount(count), DriveError::None);
    EXPECT_EQ(count, 12);
    std::set<int> lengths;
    for (int t = 1; t <= count; ++t) {
        MinSec length;
        ASSERT_EQ(drive.trackLength(t, length), DriveError::None);
        const int seconds = length.minutes * 60 + length.seconds;
        EXPECT_GE(seconds, 90);
        EXPECT_LE(seconds, 7 * 60);
        lengths.insert(seconds);
    }
    EXPECT_EQ(lengths.size(), 12u);

    MinSec m;
    ASSERT_EQ(drive.trackStart(1, m), DriveError::None);
    EXPECT_EQ(m.minutes * 60 + m.seconds, 2);
    ASSERT_EQ(drive.trackStart(2, m), DriveError::None);
    EXPECT_EQ(m.minutes * 60 + m.seconds, 3 * 60 + 44); // 00:02 + 3:42:17, frames cut off
    ASSERT_EQ(drive.trackLength(1, m), DriveError::None);
    EXPECT_EQ(m.minutes * 60 + m.seconds, 3 * 60 + 42);
    ASSERT_EQ(drive.discLength(m), DriveError::None);
    EXPECT_EQ(m.minutes * 60 + m.seconds, 47 * 60 + 48);
    EXPECT_EQ(drive.trackLength(0, m), DriveError::OutOfRange);
    EXPECT_EQ(drive.trackStart(13, m), DriveError::OutOfRange);

    EXPECT_EQ(track(), 1);
    EXPECT_EQ(positionSeconds(), 2);
    bool flag = false;
    EXPECT_EQ(drive.firstTrackIsAudio(flag), DriveError::None);
    EXPECT_TRUE(flag);
    EXPECT_EQ(drive.mediaPresent(flag), DriveError::None);
    EXPECT_TRUE(flag);
    std::string identity;
    ASSERT_EQ(drive.identity(identity), DriveError::None);
    EXPECT_EQ(identity, std::to_string(DiscIdentity(VirtualDrive::DemoDisc())));
}

TEST_F(VirtualDriveTest, DoorAndTray) {
    bool flag = true;
    int count = 0;
    std::string identity;

    ASSERT_EQ(drive.openDoor(), DriveError::None);
    EXPECT_EQ(mode(), DriveMode::Open);
    EXPECT_EQ(drive.mediaPresent(flag), DriveError::None);
    EXPECT_FALSE(flag);
    EXPECT_EQ(drive.ready(flag), DriveError::None);
    EXPECT_FALSE(flag);
    EXPECT_EQ(drive.trackCount(count), DriveError::NotReady);
    EXPECT_EQ(drive.play(kTrack2), DriveError::NotReady);
    EXPECT_EQ(drive.disc(), nullptr);

    // A disc put in while the door is open is read once the door closes.
    drive.insertDisc(DiscToc{1, {{0, true}, {4500, true}, {9000, true}}, 20000, {}});
    EXPECT_EQ(mode(), DriveMode::Open);
    ASSERT_EQ(drive.closeDoor(), DriveError::None);
    EXPECT_EQ(mode(), DriveMode::Stopped);
    EXPECT_EQ(drive.trackCount(count), DriveError::None);
    EXPECT_EQ(count, 3);

    drive.removeDisc();
    EXPECT_EQ(mode(), DriveMode::Open);
    drive.userClosesDoor();
    EXPECT_EQ(mode(), DriveMode::Open); // closed on an empty tray
    EXPECT_EQ(drive.mediaPresent(flag), DriveError::None);
    EXPECT_FALSE(flag);
    EXPECT_EQ(drive.identity(identity), DriveError::NotReady);

    // A disc whose first track is data is read, but it is no audio disc and does not play there.
    drive.faults().spinUp = 2s;
    drive.insertDisc(DiscToc{1, {{0, false}, {30000, true}}, 60000, {}});
    EXPECT_EQ(mode(), DriveMode::NotReady);
    EXPECT_EQ(drive.ready(flag), DriveError::None);
    EXPECT_FALSE(flag);
    EXPECT_EQ(drive.firstTrackIsAudio(flag), DriveError::NotReady);
    time.advance(2s);
    EXPECT_EQ(mode(), DriveMode::Stopped);
    EXPECT_EQ(drive.firstTrackIsAudio(flag), DriveError::None);
    EXPECT_FALSE(flag);
    EXPECT_EQ(drive.play(ToEnd({1, 0, 0})), DriveError::HardwareError);
    EXPECT_EQ(drive.play(ToEnd({2, 0, 0})), DriveError::None);
}

TEST(VirtualDrive, AClosedDriveAnswersNotOpenAndAnEmptyTrayIsOpen) {
    VirtualTime time;
    VirtualDrive drive(time, std::nullopt);
    DriveMode mode{};
    EXPECT_EQ(drive.mode(mode), DriveError::NotOpen);
    EXPECT_EQ(drive.play(kTrack2), DriveError::NotOpen);
    uint32_t id = 0;
    ASSERT_EQ(drive.open(id), DriveError::None);
    ASSERT_EQ(drive.mode(mode), DriveError::None);
    EXPECT_EQ(mode, DriveMode::Open);
    drive.insertDisc(VirtualDrive::DemoDisc()); // with the door closed: a swap
    ASSERT_EQ(drive.mode(mode), DriveError::None);
    EXPECT_EQ(mode, DriveMode::Stopped);
}

TEST_F(VirtualDriveTest, TheRequestLogNamesEveryCommandButNoQuery) {
    drive.clearRequestLog();
    drive.play(Range({3, 0, 0}, {4, 0, 0}));
    int count = 0;
    drive.trackCount(count);
    mode();
    drive.play(PlayRequest{});
    drive.play(Range({5, 1, 5}, {5, 0, 7}));
    drive.play(Range({2, 0, 30}, {2, 1, 5}));
    drive.pause();
    drive.resume();
    drive.stop();
    drive.openDoor();
    drive.closeDoor();
    drive.close();
    drive.stop(); // refused, still received
    EXPECT_EQ(
        drive.requestLog(),
        (std::vector<std::string>{"play 3 00:00 to 4 00", "play current to end",
                                  "play 5 01:05 to 5 07", "play 2 00:30 to 2 01:05", "pause",
                                  "resume", "stop", "door open", "door close", "close", "stop"}));
}

TEST(DriveErrorText, EveryErrorHasItsOwnShortSentence) {
    VirtualTime time;
    VirtualDrive drive(time, std::nullopt);
    std::set<std::string> texts;
    for (DriveError e : {DriveError::Failed, DriveError::HardwareError, DriveError::OutOfRange,
                         DriveError::NotReady, DriveError::Unsupported, DriveError::NotOpen,
                         DriveError::DeviceInUse}) {
        const std::string text = drive.errorText(e);
        EXPECT_FALSE(text.empty());
        EXPECT_LE(text.size(), 255u);
        EXPECT_EQ(text.back(), '.');
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), 7u);
    EXPECT_NE(DefaultDriveErrorText(static_cast<DriveError>(999)).find("999"), std::string::npos);
}

// The poll reads the head once for its track and position: the answer is the two questions'.
TEST_F(VirtualDriveTest, TheHeadsPlaceIsItsTrackAndPositionAcrossATrackBoundary) {
    // Track 1 ends 3:42 and 17 frames (227 ms) into the disc's audio.
    ASSERT_EQ(drive.play(ToEnd({1, 3, 40})), DriveError::None);
    const milliseconds start = time.monotonic();
    std::vector<int> tracks;
    for (const milliseconds at : {0ms, 2000ms, 2226ms, 2227ms, 2300ms, 5000ms}) {
        SCOPED_TRACE(at.count());
        time.advance(start + at - time.monotonic());
        HeadPlace place;
        ASSERT_EQ(drive.headPlace(place), DriveError::None);
        EXPECT_EQ(place.track, track());
        EXPECT_EQ(place.position.minutes * 60 + place.position.seconds, positionSeconds());
        tracks.push_back(place.track);
    }
    EXPECT_EQ(tracks.front(), 1);
    EXPECT_EQ(tracks.back(), 2);

    ASSERT_EQ(drive.openDoor(), DriveError::None);
    HeadPlace place;
    MinSec position;
    EXPECT_EQ(drive.headPlace(place), drive.position(position));
    EXPECT_NE(drive.headPlace(place), DriveError::None);
}
