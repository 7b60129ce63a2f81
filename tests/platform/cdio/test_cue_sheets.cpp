/*
 * Writes cue sheets and their data files into a temporary directory, opens them through CdioDrive
 * and compares what is heard, read or reported with what the sheet says. Sound goes from ImageDisc
 * through DigitalDiscPlayback into a recording sink, and since the samples encode their block
 * number, a wrong file, offset or byte order shows up as different samples. Sheets that must be
 * refused are judged by the drive's error text. The last test carries the sheet's texts on through
 * CDControl and DiscCatalogue into an SQLite store.
 */
#include "catalogue/disc_catalogue.h"
#include "catalogue/disc_record.h"
#include "catalogue/store_port.h"
#include "cd/cd_control.h"
#include "cd_text_packs.h"
#include "core/player_state.h"
#include "disc_images.h"
#include "platform/cdio/cdio_drive.h"
#include "platform/cdio/cue_sheet.h"
#include "platform/cdio/digital_disc_playback.h"
#include "platform/cdio/image_disc.h"
#include "platform/sqlite/sqlite_store.h"
#include "support/recording_sink.h"
#include "support/scripted_prompter.h"
#include "support/virtual_time.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Cue sheets as users have them: FILE lines that name the data, one file per track, WAVE
// rips, CD-Text and flags. Every file is written by the test; the audio of block lba holds
// the pattern of disc_images.h, so the samples heard tell where they were read from.

namespace {

struct Notices final : DriveNotifyTarget {
    int successful = 0;
    void driveNotify(PlayNotice notice, uint32_t) override {
        // The comparison adds 1 for Successful and 0 for other notices, so a play that ends in
        // another way does not satisfy the wait in hear().
        successful += notice == PlayNotice::Successful;
    }
};

// One drive opened on one sheet. Opening happens in the constructor, so a test looks at `error`
// before it uses the drive.
struct SheetRig {
    explicit SheetRig(const QString& sheet) {
        sink.open();
        drive = std::make_unique<CdioDrive>(std::make_unique<ImageDisc>(sheet.toStdString()),
                                            std::make_unique<DigitalDiscPlayback>(sink));
        drive->setNotifyTarget(&notices);
        uint32_t id = 0;
        // Kept instead of asserted, because the tests of unusable sheets expect the open to fail.
        error = drive->open(id);
    }
    // The samples heard playing from the start of track `from` to the start of track `to`
    // (none: to the end of the disc).
    std::vector<int16_t> hear(int from, std::optional<int> to) {
        // The sink keeps the samples of all plays, so the place where this play begins is noted
        // before it starts. The count of notices is noted for the same reason: an end left over
        // from an earlier play must not pass for this one's.
        const long before = sink.heardFrames();
        const int ends = notices.successful;
        PlayRequest request{TrackPosition{from, 0, 0}, std::nullopt};
        // The end is the first position of track `to`, which is itself not heard: hear(2, 3) gives
        // track 2 alone.
        if (to)
            request.to = TrackPosition{*to, 0, 0};
        // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and this
        // method has to return one.
        EXPECT_EQ(drive->play(request), DriveError::None);
        // qWaitFor runs the event loop while it waits, so events posted to this thread are still
        // delivered; it gives up after 20 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return notices.successful > ends; }, 20000));
        const std::vector<int16_t> all = sink.heard();
        // A frame is two samples, left and right, hence the factor 2. After a first play of 95
        // blocks, 95 * 588 = 55860 frames were heard, and the next play's samples start at index
        // 111720.
        return std::vector<int16_t>(all.begin() + before * 2, all.end());
    }

