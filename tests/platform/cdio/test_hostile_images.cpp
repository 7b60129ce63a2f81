#include "cd/cd_control.h"
#include "core/player_state.h"
#include "disc_images.h"
#include "platform/cdio/cdio_drive.h"
#include "platform/cdio/digital_disc_playback.h"
#include "platform/cdio/image_disc.h"
#include "support/recording_sink.h"
#include "support/scripted_prompter.h"
#include "support/virtual_time.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

// Images made to break the image reader: each must open to a message that names the file,
// in the program's words, and leave the process running.

namespace {

QByteArray Be32(quint32 value) {
    value = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&value), 4);
}

QByteArray Be64(quint64 value) {
    value = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&value), 8);
}

QByteArray Chunk(const char* id, const QByteArray& payload) {
    return QByteArray(id, 4) + Be32(static_cast<quint32>(payload.size())) + payload;
}

// Audio, then the chunks, then a version 2 footer pointing at `table` (the chunks' start
// unless given).
QByteArray Nrg(const QByteArray& audio, const QByteArray& chunks, qint64 table = -1) {
    return audio + chunks + "NER5" + Be64(static_cast<quint64>(table < 0 ? audio.size() : table));
}

struct Opened {
    DriveError error = DriveError::None;
    std::string text;
};

Opened OpenImage(const QString& path) {
    RecordingSink sink;
    sink.open();
    CdioDrive drive(std::make_unique<ImageDisc>(path.toStdString()),
                    std::make_unique<DigitalDiscPlayback>(sink));
    uint32_t id = 0;
    Opened opened;
    opened.error = drive.open(id);
    opened.text = drive.errorText(opened.error);
    return opened;
}

int OpenFileDescriptors() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

class HostileImages : public testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QString fifo(const QString& name) {
        const QString path = dir.filePath(name);
        EXPECT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
        return path;
    }

    QTemporaryDir dir;
};

const QByteArray kAudio(10 * kBytesPerSector, '\0');

} // namespace

TEST_F(HostileImages, EveryCraftedImageOpensToAMessageNamingIt) {
    struct Case {
        const char* what;
        QString name;
        QByteArray bytes;
    };
    const QByteArray end = Chunk("END!", {});
    const std::vector<Case> cases = {
        {"four bytes", "short.nrg", "NER5"},
        {"a DAOX chunk of 2 GiB", "daox.nrg",
         Nrg(QByteArray(705600, '\0'),
             "DAOX" + Be32(0x7fffffff) + QByteArray(64, '\0') + "END!" + QByteArray(4, '\0'))},
        {"a chunk larger than the file", "big.nrg",
         Nrg(kAudio, Chunk("CUEX", {}) + "CUEX" + Be32(65536) + end)},
        {"a footer that points at itself", "self.nrg", Nrg(kAudio, end, kAudio.size() + 8)},
        {"a footer that points beyond the end", "beyond.nrg", Nrg(kAudio, end, 1 << 30)},
        {"no end marker", "open.nrg", Nrg(kAudio, Chunk("SINF", Be32(1)))},
        {"many SINF chunks", "sinf.nrg", Nrg(kAudio, Chunk("SINF", Be32(5)).repeated(3000) + end)},
        {"a bad ETN2", "etn2.nrg",
         Nrg(kAudio,
             Chunk("ETN2", Be64(0xffffffff0) + Be64(0xffffffffff) + QByteArray(12, '\xff')) + end)},
        {"media type and CD-Text of nonsense (libcdio aborts on it)", "mtyp.nrg",
         Nrg(kAudio,
             Chunk("MTYP", QByteArray(4, '\xff')) + Chunk("CDTX", QByteArray(30, '\xff')) + end)},
        {"a version 1 footer pointing into the audio", "old.nrg", kAudio + end + "NERO" + Be32(0)},
        {"a bare .bin without its sheet", "bare.bin", kAudio},
        {"a name no image has", "disc.iso", kAudio},
        {"a .cue sheet of nonsense", "junk.cue", QByteArray(4000, '\xff')},
    };
    // The bare sheet's .bin exists, so that libcdio reads the sheet.
    write("junk.bin", kAudio);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Opened opened = OpenImage(write(c.name, c.bytes));
        EXPECT_EQ(opened.error, DriveError::Failed);
        EXPECT_NE(opened.text.find("\"" + c.name.toStdString() + "\" cannot be read: "),
                  std::string::npos)
            << opened.text;
    }
    // Still running, and still reading images.
    const QString good = WriteCueImage(QDir(dir.path()), "good", {{100}});
    EXPECT_EQ(OpenImage(good).error, DriveError::None);
}

