#include "cd/disc_identity.h"
#include "disc_images.h"
#include "platform/cdio/cdio_drive.h"
#include "platform/cdio/digital_disc_playback.h"
#include "platform/cdio/image_disc.h"
#include "support/recording_sink.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Found by argument lookup, so outside the unnamed namespace.
bool operator==(MinSec a, MinSec b) {
    return a.minutes == b.minutes && a.seconds == b.seconds;
}

std::ostream& operator<<(std::ostream& out, MinSec at) {
    return out << at.minutes << ":" << at.seconds;
}

namespace {

struct Notices final : DriveNotifyTarget {
    std::vector<std::pair<PlayNotice, uint32_t>> got;
    void driveNotify(PlayNotice notice, uint32_t deviceId) override {
        got.emplace_back(notice, deviceId);
    }
};

struct ImageRig {
    explicit ImageRig(const QString& path, RecordingSink::Options options = {}) : sink(options) {
        sink.open();
        drive = std::make_unique<CdioDrive>(std::make_unique<ImageDisc>(path.toStdString()),
                                            std::make_unique<DigitalDiscPlayback>(sink));
        drive->setNotifyTarget(&notices);
    }

    DriveError open() { return drive->open(id); }
    DriveMode mode() {
        DriveMode mode{};
        EXPECT_EQ(drive->mode(mode), DriveError::None);
        return mode;
    }
    MinSec position() {
        MinSec at;
        EXPECT_EQ(drive->position(at), DriveError::None);
        return at;
    }
    // Lets the device play `frames` more, as fast as the writer fills it.
    bool hear(long frames) {
        const long target = sink.heardFrames() + frames;
        return QTest::qWaitFor(
            [&] {
                sink.play(target - sink.heardFrames());
                return sink.heardFrames() == target;
            },
            20000);
    }
    bool waitForNotice() {
        return QTest::qWaitFor([&] { return !notices.got.empty(); }, 20000);
    }

    RecordingSink sink;
    Notices notices;
    std::unique_ptr<CdioDrive> drive;
    uint32_t id = 0;
};

RecordingSink::Options Paced(long capacity) {
    RecordingSink::Options options;
    options.paced = true;
    options.capacity = capacity;
    return options;
}

class ImageDrive : public testing::Test {
protected:
    QString image(const QString& name, const std::vector<ImageTrack>& tracks) {
        return WriteCueImage(QDir(dir.path()), name, tracks);
    }

    QTemporaryDir dir;
};

const std::vector<ImageTrack> kTwoTracks = {{235}, {374}};

} // namespace

