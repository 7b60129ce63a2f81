/*
 * Runs the ALSA mixer adapter against cards that exist only as text files, both through its raw
 * port calls and through the volume logic above it. The fixture writes a state file per card and
 * an ALSA configuration that maps card names to the control plugin, which alsa-lib then loads into
 * the test process. A write travels from VolumeControl through the adapter and alsa-lib to the
 * plugin and ends in the file, where the test reads it back. Changes by other programs take the
 * opposite way: the test rewrites the file and expects the next read to show it. Cards must be set
 * up before an adapter's first call, though the adapter itself may be built earlier.
 */
#include "ctl_state.h"
#include "panel/volume_bar.h"
#include "platform/alsa/alsa_mixer.h"
#include "platform/alsa/late_mixer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Builds a playback volume with one value per channel. The suffix is the ALSA naming convention by
// which the mixer layer recognises a playback volume, so a base of "Master" becomes the simple
// element "Master".
CtlElement Volume(const std::string& base, std::vector<long> values, long min = 0, long max = 100,
                  unsigned flags = 0) {
    CtlElement e;
    e.name = base + " Playback Volume";
    e.min = min;
    e.max = max;
    e.flags = flags;
    e.values = std::move(values);
    return e;
}

// Takes the full name, unlike Volume, because the tests need capture switches as well as playback
// ones. Each channel starts switched on.
CtlElement Switch(const std::string& name, size_t count) {
    CtlElement e;
    e.name = name;
    e.isBool = true;
    e.min = 0;
    e.max = 1;
    e.values.assign(count, 1);
    return e;
}

CtlState Card(std::vector<CtlElement> elements) {
    CtlState s;
    s.elements = std::move(elements);
    return s;
}

// Each test gets an ALSA configuration of its own in which the cards it names are the test
// plugin, each with its own state file, and no other card exists.
class AlsaMixerTest : public ::testing::Test {
protected:
    // Calling it again in one test replaces the whole set of cards: the new configuration names
    // only the cards passed, and a state file of the same name is overwritten.
    void useCards(const std::map<std::string, CtlState>& cards) {
        ASSERT_TRUE(dir.isValid());
        // A new file each time: ALSA reloads its configuration when the path changes.
        const std::string root = dir.path().toStdString();
        const std::string path = root + "/asoundrc" + std::to_string(++configs);
        std::ofstream config(path);
        config << "ctl_type.spindlotest { lib \"" << SPINDLO_TEST_CTL_PLUGIN << "\" }\n";
        for (const auto& [card, state] : cards) {
            // stateOf and changeBehindOurBack build the same path from the card name, so the three
            // must agree.
            const std::string file = root + "/" + card + ".state";
            ASSERT_TRUE(WriteCtlState(file, state));
            config << "ctl." << card << " { type spindlotest state \"" << file << "\" }\n";
        }
        // Closing flushes the text, so ALSA cannot read a half-written configuration once the
        // variable points at it.
        config.close();
        setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
    }
    void useMaster(CtlState state) { useCards({{"default", std::move(state)}}); }

    CtlState stateOf(const std::string& card = "default") {
        CtlState s;
        EXPECT_TRUE(ReadCtlState(dir.path().toStdString() + "/" + card + ".state", s));
        return s;
    }
    // Returns an empty vector when the element is missing, so a comparison with expected values
    // fails instead of crashing.
    std::vector<long> valuesOf(const std::string& element, const std::string& card = "default") {
        CtlState s = stateOf(card);
        const CtlElement* e = s.find(element);
        return e ? e->values : std::vector<long>{};
    }
    // Another program changes the card, and the card tells its listeners.
    void changeBehindOurBack(const std::function<void(CtlState&)>& change) {
        CtlState s = stateOf();
        change(s);
        // The plugin reports events only when the generation differs from the one it last saw; new
        // values alone would go unannounced.
        ++s.generation;
        ASSERT_TRUE(WriteCtlState(dir.path().toStdString() + "/default.state", s));
    }

    // The volume logic over a fresh adapter, opened.
    VolumeControl& openVolume() {
        volume.OpenMixer();
        return volume;
    }
    // Leaves a level for the next FindSpeakerLine to write out. Tests that want the level read
    // back call FindSpeakerLine without setting the pending flag.
    void write(int level) {
        volume.VolumeLevel = level;
        volume.VolumeWritePending = 1;
        volume.FindSpeakerLine();
    }

