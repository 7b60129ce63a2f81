/*
 * Checks the volume arithmetic and then the volume control that uses it, running against a fake
 * mixer held in memory. The arithmetic tests pin the rounding of MulDiv and the conversions
 * between a bar level and a mixer value of 0 to 65535. The control tests first fill the fake with
 * lines, then call OpenMixer, which finds a fader and takes its level. After that every transfer
 * goes through FindSpeakerLine, which writes VolumeLevel when VolumeWritePending is set and
 * otherwise reads into it. HasVolumeControl tells whether the control is in use, and a failure at
 * set-up or later turns it to 0.
 */
#include "panel/volume_bar.h"
#include "support/fake_mixer.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// The product is formed before the division, so it may exceed 32 bits as long as the quotient fits
// an int. A zero divisor or a quotient that does not fit gives -1, which is also a proper result:
// -1 * 1 / 2 rounds to -1 as well.
TEST(MulDiv, RoundsToNearestWithHalvesAwayFromZero) {
    struct Case {
        int x, y, z, expected;
    };
    const Case cases[] = {
        {32767, 100, 65535, 50}, // 49.9992
        {1, 1, 2, 1},            // 0.5
        {3, 1, 2, 2},            // 1.5
        {-1, 1, 2, -1},          // -0.5
        {7, 1, -2, -4},          // -3.5
        {50, 65535, 100, 32768}, // 32767.5
        {65535, 0, 7, 0},
        {100000, 100000, 100000, 100000}, // the product needs 64 bits
        {5, 6, 0, -1},
        {INT_MAX, 2, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.x, c.y, c.z), c.expected) << c.x << " * " << c.y << " / " << c.z;
}

TEST(VolumeConversion, EndsAndMiddle) {
    EXPECT_EQ(VolumeControl::ValueFromLevel(100, 100), 65535u);
    EXPECT_EQ(VolumeControl::ValueFromLevel(0, 100), 0u);
    // The exact value is 32767.5, and the lower neighbour is expected here, while MulDiv with the
    // same numbers gives 32768. Going back, 32767 * 100 / 65535 is 49.9992, which must round to
    // nearest to give 50 again.
    EXPECT_EQ(VolumeControl::ValueFromLevel(50, 100), 32767u);
    EXPECT_EQ(VolumeControl::LevelFromValue(32767, 100), 50);
    EXPECT_EQ(VolumeControl::LevelFromValue(65535, 32767), 32767);
    // Levels beyond the bar's ends go to the ends, values beyond full read as full.
    EXPECT_EQ(VolumeControl::ValueFromLevel(130, 100), 65535u);
    EXPECT_EQ(VolumeControl::ValueFromLevel(-4, 100), 0u);
    // Without the cap 90000 would come out as level 137.
    EXPECT_EQ(VolumeControl::LevelFromValue(90000, 100), 100);
}

// A value that is off by less than one moves the level by less than steps / 65535. With at most
// 32767 steps that is under half a level, so rounding to nearest restores it; 32767 is the
// tightest case. With many more steps neighbouring levels could share a value.
TEST(VolumeConversion, EveryLevelSurvivesTheMixer) {
    for (const int steps : {1, 2, 3, 7, 100, 255, 32767}) {
        for (int level = 0; level <= steps; ++level) {
            const uint32_t value = VolumeControl::ValueFromLevel(level, steps);
            ASSERT_LE(value, 65535u);
            ASSERT_EQ(VolumeControl::LevelFromValue(value, steps), level)
                << "level " << level << " of " << steps;
        }
    }
}

class VolumeControlTest : public ::testing::Test {
protected:
    // Reads as a paint does.
    void read() { volume.FindSpeakerLine(); }
    // Writes as a drag move does.
    void write(int level) {
        // Level and flag must both be set before the call, as the flag alone decides whether
        // FindSpeakerLine sends the level or overwrites it with what the mixer holds.
        volume.VolumeLevel = level;
        volume.VolumeWritePending = 1;
        volume.FindSpeakerLine();
    }

