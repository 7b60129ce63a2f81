/*
 * Opens cue and toc sheets through a CdioDrive and holds the result against three things: a table
 * of expected tracks, the raw samples of the image, and what libcdio's own parsing gives. The
 * drives come from one helper, which wires an image source and a playback to a recording sink, so
 * that played audio can be compared sample by sample. The whole fixture is skipped where the image
 * directory is absent.
 */
#include "cd/disc_identity.h"
#include "platform/cdio/cdio_drive.h"
#include "platform/cdio/cdio_toc.h"
#include "platform/cdio/digital_disc_playback.h"
#include "platform/cdio/image_disc.h"
#include "support/recording_sink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// Images and sheets written by other tools (libcdio's own test data), read in place.

namespace {

const QDir kData(QStringLiteral(SPINDLO_TESTDATA_DIR "/libcdio"));

// The drive's playback is built on a reference to the sink. Members are destroyed in reverse
// order, so the sink, declared first, goes last; being on the heap, it also keeps its address when
// an Opened is moved.
struct Opened {
    std::unique_ptr<RecordingSink> sink = std::make_unique<RecordingSink>();
    std::unique_ptr<CdioDrive> drive;
    DriveError error = DriveError::None;
};

// Does not assert on the open: the result is left in error, so callers can expect failures too,
// and the drive is there in both cases to give its error text.
Opened Open(const QString& name) {
    Opened opened;
    opened.sink->open();
    opened.drive =
        std::make_unique<CdioDrive>(std::make_unique<ImageDisc>(kData.filePath(name).toStdString()),
                                    std::make_unique<DigitalDiscPlayback>(*opened.sink));
    uint32_t id = 0;
    opened.error = opened.drive->open(id);
    return opened;
}

class SharedImages : public testing::Test {
protected:
    void SetUp() override {
        if (!kData.exists())
            GTEST_SKIP() << "no shared test images at " << kData.path().toStdString();
    }
};

} // namespace

