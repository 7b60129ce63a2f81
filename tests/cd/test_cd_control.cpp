/*
 * Runs a CDControl against the virtual drive and checks what can be seen from outside: its public
 * fields, the boxes collected by the scripted prompter and the exact request strings in the
 * drive's log. Faults come either from switches on the virtual drive or from the failing wrapper,
 * whose refused calls never reach that log. A fault set before rig.start() hits the opening of the
 * device and the first disc queries, one set later hits only the calls that follow. Nothing waits
 * in real time; rig.time.advance() moves the disc and the timers.
 */
#include "cd_control_rig.h"

#include "cd/disc_identity.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Twelve audio tracks of varied lengths, in seconds.
const std::vector<int> kTwelve = {250, 180, 200, 90, 300, 120, 150, 60, 210, 240, 100, 75};

using Strings = std::vector<std::string>;

// GetStatus() returns a plain int, because it also has to answer -1 for a closed device; this puts
// the enum on the same footing.
int Mode(DriveMode mode) {
    return static_cast<int>(mode);
}

// The object as the owner of its timers. Its TimerTarget base is private; an explicit
// conversion is the only way a test can name that owner to the scheduler.
const TimerTarget* TimerOwner(CDControl& cd) {
    // A C-style cast may convert to an inaccessible base and still adjusts the address to that
    // base. static_cast would not compile here, and reinterpret_cast would keep the address of the
    // whole object, which need not be the one the scheduler knows.
    return (const TimerTarget*)&cd;
}

} // namespace

// The fault is set before start(), so the open during construction fails and start() skips its
// disc queries. The silent failure also leaves errorShown() false, which keeps the one box free
// for a later error. Play() tries the open again by itself and goes on to play the first track.
TEST(CDControlOpen, ADeviceHeldElsewhereShowsNoBoxAndTheNextPlayOpensIt) {
    CDControlRig rig(TestDisc(kTwelve));
    rig.virtualDrive.faults().deviceInUse = true;
    CDControl& cd = rig.start();
    EXPECT_EQ(cd.DeviceOpen, 0);
    EXPECT_EQ(cd.GetStatus(), -1);
    EXPECT_TRUE(rig.prompter.messages().empty());
    EXPECT_FALSE(cd.errorShown());

    rig.virtualDrive.faults().deviceInUse = false;
    cd.Play();
    EXPECT_EQ(cd.DeviceOpen, 1);
    EXPECT_EQ(cd.GetStatus(), Mode(DriveMode::Playing));
    EXPECT_EQ(rig.plays(), Strings{"play 1 00:00 to 2 00"});
}

