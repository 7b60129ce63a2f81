/*
 * Checks the 64-byte font record on two levels: its byte layout, through Parse, Encode, Read and
 * Write, and the translation between a LogFont and a QFont. The expected record is spelled out
 * twice, once as raw bytes and once as fields, and the two builders have to change together
 * because the tests compare one with the other. Odd input is made by altering one part of the good
 * record. The mapping tests need the DejaVu Sans and DejaVu Serif faces installed, since they
 * check the family Qt really resolves.
 */
#include "settings/font_file.h"
#include "settings/log_font.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <limits>

namespace {

// 64 bytes in the file's layout: a 16-pixel bold, italic, struck-out "DejaVu Serif" in red,
// with every other field set to something of its own so a misplaced byte shows.
QByteArray SerifRecord() {
    QByteArray bytes;
    // Five numbers, least significant byte first whatever the host's own order. The cast to
    // unsigned keeps the sign out of the shift: -16 is 0xfffffff0 and goes out as f0 ff ff ff.
    for (const int32_t value : {-16, 7, 900, 450, 700})
        for (int i = 0; i < 4; ++i)
            bytes.append(char((uint32_t(value) >> (8 * i)) & 0xff));
    // Offsets 20 to 27, one byte per field in the order SerifLogFont sets them. The explicit
    // length is needed because the second byte is zero and would end a plain C string.
    bytes.append("\x01\x00\x01\x02\x03\x04\x05\x22", 8);
    QByteArray face("DejaVu Serif");
    // Zeros pad the 12-character name to the full 32 bytes, so the colour lands at offset 60.
    face.resize(32, '\0');
    bytes.append(face);
    bytes.append("\xff\x00\x00\x00", 4);
    return bytes;
}

// Must agree with SerifRecord field by field; a value changed in one of them has to change in the
// other.
LogFont SerifLogFont() {
    LogFont f;
    f.lfHeight = -16;
    f.lfWidth = 7;
    f.lfEscapement = 900;
    f.lfOrientation = 450;
    f.lfWeight = 700;
    f.lfItalic = 1;
    f.lfUnderline = 0;
    f.lfStrikeOut = 1;
    f.lfCharSet = 2;
    f.lfOutPrecision = 3;
    f.lfClipPrecision = 4;
    f.lfQuality = 5;
    f.lfPitchAndFamily = 0x22;
    f.lfFaceName = "DejaVu Serif";
    return f;
}

TEST(FontFile, ReadsEveryFieldInPlaceAndWritesTheSameBytes) {
    const QByteArray bytes = SerifRecord();
    ASSERT_EQ(bytes.size(), FontFile::kFileSize);
    const auto contents = FontFile::Parse(bytes);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->font, SerifLogFont());
    EXPECT_EQ(contents->colour, qRgb(255, 0, 0));
    // Compares all 64 bytes, so the padding after the name and the colour's fourth byte have to
    // come back too.
    EXPECT_EQ(FontFile::Encode(*contents), bytes);
}

TEST(FontFile, WhatCountsAsMissingAndWhereTheColourComesFrom) {
    const QByteArray good = SerifRecord();
    // 60 + 9 + 4 = 73 bytes. A parser taking the colour from offset 60 would pick up the 0x55
    // filler instead of 10 20 30.
    QByteArray longer = good.first(60) + QByteArray(9, '\x55') + QByteArray("\x10\x20\x30\x00", 4);
    QByteArray unterminated = good;
    // Fills the face field to its last byte, so no zero ends the name before the colour begins.
    unterminated.replace(28, 32, QByteArray(32, 'A'));
    QByteArray fullName = good;
    fullName.replace(28, 32, QByteArray(31, 'B') + '\0');
    QByteArray highByte = good;
    // The colour's fourth byte is no part of red, green or blue, so the expected value is still
    // plain opaque red.
    highByte[63] = '\x7f';

    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<QRgb> colour; // none: counts as missing
    } cases[] = {
        {"empty", QByteArray(), std::nullopt},
        {"one byte short", good.first(63), std::nullopt},
        {"face without its zero", unterminated, std::nullopt},
        {"exactly 64", good, qRgb(255, 0, 0)},
        {"longer: colour from the last four", longer, qRgb(0x10, 0x20, 0x30)},
        {"a 31-character face", fullName, qRgb(255, 0, 0)},
        {"colour's top byte set", highByte, qRgb(255, 0, 0)},
    };
    for (const auto& c : cases) {
        const auto contents = FontFile::Parse(c.bytes);
        // Both sides must agree before going on: once contents is known to be there, c.colour is
        // too, and it can be dereferenced below.
        ASSERT_EQ(contents.has_value(), c.colour.has_value()) << c.name;
        if (!contents)
            continue;
        EXPECT_EQ(contents->colour, *c.colour) << c.name;
        EXPECT_EQ(contents->font.lfWeight, 700) << c.name;
    }
    EXPECT_EQ(FontFile::Parse(fullName)->font.lfFaceName, std::string(31, 'B'));
}