TEST_F(ImageDrive, TablesOfContentsReadAsWritten) {
    struct Case {
        const char* name;
        std::vector<ImageTrack> tracks;
        std::vector<MinSec> starts, lengths;
        MinSec disc;
    };
    const std::vector<Case> cases = {
        {"odd", {{301}}, {{0, 2}}, {{0, 4}}, {0, 4}},
        {"two", kTwoTracks, {{0, 2}, {0, 5}}, {{0, 3}, {0, 4}}, {0, 8}},
        {"datafirst", {{200, false}, {4575}}, {{0, 2}, {0, 4}}, {{0, 2}, {1, 1}}, {1, 3}},
        {"datalast", {{300}, {160, false}}, {{0, 2}, {0, 6}}, {{0, 4}, {0, 2}}, {0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageRig rig(image(c.name, c.tracks));
        ASSERT_EQ(rig.open(), DriveError::None) << rig.drive->errorText(DriveError::Failed);
        EXPECT_NE(rig.id, 0u);

        int count = 0;
        ASSERT_EQ(rig.drive->trackCount(count), DriveError::None);
        ASSERT_EQ(count, static_cast<int>(c.tracks.size()));
        for (int track = 1; track <= count; ++track) {
            MinSec start, length;
            EXPECT_EQ(rig.drive->trackStart(track, start), DriveError::None);
            EXPECT_EQ(rig.drive->trackLength(track, length), DriveError::None);
            EXPECT_EQ(start, c.starts[track - 1]) << "track " << track;
            EXPECT_EQ(length, c.lengths[track - 1]) << "track " << track;
        }
        MinSec start, disc;
        EXPECT_EQ(rig.drive->trackStart(count + 1, start), DriveError::OutOfRange);
        EXPECT_EQ(rig.drive->trackStart(0, start), DriveError::OutOfRange);
        EXPECT_EQ(rig.drive->discLength(disc), DriveError::None);
        EXPECT_EQ(disc, c.disc);

        bool audio = false, present = false, ready = false, eject = true;
        EXPECT_EQ(rig.drive->firstTrackIsAudio(audio), DriveError::None);
        EXPECT_EQ(audio, c.tracks.front().audio);
        EXPECT_EQ(rig.drive->mediaPresent(present), DriveError::None);
        EXPECT_TRUE(present);
        EXPECT_EQ(rig.drive->ready(ready), DriveError::None);
        EXPECT_TRUE(ready);
        EXPECT_EQ(rig.drive->canEject(eject), DriveError::None);
        EXPECT_FALSE(eject);

        std::string identity;
        EXPECT_EQ(rig.drive->identity(identity), DriveError::None);
        EXPECT_EQ(identity, std::to_string(DiscIdentity(ImageToc(c.tracks))));

        int current = 0;
        EXPECT_EQ(rig.drive->currentTrack(current), DriveError::None);
        EXPECT_EQ(current, 1);
        EXPECT_EQ(rig.mode(), DriveMode::Stopped);
        EXPECT_EQ(rig.position(), (MinSec{0, 2}));
    }
}

TEST_F(ImageDrive, PlayedRangesReachTheSinkSampleForSample) {
    struct Case {
        const char* what;
        PlayRequest request;
        int first, end; // the blocks that must be heard
    };
    const std::vector<Case> cases = {
        {"a track to the next", {TrackPosition{1, 0, 0}, TrackPosition{2, 0, 0}}, 0, 235},
        {"the last track to the end", {TrackPosition{2, 0, 0}, std::nullopt}, 235, 609},
        {"a seek into a track", {TrackPosition{2, 0, 3}, std::nullopt}, 235 + 225, 609},
        {"across a track edge", {TrackPosition{1, 0, 1}, TrackPosition{2, 0, 2}}, 75, 385},
        {"from where the disc stands", {std::nullopt, std::nullopt}, 0, 609},
    };
    const QString path = image("two", kTwoTracks);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageRig rig(path);
        ASSERT_EQ(rig.open(), DriveError::None);
        ASSERT_EQ(rig.drive->play(c.request), DriveError::None);
        ASSERT_TRUE(rig.waitForNotice());
        QCoreApplication::processEvents();
        ASSERT_EQ(rig.notices.got.size(), 1u);
        EXPECT_EQ(rig.notices.got[0], std::make_pair(PlayNotice::Successful, rig.id));
        EXPECT_EQ(rig.sink.heard(), ImageAudio(c.first, c.end));
        EXPECT_EQ(rig.mode(), DriveMode::Stopped);
        const int end = c.end + kLeadInFrames;
        EXPECT_EQ(rig.position(), (MinSec{end / 4500, end / 75 % 60}));
    }
}

TEST_F(ImageDrive, TheNoticeComesWhenTheLastFrameHasBeenHeard) {
    ImageRig rig(image("two", kTwoTracks), Paced(200000));
    ASSERT_EQ(rig.open(), DriveError::None);
    const long total = 235 * kFramesPerSector;
    ASSERT_EQ(rig.drive->play({TrackPosition{1, 0, 0}, TrackPosition{2, 0, 0}}), DriveError::None);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.sink.writtenFrames() == total; }, 20000));
    EXPECT_EQ(rig.position(), (MinSec{0, 2})) << "written is not heard";

    rig.sink.play(2 * 75 * kFramesPerSector);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.position() == MinSec{0, 4}; }, 20000));
    rig.sink.play(total - 1 - rig.sink.heardFrames());
    int current = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return rig.drive->currentTrack(current) == DriveError::None && current == 1 &&
                   rig.position() == MinSec{0, 5};
        },
        20000));
    EXPECT_TRUE(rig.notices.got.empty());
    EXPECT_EQ(rig.mode(), DriveMode::Playing);

    long heardAtNotice = -1;
    struct AtNotice final : DriveNotifyTarget {
        RecordingSink& sink;
        long& heard;
        AtNotice(RecordingSink& s, long& h) : sink(s), heard(h) {}
        void driveNotify(PlayNotice, uint32_t) override { heard = sink.heardFrames(); }
    } atNotice(rig.sink, heardAtNotice);
    rig.drive->setNotifyTarget(&atNotice);
    rig.sink.play(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heardAtNotice != -1; }, 20000));
    EXPECT_EQ(heardAtNotice, total);
    ASSERT_TRUE(rig.drive->currentTrack(current) == DriveError::None);
    EXPECT_EQ(current, 2) << "the range ends on the next track's start";
}