TEST_F(HostileImages, OnlyRegularFilesAreReadAsImageData) {
    // A FIFO would block the first open() for ever; a directory is no data either.
    const QString cue = WriteCueImage(QDir(dir.path()), "piped", {{100}});
    QFile::remove(dir.filePath("piped.bin"));
    fifo("piped.bin");
    QDir(dir.path()).mkdir("folder.raw");
    fifo("track.raw");
    const std::vector<std::pair<QString, const char*>> cases = {
        {cue, "\"piped.bin\" is not a regular file"},
        {write("fifo.toc", "CD_DA\nTRACK AUDIO\nFILE \"track.raw\" 0 00:02:00\n"),
         "\"track.raw\" is not a regular file"},
        {write("dir.toc", "CD_DA\nTRACK AUDIO\nFILE \"folder.raw\" 0 00:02:00\n"),
         "\"folder.raw\" is not a regular file"},
        {write("missing.toc", "CD_DA\nTRACK AUDIO\nFILE \"gone.raw\" 0 00:02:00\n"),
         "\"gone.raw\" does not exist"},
        {fifo("sheet.cue"), "\"sheet.cue\" cannot be read: it is not a regular file"},
    };
    for (const auto& [path, words] : cases) {
        SCOPED_TRACE(path.toStdString());
        const Opened opened = OpenImage(path);
        EXPECT_EQ(opened.error, DriveError::Failed);
        EXPECT_NE(opened.text.find(words), std::string::npos) << opened.text;
    }
}

TEST_F(HostileImages, AFailingImageHoldsNoFileOpen) {
    // libcdio keeps a .toc's data file open when the sheet fails after naming it: here the
    // track is longer than its file, and an ISRC line comes after.
    WriteTocImage(QDir(dir.path()), "data", 100, 100);
    const QString bad = write("bad.toc", "CD_DA\nTRACK AUDIO\nFILE \"data.raw\" 0 00:02:00\n"
                                         "ISRC \"x\"\n");
    ImageDisc retried(bad.toStdString());
    const int before = OpenFileDescriptors();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(OpenImage(bad).error, DriveError::Failed);
        EXPECT_EQ(retried.open(), DriveError::Failed);
    }
    EXPECT_EQ(OpenFileDescriptors(), before);
}

TEST_F(HostileImages, ATocIsReadWithoutChangingTheWorkingDirectory) {
    // The sheet names its file relative to its own folder, which is not the current one.
    const QString toc = WriteTocImage(QDir(dir.path()), "here", 100, 100);
    QTemporaryDir elsewhere;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.path().toStdString());
    struct stat cwd {};
    ASSERT_EQ(::stat(".", &cwd), 0);
    // A directory that has gone cannot be returned to: a change would show.
    ASSERT_EQ(::rmdir(elsewhere.path().toLocal8Bit().constData()), 0);

    const Opened opened = OpenImage(toc);
    struct stat after {};
    const bool same = ::stat(".", &after) == 0 && after.st_ino == cwd.st_ino;
    std::filesystem::current_path(before);
    EXPECT_EQ(opened.error, DriveError::None) << opened.text;
    EXPECT_TRUE(same) << "the working directory changed";
}

TEST(HostileImagePlayer, ADamagedImageIsToldOnceAndThePlayerGoesOn) {
    QTemporaryDir dir;
    QFile nrg(dir.filePath("t.nrg"));
    ASSERT_TRUE(nrg.open(QIODevice::WriteOnly));
    nrg.write("NER5");
    nrg.close();
    RecordingSink sink;
    sink.open();
    CdioDrive drive(std::make_unique<ImageDisc>(nrg.fileName().toStdString()),
                    std::make_unique<DigitalDiscPlayback>(sink));
    VirtualTime time;
    TPlayerState state;
    ScriptedPrompter prompter;
    CDControl cd(drive, state, time, prompter, nullptr);
    EXPECT_FALSE(cd.DeviceOpen);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].caption, "OpenCD()");
    EXPECT_EQ(prompter.messages()[0].text,
              "The disc image \"t.nrg\" cannot be read: it is too short to be a Nero image.");
    cd.Play();
    EXPECT_FALSE(cd.DeviceOpen);
}