    QTemporaryDir dir;
    int configs = 0;
    AlsaMixer mixer;
    // Members are built in order and destroyed in reverse, so mixer has to stand before volume,
    // and dir, which removes the files, goes last.
    VolumeControl volume{mixer};
};

TEST_F(AlsaMixerTest, MasterLineMirrorsTheElement) {
    struct Case {
        std::string name;
        std::vector<CtlElement> elements;
        uint32_t channels;
        uint32_t flags;
        uint32_t steps;
    };
    // Steps are the maximum less the minimum: -64 to 0 gives 64, and 7 to 7 gives 0. A single
    // value makes the control uniform, even where a two-channel switch makes the line count two
    // channels.
    const Case cases[] = {
        {"stereo", {Volume("Master", {30, 80})}, 2, 0, 100},
        {"mono", {Volume("Master", {30})}, 1, MixerControlFlag::Uniform, 100},
        {"one volume for two switched channels",
         {Volume("Master", {30}), Switch("Master Playback Switch", 2)},
         2,
         MixerControlFlag::Uniform,
         100},
        {"inactive",
         {Volume("Master", {30, 80}, 0, 100, CtlElement::Inactive)},
         2,
         MixerControlFlag::Disabled,
         100},
        {"range off zero", {Volume("Master", {0, 0}, -64, 0)}, 2, 0, 64},
        {"no range", {Volume("Master", {7, 7}, 7, 7)}, 2, 0, 0},
    };
    for (const Case& c : cases) {
        useMaster(Card(c.elements));
        AlsaMixer m;
        ASSERT_EQ(m.deviceCount(), 1u) << c.name;
        ASSERT_TRUE(m.open(0)) << c.name;
        uint32_t destinations = 0;
        ASSERT_TRUE(m.destinationCount(0, destinations)) << c.name;
        EXPECT_EQ(destinations, 1u) << c.name;
        MixerLineInfo line;
        ASSERT_TRUE(m.destination(0, line)) << c.name;
        EXPECT_EQ(line.component, MixerComponent::Speakers) << c.name;
        EXPECT_EQ(line.channels, c.channels) << c.name;
        EXPECT_EQ(line.controls, 1u) << c.name;
        // A card shows exactly one destination, the master, so index 1 must fail.
        EXPECT_FALSE(m.destination(1, line)) << c.name;
        std::vector<MixerControlInfo> controls;
        ASSERT_TRUE(m.lineControls(line.lineId, controls)) << c.name;
        ASSERT_EQ(controls.size(), 1u) << c.name;
        EXPECT_EQ(controls[0].type, MixerControlType::Volume) << c.name;
        EXPECT_EQ(controls[0].flags, c.flags) << c.name;
        EXPECT_EQ(controls[0].steps, c.steps) << c.name;
    }
}

TEST_F(AlsaMixerTest, ChoosesTheMasterElementByName) {
    struct Case {
        std::vector<CtlElement> elements;
        std::string expected;
    };
    // The preferred element comes second in each list, so taking simply the first one would fail.
    // Master goes before PCM, PCM before Speaker, and Speaker before the rest; a Master with only
    // a switch does not count, as there is no volume to set.
    const Case cases[] = {
        {{Volume("PCM", {0, 0}), Volume("Master", {0, 0})}, "Master Playback Volume"},
        {{Volume("Speaker", {0, 0}), Volume("PCM", {0, 0})}, "PCM Playback Volume"},
        {{Volume("Headphone", {0, 0}), Volume("Speaker", {0, 0})}, "Speaker Playback Volume"},
        {{Switch("Master Playback Switch", 2), Volume("Headphone", {0, 0})},
         "Headphone Playback Volume"},
        {{Switch("Capture Switch", 2), Volume("Front", {0, 0})}, "Front Playback Volume"},
    };
    for (const Case& c : cases) {
        useMaster(Card(c.elements));
        AlsaMixer m;
        VolumeControl v{m};
        v.OpenMixer();
        v.VolumeLevel = 100;
        v.VolumeWritePending = 1;
        v.FindSpeakerLine();
        ASSERT_EQ(v.HasVolumeControl, 1) << c.expected;
        for (const CtlElement& e : stateOf().elements) {
            if (e.isBool)
                continue;
            // All volumes start at 0 and the level written is 100, so the one element at 100 is
            // the one the adapter chose. The others must still be 0.
            const long expected = e.name == c.expected ? 100 : 0;
            EXPECT_EQ(e.values, std::vector<long>(2, expected)) << e.name;
        }
    }
}