TEST(FontFile, AFaceTooLongForTheRecordIsCutAndStillEndsInAZero) {
    FontFile::Contents contents{SerifLogFont(), qRgb(1, 2, 3)};
    // 40 characters against room for 31 and a zero, so nine are dropped.
    contents.font.lfFaceName = std::string(40, 'C');
    const QByteArray bytes = FontFile::Encode(contents);
    ASSERT_EQ(bytes.size(), 64);
    EXPECT_EQ(bytes.sliced(28, 32), QByteArray(31, 'C') + '\0');
    // qRgb puts 0xff in the alpha byte; the file must hold zero there instead.
    EXPECT_EQ(bytes.last(4), QByteArray("\x01\x02\x03\x00", 4));
    EXPECT_EQ(FontFile::Parse(bytes)->font.lfFaceName, std::string(31, 'C'));
}

TEST(FontFile, WritesAPrivateFileWholeAndReadsItBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(FontFile::kFileName);
    EXPECT_FALSE(FontFile::Read(path)) << "missing";
    EXPECT_FALSE(FontFile::Read(dir.path())) << "a directory";

    const FontFile::Contents contents{SerifLogFont(), qRgb(255, 0, 0)};
    ASSERT_TRUE(FontFile::Write(path, contents));
    EXPECT_EQ(QFileInfo(path).size(), 64);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    // The low nine bits are the permissions: read and write for the owner, nothing for group and
    // others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(FontFile::Read(path), contents);

    // A longer file is read from its head and its tail.
    {
        // The block ends the QFile's life, which flushes and closes it before Read opens the same
        // path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SerifRecord().first(60) + QByteArray(1000, 0) +
                   QByteArray("\x00\x00\xff\x00", 4));
    }
    // The tail holds blue, while the bytes from offset 60 are zeros and would give black.
    EXPECT_EQ(FontFile::Read(path)->colour, qRgb(0, 0, 255));

    EXPECT_FALSE(FontFile::Write(dir.filePath("no such directory/fontdata.dat"), contents));
}

TEST(LogFontMapping, HeightsWeightsAndEffects) {
    const QFont plain(QStringLiteral("DejaVu Sans"));
    LogFont record = SerifLogFont();
    const QFont font = FontFromLogFont(record, plain);
    // QFontInfo tells which face was matched, where font.family() would only repeat the request.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(font.pixelSize(), 16);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_FALSE(font.underline());
    EXPECT_TRUE(font.strikeOut());

    // Positive: the cell, so the largest em whose ascent plus descent fits.
    record.lfHeight = 30;
    const QFont cell = FontFromLogFont(record, plain);
    EXPECT_LE(QFontMetrics(cell).height(), 30);
    // One pixel more must overflow the cell, which shows the chosen size is the largest that fits
    // and not just one that does.
    QFont larger = cell;
    larger.setPixelSize(cell.pixelSize() + 1);
    EXPECT_GT(QFontMetrics(larger).height(), 30);
    record.lfHeight = 0;
    EXPECT_EQ(FontFromLogFont(record, plain).pixelSize(), cell.pixelSize()) << "0: the default";

    // Zero and below draw as 400, values from 1 to 1000 as stored, and larger ones as 1000, the
    // top of Qt's weight range.
    const struct {
        int32_t stored;
        int drawn;
    } weights[] = {{0, 400}, {-5, 400}, {1, 1}, {550, 550}, {1000, 1000}, {5000, 1000}};
    for (const auto& w : weights) {
        record.lfWeight = w.stored;
        EXPECT_EQ(int(FontFromLogFont(record, plain).weight()), w.drawn) << w.stored;
    }

    // Outside input: the tallest and the most negative heights are drawn at the limit.
    for (const int32_t height : {std::numeric_limits<int32_t>::min(), int32_t(-100000)}) {
        record.lfHeight = height;
        EXPECT_EQ(FontFromLogFont(record, plain).pixelSize(), LogFontValue::kMaxPixelHeight);
    }
}