TEST_F(ImageDrive, PauseResumeStopAndANewPlay) {
    ImageRig rig(image("two", kTwoTracks), Paced(3000));
    ASSERT_EQ(rig.open(), DriveError::None);
    ASSERT_EQ(rig.drive->play({TrackPosition{2, 0, 0}, std::nullopt}), DriveError::None);
    ASSERT_TRUE(rig.hear(75 * kFramesPerSector + 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.position() == MinSec{0, 6}; }, 20000));

    ASSERT_EQ(rig.drive->pause(), DriveError::None);
    EXPECT_EQ(rig.mode(), DriveMode::Paused);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.sink.paused(); }, 20000));
    EXPECT_EQ(rig.position(), (MinSec{0, 6}));
    ASSERT_EQ(rig.drive->resume(), DriveError::None);
    EXPECT_EQ(rig.mode(), DriveMode::Playing);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            rig.sink.play(5000);
            return !rig.notices.got.empty();
        },
        20000));
    EXPECT_EQ(rig.sink.heard(), ImageAudio(235, 609));
    EXPECT_EQ(rig.drive->resume(), DriveError::None) << "resuming a stopped drive does nothing";
    EXPECT_EQ(rig.mode(), DriveMode::Stopped);

    // A stopped play and a replaced play give no notice; the last one gives one.
    rig.notices.got.clear();
    ASSERT_EQ(rig.drive->play({TrackPosition{1, 0, 0}, TrackPosition{2, 0, 0}}), DriveError::None);
    ASSERT_TRUE(rig.hear(20000));
    ASSERT_EQ(rig.drive->stop(), DriveError::None);
    EXPECT_EQ(rig.mode(), DriveMode::Stopped);
    ASSERT_EQ(rig.drive->play({TrackPosition{1, 0, 0}, std::nullopt}), DriveError::None);
    ASSERT_EQ(rig.drive->play({TrackPosition{2, 0, 2}, TrackPosition{2, 0, 3}}), DriveError::None);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            rig.sink.play(5000);
            return !rig.notices.got.empty();
        },
        20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.notices.got.size(), 1u);
    const std::vector<int16_t> heard = rig.sink.heard();
    const std::vector<int16_t> last = ImageAudio(235 + 2 * 75, 235 + 3 * 75);
    ASSERT_GE(heard.size(), last.size());
    EXPECT_TRUE(std::equal(last.begin(), last.end(), heard.end() - static_cast<long>(last.size())));
}

TEST_F(ImageDrive, RefusedPlaysChangeNothing) {
    ImageRig rig(image("datafirst", {{200, false}, {300}}), Paced(3000));
    ASSERT_EQ(rig.open(), DriveError::None);
    ASSERT_EQ(rig.drive->play({TrackPosition{2, 0, 0}, std::nullopt}), DriveError::None);
    struct Case {
        const char* what;
        PlayRequest request;
        DriveError error;
    };
    const std::vector<Case> cases = {
        {"a data track", {TrackPosition{1, 0, 0}, std::nullopt}, DriveError::HardwareError},
        {"a track the disc lacks", {TrackPosition{3, 0, 0}, std::nullopt}, DriveError::OutOfRange},
        {"an end on track 0",
         {TrackPosition{2, 0, 0}, TrackPosition{0, 0, 0}},
         DriveError::OutOfRange},
        {"beyond the lead-out", {TrackPosition{2, 0, 5}, std::nullopt}, DriveError::OutOfRange},
        {"an end before the start",
         {TrackPosition{2, 0, 2}, TrackPosition{2, 0, 1}},
         DriveError::OutOfRange},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rig.drive->play(c.request), c.error) << c.what;
        EXPECT_EQ(rig.mode(), DriveMode::Playing) << c.what;
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            rig.sink.play(5000);
            return !rig.notices.got.empty();
        },
        20000));
    EXPECT_EQ(rig.sink.heard(), ImageAudio(200, 500));
}

TEST_F(ImageDrive, PlayStopsShortOfADataTrack) {
    ImageRig rig(image("datalast", {{300}, {160, false}}));
    ASSERT_EQ(rig.open(), DriveError::None);
    ASSERT_EQ(rig.drive->play({TrackPosition{1, 0, 0}, std::nullopt}), DriveError::None);
    ASSERT_TRUE(rig.waitForNotice());
    EXPECT_EQ(rig.notices.got[0].first, PlayNotice::Successful);
    EXPECT_EQ(rig.sink.heard(), ImageAudio(0, 300));
}

