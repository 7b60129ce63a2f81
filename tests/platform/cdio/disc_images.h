#pragma once

#include "cd/disc_toc.h"
#include "cd/sector_source.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

// Small disc images written for a test, with known contents: sample i of audio block lba
// holds the low 16 bits of lba * 1176 + i; a data block is a repeating byte pattern.
struct ImageTrack {
    int blocks = 0;
    bool audio = true;
};

inline int16_t ImageSample(int64_t index) {
    return static_cast<int16_t>(static_cast<uint16_t>(index & 0xffff));
}

// The samples of blocks [first, end), as an audio image holds them.
inline std::vector<int16_t> ImageAudio(int first, int end) {
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(end - first) * kSamplesPerSector);
    for (int64_t i = int64_t{first} * kSamplesPerSector; i < int64_t{end} * kSamplesPerSector; ++i)
        samples.push_back(ImageSample(i));
    return samples;
}

// What the image's table of contents must read as.
inline DiscToc ImageToc(const std::vector<ImageTrack>& tracks) {
    DiscToc toc;
    int lba = 0;
    for (const ImageTrack& track : tracks) {
        toc.tracks.push_back(DiscTrack{lba, track.audio});
        lba += track.blocks;
    }
    toc.leadOutLba = lba;
    return toc;
}

// Writes `blocks` blocks from block `first` on, in the little-endian order of CD audio.
inline void WriteBlocks(QFile& bin, int first, int blocks, bool audio) {
    QByteArray bytes(blocks * kBytesPerSector, '\0');
    for (int i = 0; i < blocks * kSamplesPerSector; ++i) {
        const uint16_t sample =
            audio ? static_cast<uint16_t>(ImageSample(int64_t{first} * kSamplesPerSector + i))
                  : static_cast<uint16_t>(0x5a5a + i % 7);
        bytes[2 * i] = static_cast<char>(sample & 0xff);
        bytes[2 * i + 1] = static_cast<char>(sample >> 8);
    }
    bin.write(bytes);
}

inline QString Msf(int lba) {
    return QString::asprintf("%02d:%02d:%02d", lba / (60 * kFramesPerSecond),
                             lba / kFramesPerSecond % 60, lba % kFramesPerSecond);
}

// `name`.cue and `name`.bin in `dir`; returns the .cue's path.
inline QString WriteCueImage(const QDir& dir, const QString& name,
                             const std::vector<ImageTrack>& tracks) {
    QFile bin(dir.filePath(name + ".bin"));
    bin.open(QIODevice::WriteOnly);
    QString cue = QStringLiteral("FILE \"%1.bin\" BINARY\n").arg(name);
    int lba = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        cue += QString::asprintf("  TRACK %02d %s\n    INDEX 01 ", static_cast<int>(i + 1),
                                 tracks[i].audio ? "AUDIO" : "MODE1/2352") +
               Msf(lba) + "\n";
        WriteBlocks(bin, lba, tracks[i].blocks, tracks[i].audio);
        lba += tracks[i].blocks;
    }
    QFile sheet(dir.filePath(name + ".cue"));
    sheet.open(QIODevice::WriteOnly);
    sheet.write(cue.toUtf8());
    return sheet.fileName();
}

// A cdrdao sheet of one audio track of `blocks` blocks over a data file that holds
// `fileBlocks` (more, to show that nothing beyond the lead-out is read).
inline QString WriteTocImage(const QDir& dir, const QString& name, int blocks, int fileBlocks) {
    QFile bin(dir.filePath(name + ".raw"));
    bin.open(QIODevice::WriteOnly);
    WriteBlocks(bin, 0, fileBlocks, true);
    QFile sheet(dir.filePath(name + ".toc"));
    sheet.open(QIODevice::WriteOnly);
    sheet.write(QStringLiteral("CD_DA\nTRACK AUDIO\nFILE \"%1.raw\" 0 %2\n")
                    .arg(name, Msf(blocks))
                    .toUtf8());
    return sheet.fileName();
}