    // Declared before the control, which is built from it: members are constructed in this order
    // and destroyed in reverse.
    FakeMixer mixer;
    VolumeControl volume{mixer};
};

// Most cases add an otherwise usable speakers line, so that the one fault named is what switches
// the volume off.
TEST_F(VolumeControlTest, EveryFailureAtSetUpSwitchesTheVolumeOff) {
    using Line = FakeMixer::Line;
    auto control = [](MixerControlType type, uint32_t steps, uint32_t flags = 0) {
        FakeMixer::Control c;
        c.info.type = type;
        c.info.steps = steps;
        c.info.flags = flags;
        return c;
    };
    struct Case {
        std::string name;
        std::function<void(FakeMixer&)> setUp;
    };
    const Case cases[] = {
        {"no mixer device", [](FakeMixer& m) { m.devices = 0; }},
        {"the device does not open",
         [](FakeMixer& m) {
             // The fault is set on the mixer as a whole, and the line added next would work by
             // itself.
             m.openFails = true;
             m.add(FakeMixer::Speakers(2, 100));
         }},
        {"no destination lines", [](FakeMixer&) {}},
        {"the capabilities cannot be read",
         [](FakeMixer& m) {
             m.capsFail = true;
             m.add(FakeMixer::Speakers(2, 100));
         }},
        {"no speakers line",
         [](FakeMixer& m) { m.add(FakeMixer::Fader(MixerComponent::Headphones, 2, 100)); }},
        {"the speakers line's query fails",
         [](FakeMixer& m) {
             Line line = FakeMixer::Speakers(2, 100);
             // This failure belongs to the single line, unlike the next case, where the mixer's
             // lookup by identifier fails.
             line.queryFails = true;
             m.add(line);
         }},
        {"the line lookup by identifier fails",
         [](FakeMixer& m) {
             m.lineByIdFails = true;
             m.add(FakeMixer::Speakers(2, 100));
         }},
        {"the speakers line has no controls",
         [](FakeMixer& m) {
             Line line = FakeMixer::Speakers(2, 100);
             line.controls.clear();
             m.add(line);
         }},
        {"the controls cannot be fetched",
         [](FakeMixer& m) {
             m.controlsFail = true;
             m.add(FakeMixer::Speakers(2, 100));
         }},
        {"no volume control, only a mute",
         [&](FakeMixer& m) {
             Line line = FakeMixer::Speakers(2, 100);
             // The mute has one step, so it is passed over for its type and not for lacking steps.
             line.controls = {control(MixerControlType::Mute, 1)};
             m.add(line);
         }},
        {"the volume control is disabled",
         [](FakeMixer& m) { m.add(FakeMixer::Speakers(2, 100, MixerControlFlag::Disabled)); }},
        {"the volume control has no steps", [](FakeMixer& m) { m.add(FakeMixer::Speakers(2, 0)); }},
        {"the line has no channels", [](FakeMixer& m) { m.add(FakeMixer::Speakers(0, 100)); }},
        {"the values cannot be read",
         [](FakeMixer& m) {
             m.readFails = true;
             m.add(FakeMixer::Speakers(2, 100));
         }},
    };
    for (const Case& c : cases) {
        // A new mixer and control for each case, so no fault carries over to the next.
        FakeMixer m;
        c.setUp(m);
        VolumeControl v{m};
        v.OpenMixer();
        EXPECT_EQ(v.HasVolumeControl, 0) << c.name;
    }
}

TEST_F(VolumeControlTest, HundredStepsAtHalfValueReadFifty) {
    mixer.add(FakeMixer::Speakers(2, 100, 0, 32767));
    volume.OpenMixer();
    ASSERT_EQ(volume.HasVolumeControl, 1);
    EXPECT_EQ(mixer.openedId, 0u);
    EXPECT_EQ(volume.VolumeSteps, 100);
    EXPECT_EQ(volume.VolumeLevel, 50);
}