// The object is built directly and not through start(), which would call GetDeviceInfo() itself
// and hide that IsAudio is still 0 after construction. The loader sets the order {3, 1}, so
// CurrentTrack is 3, the entry at OrderPos 0, and not track 1.
TEST(CDControlOpen, ConstructionLoadsTheOrderAndLeavesTheAudioClaimToTheDiscWatch) {
    CDControlRig rig(TestDisc(kTwelve));
    rig.loader.order = {3, 1};
    CDControl cd(rig.drive, rig.state, rig.time, rig.prompter, &rig.loader);

    EXPECT_EQ(cd.DeviceOpen, 1);
    EXPECT_EQ(rig.loader.calls, 1);
    EXPECT_EQ(cd.Order, (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(cd.OrderCount, 2);
    EXPECT_EQ(cd.CurrentTrack, 3);
    EXPECT_EQ(cd.IsAudio, 0);
    EXPECT_EQ(cd.Playing, 0);
    EXPECT_EQ(cd.OrderPos, 0);
    EXPECT_EQ(cd.PlayOn, 1);

    cd.GetDeviceInfo();
    EXPECT_TRUE(cd.IsAudioDisc());
    EXPECT_EQ(cd.MediaPresent, 1);
    EXPECT_EQ(cd.CanEject, 1);
}

TEST(CDControlOpen, OnlyADiscWhoseFirstTrackIsAudioCountsAndGetsItsRecordLoaded) {
    struct Case {
        const char* name;
        std::optional<DiscToc> disc;
        uint8_t mediaPresent;
        uint8_t isAudio;
        int loads;
    };
    // The second row shows that audio tracks later on the disc do not help: track 1 alone decides.
    // It also keeps the two flags apart, with a medium present that is no audio disc.
    const Case cases[] = {
        {"audio disc", TestDisc({60, 60, 60}), 1, 1, 1},
        {"data first, audio after", TestDisc({60, 60, 60}, false), 1, 0, 0},
        {"empty tray", std::nullopt, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDControlRig rig(c.disc);
        rig.loader.order = {2, 3};
        CDControl cd(rig.drive, rig.state, rig.time, rig.prompter, &rig.loader);
        cd.GetDeviceInfo();
        EXPECT_EQ(cd.MediaPresent, c.mediaPresent);
        EXPECT_EQ(cd.IsAudio, c.isAudio);
        cd.LoadDiscRecord();
        // An audio disc loads its record twice, once during construction and once by the call
        // above, which makes 2 * 1. For the other rows both attempts must stop before the loader,
        // so the count is 0 and CurrentTrack stays 0, not 2, the first entry of the order.
        EXPECT_EQ(rig.loader.calls, 2 * c.loads);
        EXPECT_EQ(cd.CurrentTrack, c.loads ? 2 : 0);
        EXPECT_TRUE(rig.prompter.messages().empty());
    }
}

TEST(CDControlOpen, ADiscStillSpinningUpIsNoAudioDiscYetAndShowsNoBox) {
    CDControlRig rig(TestDisc(kTwelve));
    CDControl& cd = rig.start();
    ASSERT_TRUE(cd.IsAudioDisc());

    // A new disc goes in; the drive needs two seconds before it can read it.
    rig.virtualDrive.faults().spinUp = 2s;
    rig.virtualDrive.insertDisc(TestDisc({60, 60, 60}));
    EXPECT_EQ(cd.GetStatus(), Mode(DriveMode::NotReady));
    // The first disc had already been taken in as audio, so this query has to withdraw that claim
    // and not merely leave it unset. An unreadable disc still counts as present.
    cd.GetDeviceInfo();
    EXPECT_EQ(cd.MediaPresent, 1);
    EXPECT_FALSE(cd.IsAudioDisc());
    EXPECT_TRUE(rig.prompter.messages().empty());
    EXPECT_FALSE(cd.errorShown());

    // Once the two seconds are over, the disc becomes an audio disc through a further
    // GetDeviceInfo().
    rig.time.advance(2s);
    cd.GetDeviceInfo();
    EXPECT_TRUE(cd.IsAudioDisc());
    EXPECT_TRUE(rig.prompter.messages().empty());
}

TEST(CDControlOpen, WithoutACatalogueTheDiscPlaysInDiscOrder) {
    // start() without an order passes a null loader; the order then comes from the track count, 1
    // to 4 here.
    CDControlRig rig(TestDisc({60, 60, 60, 60}));
    CDControl& cd = rig.start();
    EXPECT_EQ(cd.Order, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(cd.OrderCount, 4);
    EXPECT_EQ(cd.NumTracks, 4);
}

TEST(CDControlOpen, ATrackCountForAPaintNeverReopensAClosedDevice) {
    CDControlRig rig(TestDisc(kTwelve));
    // Failing the open in the wrapper keeps it out of the virtual drive's log, so the count of
    // opens starts at 0 although construction has tried one.
    rig.drive.fail["open"] = DriveError::Failed;
    CDControl& cd = rig.start();
    const auto opens = [&] {
        const auto& log = rig.virtualDrive.requestLog();
        return std::count(log.begin(), log.end(), "open");
    };
    // With the fault gone, an attempt to open would now succeed and be logged. That makes the 0
    // opens after five calls proof that GetNumTracks() did not try.
    rig.drive.fail.clear();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cd.GetNumTracks(), 0);
    }
    EXPECT_EQ(cd.DeviceOpen, 0);
    EXPECT_EQ(opens(), 0);

    // The disc wait's query opens it.
    cd.GetTrackCount();
    EXPECT_EQ(cd.DeviceOpen, 1);
    EXPECT_EQ(cd.GetNumTracks(), 12);
}

// A status query that fails is taken as the loss of the device: it is closed, Playing is cleared
// and a box is shown. The fault is lifted before the second GetStatus(), so the -1 there comes
// from the closed state alone, and it takes Play() to open the device again.
TEST(CDControlStatus, AFailedModeQueryClosesTheDeviceUntilItIsReopened) {
    CDControlRig rig(TestDisc(kTwelve));
    CDControl& cd = rig.start();
    cd.Play();
    rig.virtualDrive.faults().modeFails = true;
    EXPECT_EQ(cd.GetStatus(), -1);
    EXPECT_EQ(cd.DeviceOpen, 0);
    EXPECT_EQ(cd.Playing, 0);
    EXPECT_EQ(rig.virtualDrive.requestLog().back(), "close");
    ASSERT_EQ(rig.prompter.messages().size(), 1u);
    EXPECT_EQ(rig.prompter.messages()[0].caption, "GetStatus()");

    // Closed, the object answers without asking the drive.
    rig.virtualDrive.faults().modeFails = false;
    EXPECT_EQ(cd.GetStatus(), -1);
    cd.Play();
    EXPECT_EQ(cd.DeviceOpen, 1);
    EXPECT_EQ(cd.GetStatus(), Mode(DriveMode::Playing));
}

TEST(CDControlErrors, TheFirstErrorOfARunShowsOneBoxCaptionedWithItsLabel) {
    using Action = std::function<void(CDControl&)>;
    // For failures that rig.start() already runs into, while opening the device or in its
    // GetDeviceInfo() call.
    const Action none = [](CDControl&) {};
    struct Case {
        const char* call;
        DriveError error;
        Action action;
        const char* caption; // null: nothing is shown
    };
    const Case cases[] = {
        {"open", DriveError::Failed, none, "OpenCD()"},
        {"open", DriveError::DeviceInUse, none, nullptr},
        {"canEject", DriveError::HardwareError, none, "GetDeviceInfo()"},
        {"mediaPresent", DriveError::HardwareError, none, "GetDeviceInfo()"},
        {"firstTrackIsAudio", DriveError::HardwareError, none, "GetDeviceInfo()"},
        {"mode", DriveError::Failed, [](CDControl& cd) { cd.GetStatus(); }, "GetStatus()"},
        {"currentTrack", DriveError::Failed, [](CDControl& cd) { cd.GetCurrentTrack(); },
         "GetCurrentTrack()"},
        {"identity", DriveError::NotReady, [](CDControl& cd) { cd.GetInfo(); }, "GetInfo()"},
        {"openDoor", DriveError::Unsupported, [](CDControl& cd) { cd.Eject(); }, "Eject()"},
        // Failures that are never reported.
        {"trackCount", DriveError::Failed, [](CDControl& cd) { cd.GetNumTracks(); }, nullptr},
        {"play", DriveError::Failed, [](CDControl& cd) { cd.Play(); }, nullptr},
        {"stop", DriveError::Failed, [](CDControl& cd) { cd.Stop(); }, nullptr},
        {"position", DriveError::Failed,
         [](CDControl& cd) { cd.GetTimeInfo(CDControl::StatusPosition, CDControl::StatusItem, 0); },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + std::to_string(static_cast<int>(c.error)));
        CDControlRig rig(TestDisc(kTwelve));
        // This has to come before start(), or the rows without an action of their own would never
        // meet their error.
        rig.drive.fail[c.call] = c.error;
        CDControl& cd = rig.start();
        c.action(cd);
        const auto& shown = rig.prompter.messages();
        if (c.caption == nullptr) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].caption, c.caption);
            EXPECT_EQ(shown[0].text.toStdString(), rig.virtualDrive.errorText(c.error));
            EXPECT_EQ(shown[0].icon, PromptIcon::Warning);
        }

        // A later error of any kind: shown only when nothing has been shown yet. A device that
        // is closed (held by another program, say) is asked nothing, and stays silent.
        const std::size_t before = shown.size();
        rig.drive.fail.clear();
        rig.drive.fail["identity"] = DriveError::Failed;
        cd.GetInfo();
        rig.drive.fail["currentTrack"] = DriveError::Failed;
        cd.GetCurrentTrack();
        // Ends the two "open" rows, where the device never opened, and the "mode" row, where
        // GetStatus() closed it.
        if (!cd.DeviceOpen) {
            EXPECT_EQ(shown.size(), before);
            continue;
        }
        // Two more errors have been provoked, yet there is one box in total. In the "position" row
        // nothing was shown before, so GetInfo() shows its box and GetCurrentTrack() adds none. In
        // the "canEject" row the box of GetDeviceInfo() stays the only one.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, c.caption ? c.caption : "GetInfo()");
        EXPECT_TRUE(cd.errorShown());
    }
}