TEST_F(SharedImages, SheetsOpenAsTheyDescribeTheirDiscs) {
    struct Case {
        const char* name;
        int tracks; // 0: must fail to open
        bool firstAudio;
    };
    const std::vector<Case> cases = {
        {"cdda.cue", 1, true},
        {"cdda_4_5.cue", 2, true}, // tracks 4 and 5 of their disc, numbered 1 and 2 here
        {"isofs-m1.cue", 1, false},
        {"isofs-m1.toc", 1, false},
        {"data5.toc", 2, false},
        {"data6.toc", 1, false},
        {"data7.toc", 2, false},
        // libcdio reads these sheets into positions no disc has (before block 0, out of
        // order, two tracks on one block).
        {"cdda.toc", 0, false},
        {"data1.toc", 0, false},
        {"data2.toc", 0, false},
        {"t1.toc", 0, false},
        {"t3.toc", 0, false},
        {"t9.toc", 0, false},
        // Their tables are sound, but libcdio cannot read the audio they point to.
        {"t2.toc", 0, false},
        {"t4.toc", 0, false},
        {"t5.toc", 0, false},
        {"t6.toc", 0, false},
        {"t7.toc", 0, false},
        {"t8.toc", 0, false},
        {"t10.toc", 0, false},
        // Malformed on purpose.
        {"bad-cat1.cue", 0, false},
        {"bad-cat2.cue", 0, false},
        {"bad-cat3.cue", 0, false},
        {"bad-mode1.cue", 0, false},
        {"bad-msf-1.cue", 0, false},
        {"bad-msf-2.cue", 0, false},
        {"bad-msf-3.cue", 0, false},
        {"bad-cat1.toc", 0, false},
        {"bad-cat2.toc", 0, false},
        {"bad-cat3.toc", 0, false},
        {"bad-file.toc", 0, false},
        {"bad-mode1.toc", 0, false},
        {"bad-msf-1.toc", 0, false},
        {"bad-msf-2.toc", 0, false},
        {"bad-msf-3.toc", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this check a file that is not there would fail to open and so pass for one of
        // the cases with 0 tracks.
        if (!kData.exists(c.name)) {
            ADD_FAILURE() << "missing from the shared test data";
            continue;
        }
        Opened opened = Open(c.name);
        if (c.tracks == 0) {
            EXPECT_EQ(opened.error, DriveError::Failed);
            const std::string text = opened.drive->errorText(opened.error);
            EXPECT_NE(text.find(c.name), std::string::npos) << text;
            DriveMode mode;
            // A failed open leaves the drive closed, so a later query answers NotOpen instead of
            // repeating Failed.
            EXPECT_EQ(opened.drive->mode(mode), DriveError::NotOpen);
            continue;
        }
        ASSERT_EQ(opened.error, DriveError::None) << opened.drive->errorText(opened.error);
        int count = 0;
        // Starts as the opposite of the expected answer, so a call that returns None without
        // setting it is caught.
        bool audio = !c.firstAudio;
        EXPECT_EQ(opened.drive->trackCount(count), DriveError::None);
        EXPECT_EQ(count, c.tracks);
        EXPECT_EQ(opened.drive->firstTrackIsAudio(audio), DriveError::None);
        EXPECT_EQ(audio, c.firstAudio);
        std::string identity;
        EXPECT_EQ(opened.drive->identity(identity), DriveError::None);
        EXPECT_NE(identity, "0");
    }
}

TEST_F(SharedImages, AudioImagesPlayTheBytesOfTheirBin) {
    QFile bin(kData.filePath("cdda.bin"));
    ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
    const QByteArray bytes = bin.readAll();
    std::vector<int16_t> disc(static_cast<size_t>(bytes.size()) / 2);
    std::memcpy(disc.data(), bytes.constData(), disc.size() * 2); // CD audio is little-endian

    struct Case {
        const char* name;
        PlayRequest request;
        size_t firstBlock;
    };
    // The second sheet's track 2 begins 150 blocks into the bin: 150 * 1176 = 176400 samples are
    // left off the front of what is expected. With no end in the request, play runs to the end of
    // the disc.
    const std::vector<Case> cases = {
        {"cdda.cue", {TrackPosition{1, 0, 0}, std::nullopt}, 0},
        {"cdda_4_5.cue", {TrackPosition{2, 0, 0}, std::nullopt}, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened = Open(c.name);
        ASSERT_EQ(opened.error, DriveError::None) << opened.drive->errorText(opened.error);
        struct Count final : DriveNotifyTarget {
            int successful = 0;
            void driveNotify(PlayNotice notice, uint32_t) override {
                successful += notice == PlayNotice::Successful;
            }
        } notices;
        opened.drive->setNotifyTarget(&notices);
        ASSERT_EQ(opened.drive->play(c.request), DriveError::None);
        // Runs the event loop while it waits, for at most 20 seconds; comparing the sink before
        // the notice could find only part of the audio.
        ASSERT_TRUE(QTest::qWaitFor([&] { return notices.successful == 1; }, 20000));
        // A block holds 2352 bytes of audio, which is 1176 samples of 16 bits, left and right
        // counted apart.
        const std::vector<int16_t> expected(disc.begin() + c.firstBlock * 1176, disc.end());
        EXPECT_EQ(opened.sink->heard(), expected);
    }
}

// The sheets are read by our own reader; the discs must stay the ones libcdio made of them,
// or the records users have would no longer be found.
TEST_F(SharedImages, SheetsReadAsLibcdioReadsThem) {
    for (const char* name : {"cdda.cue", "cdda_4_5.cue"}) {
        SCOPED_TRACE(name);
        Opened opened = Open(name);
        ASSERT_EQ(opened.error, DriveError::None) << opened.drive->errorText(opened.error);
        std::string error;
        // A second, separate opening of the same sheet, this time parsed by libcdio; the
        // shared_ptr must outlive the ReadCdioToc call, which gets the bare pointer.
        const std::shared_ptr<CdIo_t> image =
            OpenDiscImage(kData.filePath(name).toStdString(), error);
        ASSERT_TRUE(image) << error;
        const std::optional<DiscToc> toc = ReadCdioToc(image.get(), error);
        ASSERT_TRUE(toc) << error;

        std::string identity;
        EXPECT_EQ(opened.drive->identity(identity), DriveError::None);
        EXPECT_EQ(identity, std::to_string(DiscIdentity(*toc)));
        DiscText text;
        EXPECT_EQ(opened.drive->discText(text), DriveError::None);
        EXPECT_EQ(text, toc->text);
        for (int track = 1; track <= toc->trackCount(); ++track) {
            bool preEmphasis = true;
            EXPECT_EQ(opened.drive->trackPreEmphasis(track, preEmphasis), DriveError::None);
            // Tracks are numbered from 1 while the table starts at 0, so track 1 is tracks[0].
            EXPECT_EQ(preEmphasis, toc->tracks[track - 1].preEmphasis);
        }
    }
    // The comparison above would also hold if both readers found no text; the literal values rule
    // that out for this sheet.
    Opened cdda = Open("cdda.cue");
    DiscText text;
    EXPECT_EQ(cdda.drive->discText(text), DriveError::None);
    EXPECT_EQ(text, (DiscText{"Join us now we have the software",
                              "Richard Stallman",
                              {{"Soft", "Richard S"}}}));
}