TEST(LogFontMapping, TheBuiltInAndMissingFacesDrawInThePlainFaceAtTheStoredSize) {
    const QFont plain(QStringLiteral("DejaVu Sans"));
    LogFont record = SerifLogFont();
    // Only the family falls back; the stored -16 and 700 must still show as 16 pixels and bold.
    for (const char* face : {"SYSTEM_FONT", "No Such Face Installed", ""}) {
        record.lfFaceName = face;
        const QFont font = FontFromLogFont(record, plain);
        EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans")) << face;
        EXPECT_EQ(font.pixelSize(), 16) << face;
        EXPECT_EQ(font.weight(), QFont::Bold) << face;
    }
    const LogFont builtIn = DefaultDisplayLogFont();
    EXPECT_EQ(builtIn.lfFaceName, "SYSTEM_FONT");
    EXPECT_EQ(builtIn.lfHeight, 30);
    EXPECT_EQ(builtIn.lfWeight, 400);
    EXPECT_EQ(builtIn.lfCharSet, 1);
}

TEST(LogFontMapping, WhatQtCanExpressComesBackUnchanged) {
    const QFont plain(QStringLiteral("DejaVu Sans"));
    LogFont record = SerifLogFont();
    record.lfUnderline = 1;
    // A weight that is neither regular nor bold shows that the number itself makes the round trip,
    // not just a bold flag.
    record.lfWeight = 300;
    const LogFont back = LogFontFromFont(FontFromLogFont(record, plain), 96);
    EXPECT_EQ(back.lfHeight, record.lfHeight);
    EXPECT_EQ(back.lfWeight, record.lfWeight);
    EXPECT_EQ(back.lfItalic, 1);
    EXPECT_EQ(back.lfUnderline, 1);
    EXPECT_EQ(back.lfStrikeOut, 1);
    EXPECT_EQ(back.lfFaceName, record.lfFaceName);

    // A chooser's point size, at the screen's resolution.
    QFont points(QStringLiteral("DejaVu Serif"));
    points.setPointSize(12);
    // A point is 1/72 inch, so 12 points make 12 * 96 / 72 = 16 pixels here and 20 at 120 dots per
    // inch. The minus sign marks an em height, not a cell height.
    EXPECT_EQ(LogFontFromFont(points, 96).lfHeight, -16);
    EXPECT_EQ(LogFontFromFont(points, 120).lfHeight, -20);
}

TEST(LogFontMapping, OnlyFaceNamesARecordCanKeep) {
    EXPECT_TRUE(FaceNameFits(QStringLiteral("DejaVu Sans")));
    EXPECT_TRUE(FaceNameFits(QString(31, QLatin1Char('x'))));
    EXPECT_TRUE(FaceNameFits(QStringLiteral("Caf\u00e9 Sans")));
    // With its closing zero a 32-character name would need 33 bytes, one more than the field has.
    EXPECT_FALSE(FaceNameFits(QString(32, QLatin1Char('x'))));
    EXPECT_FALSE(FaceNameFits(QStringLiteral("Noto Sans \u4e2d\u6587")));
    EXPECT_FALSE(FaceNameFits(QString()));
    // A zero inside the name would end it early, and only "A" would be read back.
    EXPECT_FALSE(FaceNameFits(QStringLiteral("A") + QChar(0) + QStringLiteral("B")));
}

} // namespace