TEST(CDControlIdentity, DecimalAndLowercaseHexadecimalForms) {
    struct Case {
        std::optional<std::string> identity; // none: the request fails
        int hex;
        const char* expected;
    };
    // The decimal form is the drive's text cut to 15 characters, so the 19-digit row loses its
    // last four. The hexadecimal form reads a leading number, with blanks and a sign allowed,
    // stops at the first character that is no digit and keeps the low 32 bits: "12ab" is read as
    // 12, which gives c, and -1 gives ffffffff.
    const Case cases[] = {
        {"4294967551", 1, "ff"}, // 2^32 + 255 wraps
        {"4294967551", 0, "4294967551"},
        {"3735928559", 1, "deadbeef"},
        {"  +255", 1, "ff"},
        {"-1", 1, "ffffffff"},
        {"12ab", 1, "c"},
        {"0", 1, "0"},
        {"1234567890123456789", 0, "123456789012345"},
        {std::nullopt, 0, "0"},
        {std::nullopt, 1, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identity.value_or("(fails)") + " hex " + std::to_string(c.hex));
        CDControlRig rig(TestDisc(kTwelve));
        CDControl& cd = rig.start();
        if (c.identity) {
            rig.drive.identityText = c.identity;
        } else {
            rig.drive.fail["identity"] = DriveError::NotReady;
        }
        EXPECT_EQ(cd.GetInfo(c.hex), c.expected);
        // A failed request also answers "0", the same text as a real identity of 0; only the box
        // tells them apart.
        EXPECT_EQ(rig.prompter.messages().size(), c.identity ? 0u : 1u);
    }
}