// A level from 0 to 65535 would not fit the bar's scale, so the step count is cut to 32767 and
// full volume must then read as that top step.
TEST_F(VolumeControlTest, StepsAboveTheBarsScaleAreCapped) {
    mixer.add(FakeMixer::Speakers(1, 65535, MixerControlFlag::Uniform, 65535));
    volume.OpenMixer();
    EXPECT_EQ(volume.VolumeSteps, 32767);
    EXPECT_EQ(volume.VolumeLevel, 32767);
}

TEST_F(VolumeControlTest, TopAndBottomReachEveryChannel) {
    // Starts between the ends, so both writes have to change the stored values.
    mixer.add(FakeMixer::Speakers(2, 100, 0, 20000));
    volume.OpenMixer();
    write(100);
    EXPECT_EQ(mixer.values(0), (std::vector<uint32_t>{65535, 65535}));
    EXPECT_EQ(volume.VolumeWritePending, 0);
    write(0);
    EXPECT_EQ(mixer.values(0), (std::vector<uint32_t>{0, 0}));
    // Level 0 is an ordinary setting and must not be taken for a missing control.
    EXPECT_EQ(volume.HasVolumeControl, 1);
}

TEST_F(VolumeControlTest, StereoFaderIsReadAndWrittenPerChannel) {
    mixer.add(FakeMixer::Speakers(2, 100));
    mixer.values(0) = {10000, 50000};
    volume.OpenMixer();
    // 50000 * 100 / 65535 is 76.3; the first channel's 10000 would have given 15.
    EXPECT_EQ(volume.VolumeLevel, 76); // the last channel's value is the one kept

    write(30);
    const uint32_t thirty = VolumeControl::ValueFromLevel(30, 100);
    // One level goes to both channels, so the difference in balance between them is lost.
    EXPECT_EQ(mixer.values(0), (std::vector<uint32_t>{thirty, thirty}));
    read();
    EXPECT_EQ(volume.VolumeLevel, 30);
}

TEST_F(VolumeControlTest, UniformFaderIsOneValueForEveryChannel) {
    mixer.add(FakeMixer::Speakers(2, 100, MixerControlFlag::Uniform));
    mixer.values(0) = {10000, 50000};
    volume.OpenMixer();
    EXPECT_EQ(volume.VolumeLevel, 15); // channel 0 only
    write(100);
    EXPECT_EQ(mixer.values(0), (std::vector<uint32_t>{65535, 65535}));
}

TEST_F(VolumeControlTest, FaderWithSeveralItemsKeepsTheLastValue) {
    FakeMixer::Line line = FakeMixer::Speakers(2, 100, MixerControlFlag::Multiple);
    // Two items on two channels make four values. The last one, 65535, sets the level, and a write
    // has to fill all four.
    line.controls[0].info.items = 2;
    mixer.add(line);
    mixer.values(0) = {0, 10000, 20000, 65535};
    volume.OpenMixer();
    EXPECT_EQ(volume.VolumeLevel, 100);
    write(0);
    EXPECT_EQ(mixer.values(0), (std::vector<uint32_t>(4, 0)));
}