TEST_F(AlsaMixerTest, TriesTheCardsInOrder) {
    const CtlState master = Card({Volume("Master", {0, 0})});
    const CtlState noPlayback = Card({Switch("Capture Switch", 2)});
    struct Case {
        std::string name;
        std::map<std::string, CtlState> cards;
        uint32_t devices;
        std::string used;
    };
    // The order is default, pipewire, pulse. Only cards with a playback volume count as devices,
    // so a default with just a capture switch leaves 1, and a card by another name is not found at
    // all.
    const Case cases[] = {
        {"default", {{"default", master}, {"pulse", master}}, 2, "default"},
        {"pipewire after a missing default",
         {{"pipewire", master}, {"pulse", master}},
         2,
         "pipewire"},
        {"pulse after a default without playback volume",
         {{"default", noPlayback}, {"pulse", master}},
         1,
         "pulse"},
        {"none", {{"other", master}}, 0, ""},
    };
    // The search made ahead, on the stand-in's thread, finds what the first call would, and
    // says so once it is over.
    for (const bool ahead : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(ahead ? "searched ahead" : "searched at the first call");
            useCards(c.cards);
            LateMixer m([] { return std::make_unique<AlsaMixer>(); });
            EXPECT_FALSE(m.ready()) << c.name;
            // Atomic because the callback may run on the search thread while the test thread goes
            // on.
            std::atomic<int> found = 0;
            std::atomic<bool> readyWhenFound = false;
            if (ahead)
                m.prepare([&] {
                    // Taken inside the callback, to show that ready() is already true by the time
                    // the search is announced.
                    readyWhenFound = m.ready();
                    ++found;
                });
            VolumeControl v{m};
            // The first port call has to wait for a search under way, or make it now. The checks
            // below rely on that: the callback must have run exactly once by the time the count is
            // returned.
            EXPECT_EQ(m.deviceCount(), c.devices) << c.name;
            EXPECT_TRUE(m.ready()) << c.name;
            EXPECT_EQ(found, ahead ? 1 : 0) << c.name;
            EXPECT_EQ(readyWhenFound, ahead) << c.name;
            v.OpenMixer();
            EXPECT_EQ(v.HasVolumeControl, c.devices ? 1 : 0) << c.name;
            v.VolumeLevel = 100;
            v.VolumeWritePending = 1;
            v.FindSpeakerLine();
            for (const auto& [card, state] : c.cards) {
                // The card without playback volume has only its switch, so there is no volume to
                // compare.
                if (state.elements[0].isBool)
                    continue;
                // With no usable card c.used is empty and matches no name, so the card "other"
                // must keep its zeros.
                const long expected = card == c.used ? 100 : 0;
                EXPECT_EQ(valuesOf("Master Playback Volume", card), std::vector<long>(2, expected))
                    << c.name << ": " << card;
            }
        }
}

TEST_F(AlsaMixerTest, StereoMasterIsReadAndWrittenPerChannel) {
    useMaster(Card({Volume("Master", {30, 80})}));
    openVolume();
    ASSERT_EQ(volume.HasVolumeControl, 1);
    EXPECT_EQ(volume.VolumeSteps, 100);
    EXPECT_EQ(volume.VolumeLevel, 80); // the last channel's

    write(100);
    EXPECT_EQ(valuesOf("Master Playback Volume"), (std::vector<long>{100, 100}));
    write(0);
    EXPECT_EQ(valuesOf("Master Playback Volume"), (std::vector<long>{0, 0}));
    // Full scale at the port is 65535, which 100 steps do not divide evenly: level 50 would be
    // 32767.5. Going through each level in between catches rounding that lands one step off,
    // either in the file or when read back.
    for (int level = 1; level < 100; ++level) {
        write(level);
        ASSERT_EQ(valuesOf("Master Playback Volume"), (std::vector<long>{level, level}));
        volume.FindSpeakerLine();
        ASSERT_EQ(volume.VolumeLevel, level);
    }
    EXPECT_EQ(volume.HasVolumeControl, 1);
}

