/*
 * Checks the two parts that decide which audio blocks are read: ParanoiaSectorSource, which must
 * return exact samples for blocks in any order and refuse those past the lead-out, and
 * DiscSession::audioRunEnd(), which finds where a play has to stop. The first runs on a cue image
 * written here, the second on hand-made tables of contents.
 */
#include "disc_images.h"
#include "platform/cdio/disc_session.h"
#include "platform/cdio/image_disc.h"
#include "platform/cdio/paranoia_sector_source.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

// Paranoia reads images as well as drives, so its reader is checked here on one.
TEST(ParanoiaSectorSource, ReadsExactSamplesInAnyOrderWithinTheDisc) {
    QTemporaryDir dir;
    std::string error;
    // Two audio tracks of 120 and 81 blocks make 201, the length given to Open() below, so the
    // last readable block is 200.
    const std::shared_ptr<CdIo_t> image =
        OpenDiscImage(WriteCueImage(QDir(dir.path()), "disc", {{120}, {81}}).toStdString(), error);
    ASSERT_TRUE(image) << error;
    const std::shared_ptr<ParanoiaSectorSource> source =
        ParanoiaSectorSource::Open(image, 201, error);
    ASSERT_TRUE(source) << error;

    struct Read {
        int lba, count;
    };
    // In order, a jump forward, a jump back (paranoia seeks), the last block.
    for (const Read r : {Read{0, 16}, Read{16, 16}, Read{150, 10}, Read{3, 5}, Read{200, 1}}) {
        SCOPED_TRACE(r.lba);
        std::vector<int16_t> samples(static_cast<size_t>(r.count) * kSamplesPerSector);
        EXPECT_EQ(source->read(r.lba, r.count, samples.data(), {}), SectorSource::Result::Ok);
        EXPECT_EQ(samples, ImageAudio(r.lba, r.lba + r.count));
    }
    std::vector<int16_t> samples(2 * kSamplesPerSector);
    // Block 200 was readable on its own, but two blocks from there would end at 202, so the whole
    // read is refused.
    EXPECT_EQ(source->read(200, 2, samples.data(), {}), SectorSource::Result::Lost)
        << "beyond the lead-out";
    source->markGone();
    // Block 0 was read without trouble before, so the refusal comes from markGone() alone.
    EXPECT_EQ(source->read(0, 1, samples.data(), {}), SectorSource::Result::Lost);
}

TEST(DiscSession, AudioEndsBeforeTheNextDataTrackAndTheGapOfItsSession) {
    struct Case {
        const char* what;
        std::vector<DiscTrack> tracks;
        int leadOut;
        int lastSession;
        int from; // index of the track a play starts on
        int end;
    };
    // A data track in the same session ends the audio right at its start, 2000. One that opens a
    // later session ends it 11400 blocks earlier, at 28600. A data track before the starting track
    // does not count, so the last case runs to the lead-out.
    const std::vector<Case> cases = {
        {"audio only", {{0, true}, {1000, true}}, 3000, 0, 0, 3000},
        {"a data track after the audio",
         {{0, true}, {1000, true}, {2000, false}},
         3000,
         0,
         0,
         2000},
        {"a data session after the audio",
         {{0, true}, {20000, true}, {40000, false}},
         50000,
         40000,
         1,
         40000 - 11400},
        {"audio after a data track", {{0, false}, {1000, true}}, 3000, 0, 1, 3000},
    };
    for (const Case& c : cases) {
        DiscSession session;
        session.toc.tracks = c.tracks;
        session.toc.leadOutLba = c.leadOut;
        session.lastSessionStart = c.lastSession;
        EXPECT_EQ(session.audioRunEnd(c.from), c.end) << c.what;
    }
}