TEST(CDControlIdentity, ComesFromTheTableOfContents) {
    const DiscToc toc = TestDisc(kTwelve);
    CDControlRig rig(toc);
    CDControl& cd = rig.start();
    char hex[16];
    // %x needs an unsigned argument. Eight digits and the terminator fit easily into the 16 bytes.
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(DiscIdentity(toc)));
    EXPECT_EQ(cd.GetInfo(), std::to_string(DiscIdentity(toc)));
    EXPECT_EQ(cd.GetInfo(1), hex);
}

TEST(CDControlTimeInfo, AnswersTheFourItemsFromTheDrive) {
    CDControlRig rig(TestDisc({250, 180, 200}));
    CDControl& cd = rig.start();
    // Starts 1:10 into track 2, so five seconds later the disc stands at 1:15 of that track.
    cd.PlayRange(2, 3, 1, 10, 0);
    rig.time.advance(5s);
    // Rows with StatusTrack and track 0 are answered for CurrentTrack, so it is first brought up
    // to what the drive reports.
    cd.CurrentTrack = static_cast<uint8_t>(cd.GetCurrentTrack());

    struct Case {
        const char* name;
        int32_t item;
        int32_t flags;
        int32_t track;
        int minutes;
        int seconds;
    };
    constexpr int32_t Item = CDControl::StatusItem;
    constexpr int32_t ItemTrack = CDControl::StatusItem | CDControl::StatusTrack;
    // Starts include the two seconds before track 1, lengths do not. Track 3 starts at 2 + 250 +
    // 180 = 432 s, which is 7:12, while the disc is 250 + 180 + 200 = 630 s long, which is 10:30.
    const Case cases[] = {
        // Track 2 starts at 00:02 + 250 s = 4:12 on the disc; 1:15 into it is 5:27.
        {"position on the disc", CDControl::StatusPosition, Item, 0, 5, 27},
        {"start of track 3", CDControl::StatusPosition, ItemTrack, 3, 7, 12},
        {"start of the current track", CDControl::StatusPosition, ItemTrack, 0, 4, 12},
        {"length of track 1", CDControl::StatusLength, ItemTrack, 1, 4, 10},
        {"length of the current track", CDControl::StatusLength, ItemTrack, 0, 3, 0},
        {"length of the disc", CDControl::StatusLength, Item, 0, 10, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CDControl::TTimeInfo info = cd.GetTimeInfo(c.item, c.flags, c.track);
        EXPECT_EQ(info.Minutes, c.minutes);
        EXPECT_EQ(info.Seconds, c.seconds);
        // Track is the object's CurrentTrack, not the track asked about: it is 2 even in the rows
        // for tracks 1 and 3.
        EXPECT_EQ(info.Track, 2);
    }
}

TEST(CDControlTimeInfo, AFailedQueryKeepsTheLastAnswerAndAnOpenDoorAnswersOneOne) {
    CDControlRig rig(TestDisc({250, 180, 200}));
    CDControl& cd = rig.start();
    constexpr int32_t ItemTrack = CDControl::StatusItem | CDControl::StatusTrack;
    cd.CurrentTrack = 3;
    // Leaves 4:10, the length of track 1, as the last answer for the failing query to fall back
    // on.
    cd.GetTimeInfo(CDControl::StatusLength, ItemTrack, 1);

    rig.drive.fail["trackLength"] = DriveError::Failed;
    cd.CurrentTrack = 2;
    CDControl::TTimeInfo info = cd.GetTimeInfo(CDControl::StatusLength, ItemTrack, 3);
    // Only the time is kept from the earlier answer. Track follows CurrentTrack, which has gone
    // from 3 to 2 in between.
    EXPECT_EQ(info.Minutes, 4);
    EXPECT_EQ(info.Seconds, 10);
    EXPECT_EQ(info.Track, 2);

    // With the door known open the drive is not asked at all.
    rig.state.DoorClosed = 0;
    // With the fault cleared the drive could answer 3:20 for track 3, so the 1:01 below shows that
    // the open door decides before the drive is asked.
    rig.drive.fail.clear();
    info = cd.GetTimeInfo(CDControl::StatusLength, ItemTrack, 3);
    EXPECT_EQ(info.Minutes, 1);
    EXPECT_EQ(info.Seconds, 1);
    EXPECT_EQ(info.Track, 1);
    EXPECT_TRUE(rig.prompter.messages().empty());
}

// The query for callers outside the panel answers as GetTimeInfo does, without its record.
TEST(CDControlTimeInfo, AnOutsideQueryLeavesTheSharedRecordAlone) {
    CDControlRig rig(TestDisc({250, 180, 200}));
    CDControl& cd = rig.start();
    constexpr int32_t ItemTrack = CDControl::StatusItem | CDControl::StatusTrack;
    // Held by reference on purpose: had the query below written to the shared record, this would
    // read 3:00 afterwards and no longer 4:10.
    const CDControl::TTimeInfo& shared = cd.GetTimeInfo(CDControl::StatusLength, ItemTrack, 1);

    const std::optional<CDControl::TTimeInfo> answer =
        cd.QueryTimeInfo(CDControl::StatusLength, ItemTrack, 2);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Minutes, 3);
    EXPECT_EQ(answer->Seconds, 0);
    EXPECT_EQ(shared.Minutes, 4);
    EXPECT_EQ(shared.Seconds, 10);

    // Here a failure gives an empty result, where GetTimeInfo() would repeat its last answer.
    rig.drive.fail["trackLength"] = DriveError::Failed;
    EXPECT_FALSE(cd.QueryTimeInfo(CDControl::StatusLength, ItemTrack, 2));
}