    // The drive refers to the sink and the notices, so they are declared before it: members are
    // destroyed in reverse order, and the drive goes first.
    RecordingSink sink;
    Notices notices;
    std::unique_ptr<CdioDrive> drive;
    DriveError error = DriveError::None;
};

// GoogleTest makes a new fixture for each test, so each starts with an empty directory, which is
// deleted with the fixture. Cases within one test share it unless the test clears it.
class CueSheets : public testing::Test {
public: // for the cases' writers
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Blocks [first, first + blocks) of the disc, raw.
    void writeBin(const QString& name, int first, int blocks) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        WriteBlocks(file, first, blocks, true);
    }
    // The same in a WAVE file of the format given.
    void writeWave(const QString& name, int first, int blocks, uint16_t channels = 2,
                   uint32_t rate = 44100, uint16_t bits = 16) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Writes the lowest byte first, whatever the byte order of the machine: 44100 is 0xac44,
        // so le(44100, 4) writes 44 ac 00 00.
        const auto le = [&](uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                file.putChar(static_cast<char>(value >> (8 * i) & 0xff));
        };
        const uint32_t data = static_cast<uint32_t>(blocks) * kBytesPerSector;
        file.write("RIFF");
        // The RIFF size counts everything after its own field: "WAVE" (4), the empty LIST chunk
        // (8), the fmt chunk with its header (16 + 8), the data chunk's header (8) and the data.
        // For 300 blocks of 2352 bytes that is 44 + 705600 = 705644.
        le(4 + 8 + 16 + 8 + 8 + data, 4);
        file.write("WAVE");
        file.write("LIST"); // a chunk the reader must step over
        le(0, 4);
        file.write("fmt ");
        le(16, 4);
        // Format 1 is plain PCM.
        le(1, 2);
        le(channels, 2);
        le(rate, 4);
        // Bytes per second, then bytes per frame: 176400 and 4 for CD audio.
        le(rate * channels * bits / 8, 4);
        le(channels * bits / 8, 2);
        le(bits, 2);
        file.write("data");
        le(data, 4);
        // The samples are the same whatever format was asked for; channels, rate and bits change
        // only the header, which is enough for a file that must be refused.
        WriteBlocks(file, first, blocks, true);
    }
    QString writeSheet(const QString& name, const QByteArray& text) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(CueSheets, FileLinesNameTheDataAndTrackEdgesFallOnTheirBlocks) {
    struct Case {
        const char* name;
        std::function<void(CueSheets&)> write;
        QByteArray sheet;
        // The INDEX 01 positions counted from the start of the disc, not of the track's own file.
        // In the first case 00:01:30 is 75 + 30 = 105; in the second, track 2 starts 30 blocks
        // into a file that itself begins at block 100, so at 130.
        std::vector<int> starts; // of the tracks, in blocks
        int leadOut;
    };
    const std::vector<Case> cases = {
        {"a sheet named otherwise than its one .bin",
         [](CueSheets& t) {
             // The two files cannot be confused: the right one begins with sample 0, the other
             // with the low 16 bits of 1000 * 1176, which read as -3648.
             t.writeBin("Artist - Album.bin", 0, 300);
             t.writeBin("album.bin", 1000, 300); // what the sheet's own name would pick
         },
         "FILE \"Artist - Album.bin\" BINARY\n"
         "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
         "  TRACK 02 AUDIO\n    INDEX 00 00:01:20\n    INDEX 01 00:01:30\n"
         "  TRACK 03 AUDIO\n    INDEX 01 00:02:50\n",
         {0, 105, 200},
         300},
        {"one .bin per track",
         [](CueSheets& t) {
             t.writeBin("01.bin", 0, 100);
             t.writeBin("02.bin", 100, 80);
             t.writeBin("03.bin", 180, 120);
         },
         "FILE \"01.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
         "FILE \"02.bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n"
         "    INDEX 01 00:00:30\n"
         "FILE \"03.bin\" BINARY\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n",
         {0, 130, 180},
         300},
        {"a whole disc in one .wav",
         [](CueSheets& t) { t.writeWave("Disc.wav", 0, 300); },
         "FILE \"disc.WAV\" WAVE\n" // written on a system that ignores case
         "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
         "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n"
         "  TRACK 03 AUDIO\n    INDEX 01 00:03:00\n",
         {0, 75, 225},
         300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files of the case before must not stand in for one that this case fails to find.
        // remove() deletes the directory itself as well, so it has to be made again under the same
        // path.
        dir.remove();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        c.write(*this);
        SheetRig rig(writeSheet("album.cue", c.sheet));
        ASSERT_EQ(rig.error, DriveError::None) << rig.drive->errorText(rig.error);
        int count = 0;
        ASSERT_EQ(rig.drive->trackCount(count), DriveError::None);
        ASSERT_EQ(count, 3);
        // Track 2 alone, then everything from track 1: both of its edges, and the disc's end.
        EXPECT_EQ(rig.hear(2, 3), ImageAudio(c.starts[1], c.starts[2]));
        // Playing on across the track edges must neither drop nor repeat a sample, also where one
        // file ends and the next begins.
        EXPECT_EQ(rig.hear(1, std::nullopt), ImageAudio(0, c.leadOut));
    }
}

TEST_F(CueSheets, PregapsAreSilenceAndMotorolaFilesAreBigEndian) {
    writeBin("album.bin", 0, 200);
    // The same audio with every sample's bytes swapped.
    QFile little(path("album.bin")), big(path("album.be"));
    ASSERT_TRUE(little.open(QIODevice::ReadOnly) && big.open(QIODevice::WriteOnly));
    QByteArray bytes = little.readAll();
    // Each pair of bytes is one 16-bit sample, so swapping within the pairs turns little-endian
    // into big-endian and leaves the order of samples and channels alone.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    big.write(bytes);
    // `big` lives until the end of the test, so it is closed here to get its buffered bytes onto
    // the disk before the drive reads the file.
    big.close();

    // Track 2 starts at block 100 of the file, after 20 blocks of silence that no file holds.
    std::vector<int16_t> disc = ImageAudio(0, 100);
    // The resize appends 20 * 1176 = 23520 zero samples. The disc becomes 220 blocks long, though
    // the file has only 200.
    disc.resize(disc.size() + 20 * kSamplesPerSector, 0);
    const std::vector<int16_t> rest = ImageAudio(100, 200);
    disc.insert(disc.end(), rest.begin(), rest.end());
    for (const char* type : {"BINARY", "MOTOROLA"}) {
        SCOPED_TRACE(type);
        const QByteArray file = QByteArray(type) == "BINARY" ? "album.bin" : "album.be";
        SheetRig rig(writeSheet("gap.cue", "FILE \"" + file + "\" " + type +
                                               "\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                               "  TRACK 02 AUDIO\n    PREGAP 00:00:20\n"
                                               "    INDEX 01 00:01:25\n"));
        ASSERT_EQ(rig.error, DriveError::None) << rig.drive->errorText(rig.error);
        EXPECT_EQ(rig.hear(1, std::nullopt), disc);
        // Track 2 begins at its INDEX 01, after the silence: 00:01:25 is block 100 of the file but
        // block 120 of the disc.
        EXPECT_EQ(rig.hear(2, std::nullopt), rest);
    }
}

TEST_F(CueSheets, AFileThatIsMissingOrNotCdAudioIsNamedInTheMessage) {
    struct Case {
        const char* file;
        std::function<void(CueSheets&)> write;
        const char* type;
        const char* says;
    };
    // Each case fails for its own reason. For gone.bin there is an album.bin with the sheet's own
    // base name, which must not be taken instead; voice.wav has a valid header but is mono at
    // 22050 Hz; raw.wav holds bare samples without a RIFF header; song.mp3 exists and holds CD
    // samples, yet is declared as MP3.
    const std::vector<Case> cases = {
        {"gone.bin", [](CueSheets& t) { t.writeBin("album.bin", 0, 100); }, "BINARY", "missing"},
        {"voice.wav", [](CueSheets& t) { t.writeWave("voice.wav", 0, 100, 1, 22050); }, "WAVE",
         "not CD audio"},
        {"raw.wav", [](CueSheets& t) { t.writeBin("raw.wav", 0, 100); }, "WAVE", "not a WAVE file"},
        {"song.mp3", [](CueSheets& t) { t.writeBin("song.mp3", 0, 100); }, "MP3", "not CD audio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        c.write(*this);
        SheetRig rig(writeSheet("album.cue", QByteArray("FILE \"") + c.file + "\" " + c.type +
                                                 "\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"));
        EXPECT_EQ(rig.error, DriveError::Failed);
        const std::string text = rig.drive->errorText(rig.error);
        // The name is looked for with its quotes, so that a longer name containing it does not
        // match.
        EXPECT_NE(text.find(std::string("\"") + c.file + "\""), std::string::npos) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        DriveMode mode{};
        // A failed open must leave the drive closed, so a later query answers NotOpen.
        EXPECT_EQ(rig.drive->mode(mode), DriveError::NotOpen);
    }
}

TEST_F(CueSheets, ASheetThatCannotDescribeADiscSaysWhy) {
    writeBin("album.bin", 0, 300);
    const QByteArray file = "FILE \"album.bin\" BINARY\n";
    struct Case {
        QByteArray sheet;
        const char* says;
    };
    // The positions are blocks of a file that is 300 long, 4 seconds. In the second case track 2's
    // INDEX 00 at block 75 lies before track 1's start at 150 although its INDEX 01 at 225 does
    // not, so the gap counts as part of the track. In the last case 00:05:00 is block 375, past
    // the end.
    const std::vector<Case> cases = {
        {file + "  TRACK 01 AUDIO\n    INDEX 01 00:01:00\n    INDEX 00 00:02:00\n",
         "track 1 has its INDEX 01 before its INDEX 00"},
        {file + "  TRACK 01 AUDIO\n    INDEX 01 00:02:00\n  TRACK 02 AUDIO\n"
                "    INDEX 00 00:01:00\n    INDEX 01 00:03:00\n",
         "track 2 starts before track 1"},
        {file + "  TRACK 01 AUDIO\n    INDEX 00 00:00:00\n", "track 1 has no INDEX 01"},
        {file + "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 03 AUDIO\n"
                "    INDEX 01 00:01:00\n",
         "track 3 follows track 1"},
        {"  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n" + file, "a TRACK comes before any FILE"},
        {file + "  TRACK 01 AUDIO\n    INDEX 01 00:05:00\n", "track 1 lies beyond the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        SheetRig rig(writeSheet("album.cue", c.sheet));
        EXPECT_EQ(rig.error, DriveError::Failed);
        const std::string text = rig.drive->errorText(rig.error);
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
}

TEST_F(CueSheets, TitlesPerformersAndPreEmphasisComeFromTheSheet) {
    writeBin("album.bin", 0, 300);
    const QByteArray tracks = "FILE \"album.bin\" BINARY\n"
                              "  TRACK 01 AUDIO\n    TITLE \"Caf\xc3\xa9\"\n"
                              "    INDEX 01 00:00:00\n"
                              "  TRACK 02 AUDIO\n    FLAGS DCP PRE\n    INDEX 01 00:01:00\n"
                              "  TRACK 03 AUDIO\n    TITLE \"M\xc3\xbcller\"\n"
                              "    PERFORMER \"Guest\"\n    INDEX 01 00:02:00\n";
    // The literal is split after \xa7 because a hex escape takes in every hex digit that follows,
    // and the "ade" would become part of it.
    const QByteArray utf8 = "TITLE \"Fa\xc3\xa7"
                            "ade\"\nPERFORMER \"Band\"\n" +
                            tracks;
    // The same sheet saved in ISO 8859-1.
    const QByteArray latin1 = QString::fromUtf8(utf8).toLatin1();
    // Guards the test itself: if the conversion changed nothing, the loop would try the same sheet
    // twice.
    ASSERT_NE(utf8, latin1);
    const DiscText expected{
        "Fa\u00e7ade", "Band", {{"Caf\u00e9", ""}, {}, {"M\u00fcller", "Guest"}}};
    // Both encodings must give the same UTF-8 texts: the c-cedilla is c3 a7 in one sheet and the
    // single byte e7 in the other. Track 2 has no texts of its own and must come out empty, not
    // take over those of a neighbour.
    for (const QByteArray& sheet : {utf8, latin1}) {
        SheetRig rig(writeSheet("album.cue", sheet));
        ASSERT_EQ(rig.error, DriveError::None) << rig.drive->errorText(rig.error);
        DiscText text;
        ASSERT_EQ(rig.drive->discText(text), DriveError::None);
        EXPECT_EQ(text, expected);
        for (int track = 1; track <= 3; ++track) {
            bool preEmphasis = false;
            ASSERT_EQ(rig.drive->trackPreEmphasis(track, preEmphasis), DriveError::None);
            // Only track 2 has PRE among its flags; the DCP beside it must not hide it.
            EXPECT_EQ(preEmphasis, track == 2) << track;
        }
        bool preEmphasis = false;
        // The sheet has three tracks, so 4 is the first number out of range.
        EXPECT_EQ(rig.drive->trackPreEmphasis(4, preEmphasis), DriveError::OutOfRange);
    }
}

// Bytes that only look like UTF-8 (overlong, a surrogate, past U+10FFFF, cut short) make
// the sheet Latin-1; valid UTF-8 is kept as it is, a byte order mark inside a text too.
TEST(CueSheetText, OnlyStrictUtf8IsKeptAndEverythingElseIsReadAsLatin1) {
    // In the Latin-1 cases each byte from 0x80 up becomes two bytes of its own: e0 80 af gives c3
    // a0, c2 80 and c2 af. The space before "Band" also keeps the B and a out of the hex escape.
    const struct {
        std::string_view bytes;
        std::string_view utf8;
    } cases[] = {
        {"Caf\xc3\xa9", "Caf\xc3\xa9"},
        {"\xef\xbb\xbf Band", "\xef\xbb\xbf Band"},
        {"\xf0\x9f\x8e\xb5", "\xf0\x9f\x8e\xb5"},
        {"\xe0\x80\xaf", "\xc3\xa0\xc2\x80\xc2\xaf"},
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},
        {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},
        {"Caf\xe9", "Caf\xc3\xa9"},
        {"\xc3", "\xc3\x83"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SheetTextToUtf8(c.bytes), c.utf8) << c.bytes;
}

TEST_F(CueSheets, ACdTextFileNamedByTheSheetGivesTheTextsTheSheetLeavesOut) {
    writeBin("album.bin", 0, 200);
    // The two sources are merged text by text, and the sheet wins where it has one: it supplies
    // the disc's title and "Zwei", the file supplies "Filed Band", "One" and "Solo". Track 1's
    // performer is in neither and stays empty.
    const std::vector<uint8_t> packs =
        CdTextPacks({{0x09, {"From the file", "One", "Two"}, {"Filed Band", "", "Solo"}}}, 1, 2);
    QFile cdt(path("album.cdt"));
    ASSERT_TRUE(cdt.open(QIODevice::WriteOnly));
    cdt.write(reinterpret_cast<const char*>(packs.data()), static_cast<qint64>(packs.size()));
    // Closed before the sheet is opened, so that the packs are on the disk by then.
    cdt.close();
    SheetRig rig(writeSheet("album.cue", "CDTEXTFILE \"album.cdt\"\nTITLE \"From the sheet\"\n"
                                         "FILE \"album.bin\" BINARY\n"
                                         "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                         "  TRACK 02 AUDIO\n    TITLE \"Zwei\"\n"
                                         "    INDEX 01 00:01:00\n"));
    ASSERT_EQ(rig.error, DriveError::None) << rig.drive->errorText(rig.error);
    DiscText text;
    ASSERT_EQ(rig.drive->discText(text), DriveError::None);
    EXPECT_EQ(text, (DiscText{"From the sheet", "Filed Band", {{"One", ""}, {"Zwei", "Solo"}}}));
}

// The whole way: the sheet's CD-Text becomes the new record through the device object and
// the catalogue, on the real store.
TEST_F(CueSheets, ADiscMetForTheFirstTimeTakesItsTitlesFromTheSheet) {
    writeBin("album.bin", 0, 300);
    const QByteArray body = "FILE \"album.bin\" BINARY\n"
                            "  TRACK 01 AUDIO\n    TITLE \"Intro\"\n    INDEX 01 00:00:00\n"
                            "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n"
                            "  TRACK 03 AUDIO\n    TITLE \"Coda\"\n    INDEX 01 00:02:00\n";
    struct Case {
        const char* name;
        QByteArray sheet;
        // Tracks have keys counted from 0 but default names counted from 1, so a missing title
        // under key "1" becomes "Track 2".
        std::vector<std::string> titles; // title, artist, "0", "1", "2"
        std::optional<std::string> written;
    };
    const std::vector<Case> cases = {
        {"with CD-Text",
         "TITLE \"Night Songs\"\nPERFORMER \"The Band\"\n" + body,
         {"Night Songs", "The Band", "Intro", "Track 2", "Coda"},
         "1"},
        {"without",
         "FILE \"album.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
         "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n  TRACK 03 AUDIO\n    INDEX 01 00:02:00\n",
         {"Unknown", "Unknown", "Track 1", "Track 2", "Track 3"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sheet = writeSheet(QString(c.name) + ".cue", c.sheet);
        // Each case has its own database: both sheets have the same track starts and length, and
        // the disc must be new to the store each time.
        auto store = SqliteStore::open(path(QString(c.name) + ".db").toStdString());
        ASSERT_TRUE(store);
        SheetRig rig(sheet);
        // The rig has already opened the drive; it is closed so that CDControl can open it itself,
        // which the check of DeviceOpen confirms.
        rig.drive->close();
        VirtualTime time;
        TPlayerState state;
        ScriptedPrompter prompter;
        CDControl device(*rig.drive, state, time, prompter, nullptr);
        DiscCatalogue catalogue(*store, device, state);
        // The catalogue must be in place as loader before LoadDiscRecord() is called, since the
        // record is expected to come from it.
        device.setDiscRecordLoader(&catalogue);
        ASSERT_TRUE(device.DeviceOpen);
        state.DoorClosed = 1;
        device.GetDeviceInfo();
        device.LoadDiscRecord();

        auto record = store->openKey(DiscRecord::KeyPath(device.GetInfo(0)));
        ASSERT_TRUE(record);
        const std::vector<std::string_view> names = {DiscRecord::kTitle, DiscRecord::kArtist, "0",
                                                     "1", "2"};
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(ReadText(*record, names[i]), c.titles[i]) << names[i];
        // Set to "1" when the texts came from CD-Text and absent when the record holds only
        // default names.
        EXPECT_EQ(ReadText(*record, DiscRecord::kWritten), c.written);
        EXPECT_EQ(ReadText(*record, DiscRecord::kPlaylist), "0 1 2");
    }
}