TEST_F(VolumeControlTest, SearchTakesTheFirstSpeakersLineAndItsFirstUsableFader) {
    FakeMixer::Line broken = FakeMixer::Speakers(2, 100);
    broken.queryFails = true;
    mixer.add(broken);                                               // skipped: query fails
    mixer.add(FakeMixer::Fader(MixerComponent::Headphones, 2, 100)); // skipped: not speakers
    FakeMixer::Line speakers = FakeMixer::Speakers(2, 100);
    FakeMixer::Control mute;
    mute.info.type = MixerControlType::Mute;
    mute.info.steps = 1;
    // Both variants are copied from the working fader before the list is replaced, and each
    // differs from it in its step count alone.
    FakeMixer::Control stepless = speakers.controls[0];
    stepless.info.steps = 0;
    FakeMixer::Control second = speakers.controls[0];
    second.info.steps = 50;
    // The braced list copies its elements before the assignment takes place, so reading
    // controls[0] from the vector being replaced is sound.
    speakers.controls = {mute, stepless, speakers.controls[0], second};
    mixer.add(speakers);
    mixer.add(FakeMixer::Speakers(2, 100)); // a second speakers line is never reached
    volume.OpenMixer();
    ASSERT_EQ(volume.HasVolumeControl, 1);

    write(100);
    EXPECT_EQ(mixer.values(0), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(mixer.values(1), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(mixer.values(2, 1), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(mixer.values(2, 2), (std::vector<uint32_t>{65535, 65535}));
    EXPECT_EQ(mixer.values(2, 3), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(mixer.values(3), (std::vector<uint32_t>{0, 0}));
}

TEST_F(VolumeControlTest, ChangeByAnotherProgramShowsAtTheNextRead) {
    mixer.add(FakeMixer::Speakers(2, 100, 0, 65535));
    volume.OpenMixer();
    EXPECT_EQ(volume.VolumeLevel, 100);
    mixer.values(0) = {6554, 6554};
    EXPECT_EQ(volume.VolumeLevel, 100); // nothing notices until the next read
    read();
    // 6554 * 100 / 65535 is 10.0008, hence 10.
    EXPECT_EQ(volume.VolumeLevel, 10);
}

TEST_F(VolumeControlTest, FailureDuringTheRunSwitchesOffForGood) {
    struct Case {
        std::string name;
        std::function<void(FakeMixer&)> breakIt;
        bool writing;
    };
    const Case cases[] = {
        {"the write fails", [](FakeMixer& m) { m.writeFails = true; }, true},
        {"the read fails", [](FakeMixer& m) { m.readFails = true; }, false},
        {"the speakers line went away", [](FakeMixer& m) { m.destinations.clear(); }, false},
        {"the fader became disabled",
         [](FakeMixer& m) {
             // The flag changes after OpenMixer has accepted the fader, so it has to be noticed
             // during the later call.
             m.destinations[0].controls[0].info.flags = MixerControlFlag::Disabled;
         },
         true},
    };
    for (const Case& c : cases) {
        FakeMixer m;
        m.add(FakeMixer::Speakers(2, 100, 0, 65535));
        VolumeControl v{m};
        v.OpenMixer();
        ASSERT_EQ(v.HasVolumeControl, 1) << c.name;

        c.breakIt(m);
        // The level is set for the reading cases too, but there the pending flag is 0 and the call
        // takes the read path.
        v.VolumeLevel = 0;
        v.VolumeWritePending = c.writing;
        v.FindSpeakerLine();
        EXPECT_EQ(v.HasVolumeControl, 0) << c.name;

        // Mended or not, nothing more reaches the mixer: the drag goes on without it.
        m = FakeMixer{};
        m.add(FakeMixer::Speakers(2, 100, 0, 65535));
        // The assignment replaces the contents of the same object the control was built with,
        // which clears the faults, the call count and the opened mark. The mark is set again so
        // that the mixer looks open and working.
        m.opened = true;
        v.VolumeLevel = 0;
        v.VolumeWritePending = 1;
        v.FindSpeakerLine();
        // A second call shows that the control does not try again later either.
        v.FindSpeakerLine();
        EXPECT_EQ(v.HasVolumeControl, 0) << c.name;
        EXPECT_EQ(m.calls, 0) << c.name;
        // Level 0 was pending, so a write that got through would have changed these values.
        EXPECT_EQ(m.values(0), (std::vector<uint32_t>{65535, 65535})) << c.name;
    }
}

} // namespace