TEST(CDControlPlayRange, BuildsTheRequestFromTheRange) {
    struct Case {
        const char* name;
        uint8_t intro;
        uint8_t from, to, fromMinutes, fromSeconds, toSeconds;
        const char* request;
    };
    // A `from` of 0 plays from the current position and a `to` of 0 runs to the end of the disc.
    // The two rows from 5 to 5 with 7 seconds differ only in IntroPlay: without it the end is not
    // later than the start and is dropped, with it the range stops at 5 00:07.
    const Case cases[] = {
        {"one track", 0, 3, 4, 0, 0, 0, "play 3 00:00 to 4 00"},
        {"last track to the end", 0, 12, 0, 0, 0, 0, "play 12 00:00 to end"},
        {"seek inside a track", 0, 2, 3, 1, 30, 0, "play 2 01:30 to 3 00"},
        {"from the current position", 0, 0, 4, 0, 0, 0, "play current to 4 00"},
        {"no later end outside intro", 0, 5, 5, 0, 0, 7, "play 5 00:00 to end"},
        {"intro of one track", 1, 5, 5, 0, 0, 7, "play 5 00:00 to 5 07"},
        {"intro seek in the last track", 1, 12, 0, 0, 40, 0, "play 12 00:40 to end"},
        {"intro, last track", 1, 12, 0, 0, 0, 0, "play 12 00:00 to end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDControlRig rig(TestDisc(kTwelve));
        CDControl& cd = rig.start();
        rig.state.IntroPlay = c.intro;
        EXPECT_EQ(cd.PlayRange(c.from, c.to, c.fromMinutes, c.fromSeconds, c.toSeconds),
                  DriveError::None);
        EXPECT_EQ(rig.plays(), Strings{c.request});
        EXPECT_EQ(cd.Playing, 1);
        rig.time.advance(1s);
        EXPECT_EQ(cd.GetStatus(), Mode(DriveMode::Playing));
    }
}

TEST(CDControlPlayRange, ARangeNotifiesExactlyAtItsEnd) {
    struct Case {
        const char* name;
        uint8_t intro;
        uint8_t from, to, toSeconds;
        std::chrono::seconds length;
    };
    const Case cases[] = {
        {"track 3 to the start of track 4", 0, 3, 4, 0, 200s},
        {"the first 7 seconds of track 5", 1, 5, 5, 7, 7s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDControlRig rig(TestDisc(kTwelve));
        CDControl& cd = rig.start();
        rig.state.IntroPlay = c.intro;
        // The end notice is seen only through its effect: with ContPlay set, it leads to a second
        // play request in the log.
        rig.state.ContPlay = 1;
        cd.PlayRange(c.from, c.to, 0, 0, c.toSeconds);
        // One millisecond short of the end nothing may have happened yet. For track 3 that is
        // 199.999 s of its 200 s, and the second request must come at 200 s exactly.
        rig.time.advance(c.length - 1ms);
        EXPECT_EQ(rig.plays().size(), 1u);
        // The notice starts the next entry of the order.
        rig.time.advance(1ms);
        EXPECT_EQ(rig.plays().size(), 2u);
    }
}

TEST(CDControlPlayRange, ARefusedPlayStillCountsAsPlayingAndIsNotReported) {
    CDControlRig rig(TestDisc(kTwelve));
    CDControl& cd = rig.start();
    rig.virtualDrive.faults().playRefused = true;
    EXPECT_NE(cd.PlayRange(3, 4, 0, 0, 0), DriveError::None);
    // Playing records that a play was asked for, not that the disc turns; GetStatus() is what
    // tells the real state.
    EXPECT_EQ(cd.Playing, 1);
    EXPECT_NE(cd.GetStatus(), Mode(DriveMode::Playing));
    EXPECT_TRUE(rig.prompter.messages().empty());
    // Stop is what clears it.
    cd.Stop();
    EXPECT_EQ(cd.Playing, 0);
}

TEST(CDControlDoor, EjectTogglesTheDoorOnlyOnADriveThatCanEject) {
    struct Case {
        const char* name;
        bool cannotEject;
        bool doorFails;
        uint8_t doorClosed;
        const char* request; // null: nothing is sent
        uint8_t doorClosedAfter;
        const char* caption;
    };
    // The DoorClosed flag alone picks the request: in the "close" row the virtual door was never
    // opened, yet "door close" is sent. The flag changes even when the request fails, so the last
    // row ends at 0. Its request is null because the wrapper stops the call before the log.
    const Case cases[] = {
        {"open", false, false, 1, "door open", 0, nullptr},
        {"close", false, false, 0, "door close", 1, nullptr},
        {"cannot eject, closed", true, false, 1, nullptr, 1, nullptr},
        {"cannot eject, open", true, false, 0, nullptr, 0, nullptr},
        {"door request fails", false, true, 1, nullptr, 0, "Eject()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDControlRig rig(TestDisc(kTwelve));
        // Set before start(), whose GetDeviceInfo() asks the drive whether it can eject.
        rig.virtualDrive.faults().cannotEject = c.cannotEject;
        if (c.doorFails) {
            rig.drive.fail["openDoor"] = DriveError::HardwareError;
        }
        CDControl& cd = rig.start();
        // Comes after start(), which sets the flag to 1 itself. The log is then cleared of the
        // requests made so far.
        rig.state.DoorClosed = c.doorClosed;
        rig.virtualDrive.clearRequestLog();
        cd.Eject();
        EXPECT_EQ(rig.virtualDrive.requestLog(), c.request ? Strings{c.request} : Strings{});
        EXPECT_EQ(rig.state.DoorClosed, c.doorClosedAfter);
        EXPECT_EQ(rig.prompter.messages().size(), c.caption ? 1u : 0u);
    }
}

TEST(CDControlPause, AResumeTheDriveRefusesPlaysOnToTheEndWithoutAdvancingTheOrder) {
    CDControlRig rig(TestDisc({60, 60, 60}));
    CDControl& cd = rig.start();
    rig.state.ContPlay = 1;
    rig.virtualDrive.faults().resumeRefused = true;
    cd.Play();
    rig.time.advance(10s);
    cd.PauseResume();
    EXPECT_EQ(cd.Paused, 1);
    rig.time.advance(10s);
    cd.PauseResume();
    EXPECT_EQ(cd.Paused, 0);
    EXPECT_EQ(rig.virtualDrive.requestLog(),
              (Strings{"open", "play 1 00:00 to 2 00", "pause", "resume", "play current to end"}));
    // Ten of the disc's 180 seconds were played before the pause, and the paused ten do not count,
    // so 170 s bring the disc to its end. The two plays are the first one and the "play current to
    // end" that replaced the refused resume. A third would mean that the end of the disc had moved
    // the order on.
    rig.time.advance(170s);
    EXPECT_NE(cd.GetStatus(), Mode(DriveMode::Playing));
    EXPECT_EQ(rig.plays().size(), 2u);

    // A new play of the order is followed again.
    cd.Play();
    // Track 1 lasts 60 s, so the notice at its end starts track 2.
    rig.time.advance(60s);
    EXPECT_EQ(rig.plays().back(), "play 2 00:00 to 3 00");
}

TEST(CDControlClose, CanCloseAppliesStopOnExit) {
    struct Case {
        const char* name;
        uint8_t stopOnExit;
        bool playing;
        bool paused;
        bool resumeRefused;
        Strings requests;
        uint8_t deviceOpen;
        bool discPlays;
    };
    // With StopOnExit the disc is stopped and the device closed. Without it the device stays open
    // and a disc in play goes on: a playing one is paused and resumed, a paused one only resumed,
    // and a refused resume is replaced by a play to the end. A stopped disc gets no request at
    // all.
    const Case cases[] = {
        {"stop on exit", 1, true, false, false, {"stop", "close"}, 0, false},
        {"playing goes on", 0, true, false, false, {"pause", "resume"}, 1, true},
        {"playing goes on, resume refused",
         0,
         true,
         false,
         true,
         {"pause", "resume", "play current to end"},
         1,
         true},
        {"paused resumes", 0, true, true, false, {"resume"}, 1, true},
        {"stopped", 0, false, false, false, {}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDControlRig rig(TestDisc(kTwelve));
        CDControl& cd = rig.start();
        rig.state.StopOnExit = c.stopOnExit;
        rig.virtualDrive.faults().resumeRefused = c.resumeRefused;
        if (c.playing) {
            cd.Play();
            rig.time.advance(5s);
        }
        if (c.paused) {
            cd.PauseResume();
        }
        // Drops the requests of the setup, so that only those made by CanClose() are compared.
        rig.virtualDrive.clearRequestLog();
        EXPECT_TRUE(cd.CanClose());
        EXPECT_EQ(rig.virtualDrive.requestLog(), c.requests);
        EXPECT_EQ(cd.DeviceOpen, c.deviceOpen);
        EXPECT_EQ(cd.Paused, 0);
        DriveMode mode = DriveMode::Stopped;
        // Asks the virtual drive directly, since after "stop on exit" the object is closed and
        // would answer -1 without asking. A mode query that fails counts as not playing.
        const bool playing =
            rig.virtualDrive.mode(mode) == DriveError::None && mode == DriveMode::Playing;
        EXPECT_EQ(playing, c.discPlays);
    }
}

TEST(CDControlLifecycle, DestructionStopsTheTimerAndTheNotices) {
    CDControlRig rig(TestDisc({30, 30}));
    CDControl& cd = rig.start();
    cd.Play();
    cd.PreviousTrack();
    const TimerTarget* owner = TimerOwner(cd);
    // PreviousTrack() has started the back timer. Without this check the 0 after reset() could
    // also mean that it never ran.
    EXPECT_TRUE(rig.time.isTimerRunning(*owner, CDControl::BackTimerId));
    rig.cd.reset();
    EXPECT_EQ(rig.time.runningCount(*owner, {CDControl::BackTimerId}), 0);
    // The running play ends with nobody to tell; nothing may reach the destroyed object.
    rig.time.advance(60s);
    // The two plays are those of Play() and PreviousTrack(). The 60 s outlast either 30 s track,
    // so a notice still acted on could have added a third.
    EXPECT_EQ(rig.plays().size(), 2u);
}