// The exact middle falls between two port values, so a rounding slip on reading alone would show
// here as 49 or 51.
TEST_F(AlsaMixerTest, HalfOfAHundredStepsReadsFifty) {
    useMaster(Card({Volume("Master", {50, 50})}));
    openVolume();
    EXPECT_EQ(volume.VolumeSteps, 100);
    EXPECT_EQ(volume.VolumeLevel, 50);
}

// The element holds one value in both cases, so the file must end with a single 100, also when the
// two-channel switch makes the line look like stereo.
TEST_F(AlsaMixerTest, UniformMastersTakeOneValueForEveryChannel) {
    for (const auto& elements :
         {std::vector<CtlElement>{Volume("Master", {25})},
          std::vector<CtlElement>{Volume("Master", {25}), Switch("Master Playback Switch", 2)}}) {
        useMaster(Card(elements));
        AlsaMixer m;
        VolumeControl v{m};
        v.OpenMixer();
        ASSERT_EQ(v.HasVolumeControl, 1);
        EXPECT_EQ(v.VolumeLevel, 25);
        v.VolumeLevel = 100;
        v.VolumeWritePending = 1;
        v.FindSpeakerLine();
        EXPECT_EQ(valuesOf("Master Playback Volume"), std::vector<long>{100});
        EXPECT_EQ(v.HasVolumeControl, 1);
    }
}

// An inactive master or one without steps is turned down on opening. A read-only one looks usable
// at first, and the volume goes off only when the write is refused. In none of the cases may the
// stored values change.
TEST_F(AlsaMixerTest, UnusableMastersSwitchTheVolumeOff) {
    struct Case {
        std::string name;
        CtlElement master;
        bool atSetUp;
    };
    const Case cases[] = {
        {"inactive", Volume("Master", {30, 30}, 0, 100, CtlElement::Inactive), true},
        {"no steps", Volume("Master", {7, 7}, 7, 7), true},
        {"read-only", Volume("Master", {30, 30}, 0, 100, CtlElement::ReadOnly), false},
    };
    for (const Case& c : cases) {
        useMaster(Card({c.master}));
        AlsaMixer m;
        VolumeControl v{m};
        v.OpenMixer();
        EXPECT_EQ(v.HasVolumeControl, c.atSetUp ? 0 : 1) << c.name;
        v.VolumeLevel = 100;
        v.VolumeWritePending = 1;
        v.FindSpeakerLine();
        EXPECT_EQ(v.HasVolumeControl, 0) << c.name;
        EXPECT_EQ(valuesOf("Master Playback Volume"), c.master.values) << c.name;
    }
}

TEST_F(AlsaMixerTest, ValuesOutsideTheRangeAreClamped) {
    // A device that reports raw values beyond its own range reads as full or silent.
    useMaster(Card({Volume("Master", {150, -20})}));
    ASSERT_EQ(mixer.deviceCount(), 1u);
    ASSERT_TRUE(mixer.open(0));
    std::vector<uint32_t> values(2);
    // The arguments are control, channels and items per channel. On a range of 0 to 100, 150 reads
    // as 65535 and -20 as 0.
    ASSERT_TRUE(mixer.readValues(1, 2, 1, values));
    EXPECT_EQ(values, (std::vector<uint32_t>{65535, 0}));

    // Values beyond full reach the device as its maximum, not as a value it would ignore.
    AlsaMixer fresh;
    // Points ALSA at a new card after fresh was built; it finds this one because it searches only
    // at its first call.
    useMaster(Card({Volume("Master", {30, 80})}));
    ASSERT_EQ(fresh.deviceCount(), 1u);
    ASSERT_TRUE(fresh.open(0));
    const std::vector<uint32_t> beyond{70000, 65535};
    // Full scale is 65535, so 70000 has to be cut down. Scaled as it stands it would come to about
    // 107, and the plugin refuses values above 100.
    ASSERT_TRUE(fresh.writeValues(1, 2, 1, beyond));
    EXPECT_EQ(valuesOf("Master Playback Volume"), (std::vector<long>{100, 100}));
    // Back to silence first; otherwise the check below would pass on the values left by the write
    // before.
    ASSERT_TRUE(fresh.writeValues(1, 2, 1, std::vector<uint32_t>{0, 0}));
    // One value given for a stereo master goes to both channels. The largest 32-bit number also
    // shows that it is not taken as -1, which would end up as silence.
    ASSERT_TRUE(fresh.writeValues(1, 1, 1, std::vector<uint32_t>{0xFFFFFFFF}));
    EXPECT_EQ(valuesOf("Master Playback Volume"), (std::vector<long>{100, 100}));
}