TEST_F(ImageDrive, ReadsStopAtTheLeadOut) {
    // The sheet's one track is 2 s long; its file holds 3 s, which an unbounded read reaches.
    const QString toc = WriteTocImage(QDir(dir.path()), "short", 150, 225);
    ImageRig rig(toc);
    ASSERT_EQ(rig.open(), DriveError::None) << rig.drive->errorText(DriveError::Failed);
    ASSERT_EQ(rig.drive->play({TrackPosition{1, 0, 0}, std::nullopt}), DriveError::None);
    ASSERT_TRUE(rig.waitForNotice());
    EXPECT_EQ(rig.sink.heard(), ImageAudio(0, 150));

    // At the lead-out itself there is nothing left to play: the range ends at once.
    rig.notices.got.clear();
    ASSERT_EQ(rig.drive->play({TrackPosition{1, 0, 2}, std::nullopt}), DriveError::None);
    ASSERT_TRUE(rig.waitForNotice());
    EXPECT_EQ(rig.sink.heardFrames(), 150 * kFramesPerSector);
}

TEST_F(ImageDrive, FailuresAreToldInWords) {
    {
        ImageRig rig(dir.filePath("missing.cue"));
        EXPECT_EQ(rig.open(), DriveError::Failed);
        EXPECT_NE(rig.drive->errorText(DriveError::Failed).find("missing.cue"), std::string::npos);
        EXPECT_EQ(rig.drive->errorText(DriveError::OutOfRange),
                  DefaultDriveErrorText(DriveError::OutOfRange));
        DriveMode mode;
        EXPECT_EQ(rig.drive->mode(mode), DriveError::NotOpen);
        EXPECT_EQ(rig.drive->play({}), DriveError::NotOpen);
        EXPECT_EQ(rig.drive->stop(), DriveError::NotOpen);
    }
    {
        // A long name is cut to 255 bytes, never inside a character.
        ImageRig rig(dir.filePath(QString(120, QChar(0xe9)) + ".cue"));
        EXPECT_EQ(rig.open(), DriveError::Failed);
        const std::string text = rig.drive->errorText(DriveError::Failed);
        EXPECT_LE(text.size(), 255u);
        EXPECT_GT(text.size(), 250u);
        EXPECT_EQ(QString::fromUtf8(text.c_str()).toUtf8().toStdString(), text);
        EXPECT_FALSE(QString::fromUtf8(text.c_str()).contains(QChar::ReplacementCharacter));
    }
    {
        // The .bin that a .cue goes with is the one named like it.
        const QString cue = image("renamed", kTwoTracks);
        QFile::rename(dir.filePath("renamed.bin"), dir.filePath("other.bin"));
        ImageRig rig(cue);
        EXPECT_EQ(rig.open(), DriveError::Failed);
        EXPECT_NE(rig.drive->errorText(DriveError::Failed).find("renamed.cue"), std::string::npos);
    }
    {
        ImageRig rig(image("two", kTwoTracks));
        ASSERT_EQ(rig.open(), DriveError::None);
        EXPECT_EQ(rig.drive->openDoor(), DriveError::Unsupported);
        EXPECT_EQ(rig.drive->closeDoor(), DriveError::Unsupported);
        EXPECT_EQ(rig.mode(), DriveMode::Stopped);
        rig.drive->close();
        DriveMode mode;
        EXPECT_EQ(rig.drive->mode(mode), DriveError::NotOpen);
        uint32_t again = 0;
        EXPECT_EQ(rig.drive->open(again), DriveError::None);
        EXPECT_EQ(rig.mode(), DriveMode::Stopped);
    }
}

TEST_F(ImageDrive, AnImageCutShortWhilePlayingEndsThePlayWithAFailure) {
    const QDir here(dir.path());
    const std::vector<std::pair<QString, QString>> images = {
        {image("cut", {{2000}}), "cut.bin"},
        {WriteTocImage(here, "cuttoc", 2000, 2000), "cuttoc.raw"},
    };
    for (const auto& [sheet, data] : images) {
        SCOPED_TRACE(data.toStdString());
        ImageRig rig(sheet, Paced(3000));
        ASSERT_EQ(rig.open(), DriveError::None);
        ASSERT_EQ(rig.drive->play({TrackPosition{1, 0, 0}, std::nullopt}), DriveError::None);
        ASSERT_TRUE(rig.hear(1000));
        ASSERT_TRUE(QFile::resize(here.filePath(data), 0));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                rig.sink.play(3000);
                return !rig.notices.got.empty();
            },
            20000));
        EXPECT_EQ(rig.notices.got[0], std::make_pair(PlayNotice::Failure, rig.id));
        EXPECT_EQ(rig.mode(), DriveMode::Stopped);
    }
}