// Levels count from the minimum: a raw 0 on a range of -50 to 50 is level 50, and writing 100 and
// 0 must reach the raw ends 50 and -50.
TEST_F(AlsaMixerTest, RangeOffZeroMapsOntoTheWholeBar) {
    useMaster(Card({Volume("Master", {0, 0}, -50, 50)}));
    openVolume();
    EXPECT_EQ(volume.VolumeSteps, 100);
    EXPECT_EQ(volume.VolumeLevel, 50);
    write(100);
    EXPECT_EQ(valuesOf("Master Playback Volume"), (std::vector<long>{50, 50}));
    write(0);
    EXPECT_EQ(valuesOf("Master Playback Volume"), (std::vector<long>{-50, -50}));
}

TEST_F(AlsaMixerTest, ChangeByAnotherProgramShowsAtTheNextRead) {
    useMaster(Card({Volume("Master", {100, 100})}));
    openVolume();
    EXPECT_EQ(volume.VolumeLevel, 100);
    changeBehindOurBack([](CtlState& s) { s.find("Master Playback Volume")->values = {10, 20}; });
    volume.FindSpeakerLine();
    // As with a stereo master at opening, the last channel's value becomes the level, hence 20 and
    // not 10.
    EXPECT_EQ(volume.VolumeLevel, 20);
    EXPECT_EQ(volume.HasVolumeControl, 1);
}

// The card found ahead stays open for the panel; what changed on it meanwhile shows at the
// first read.
TEST_F(AlsaMixerTest, ChangeBetweenTheSearchAheadAndTheFirstReadShows) {
    useMaster(Card({Volume("Master", {100, 100})}));
    LateMixer m([] { return std::make_unique<AlsaMixer>(); });
    m.prepare();
    // Waits for the search to end before the card is changed. A change made during the search
    // could be picked up by the search itself, and the test would prove nothing.
    m.finishSearch();
    ASSERT_TRUE(m.ready());
    changeBehindOurBack([](CtlState& s) { s.find("Master Playback Volume")->values = {10, 20}; });
    VolumeControl v{m};
    v.OpenMixer();
    EXPECT_EQ(v.HasVolumeControl, 1);
    EXPECT_EQ(v.VolumeLevel, 20);
}

TEST_F(AlsaMixerTest, PortCallsOutsideTheContractFail) {
    useMaster(Card({Volume("Master", {30, 80})}));
    std::vector<uint32_t> values(2);
    // The buffers fit the wrong counts they go with, 3 for three channels and 4 for two channels
    // of two items, so the count itself must cause the refusal and not a size mismatch.
    std::vector<uint32_t> three(3);
    std::vector<uint32_t> four(4);
    MixerLineInfo line;
    EXPECT_FALSE(mixer.destination(0, line)); // not open yet
    EXPECT_FALSE(mixer.readValues(1, 2, 1, values));
    EXPECT_FALSE(mixer.open(1));
    // The calls below need an open device; without it they would fail for that reason alone.
    ASSERT_TRUE(mixer.open(0));
    EXPECT_FALSE(mixer.lineById(2, line));
    EXPECT_FALSE(mixer.readValues(2, 2, 1, values));                    // no such control
    EXPECT_FALSE(mixer.readValues(1, 3, 1, three));                     // channels
    EXPECT_FALSE(mixer.readValues(1, 2, 2, four));                      // items
    EXPECT_FALSE(mixer.writeValues(1, 2, 1, std::vector<uint32_t>(1))); // size
    // The refused write must leave no trace, not even on the first channel.
    EXPECT_EQ(valuesOf("Master Playback Volume"), (std::vector<long>{30, 80}));
}

} // namespace

// Without the sound module the stand-in has no mixer: its search still ends and says so, and
// the volume is off.
TEST(LateMixer, WithoutAMixerThereIsNoVolume) {
    // The factory returns null, which stands for a system where no adapter can be made.
    LateMixer m([] { return std::unique_ptr<MixerPort>(); });
    std::atomic<bool> found = false;
    m.prepare([&] { found = true; });
    m.finishSearch();
    // Holds only because finishSearch returns after the callback has run.
    EXPECT_TRUE(found);
    EXPECT_TRUE(m.ready());
    VolumeControl v{m};
    v.OpenMixer();
    EXPECT_EQ(v.HasVolumeControl, 0);
}
