/*
 * Converts between a font with its colour and the 64 bytes that are stored for them. Parse and
 * Read both check the lengths and then leave the decoding to FromParts, which relies on getting a
 * full record and four colour bytes. Encode writes the fields in the order in which FromParts
 * expects them, so the two must change together.
 */
#include "settings/font_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace {

// Five numbers of four bytes and eight single bytes come before the name: 5 × 4 + 8 = 28. With the
// 32 bytes of the name that makes the record's 60.
constexpr qsizetype kFaceOffset = 28;
constexpr qsizetype kFaceBytes = 32;

// Starts at the highest byte: E0 FF FF FF becomes 0xFFFFFFE0, which is -32. The caller makes sure
// that four bytes are there.
int32_t Int32At(QByteArrayView bytes, qsizetype at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes[at + i]);
    return int32_t(value);
}

void AppendInt32(QByteArray& out, int32_t value) {
    const auto bits = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        out.append(char((bits >> (8 * i)) & 0xff));
}

// The record from its 60 bytes and the colour from the four that end the file.
std::optional<FontFile::Contents> FromParts(QByteArrayView record, QByteArrayView colour) {
    const QByteArrayView face = record.sliced(kFaceOffset, kFaceBytes);
    const qsizetype end = face.indexOf('\0');
    if (end < 0)
        return std::nullopt;

    FontFile::Contents contents;
    LogFont& f = contents.font;
    f.lfHeight = Int32At(record, 0);
    f.lfWidth = Int32At(record, 4);
    f.lfEscapement = Int32At(record, 8);
    f.lfOrientation = Int32At(record, 12);
    f.lfWeight = Int32At(record, 16);
    // In the order of bytes 20 to 27 of the record, the same in which Encode appends them.
    uint8_t* const bytes[] = {&f.lfItalic,  &f.lfUnderline,     &f.lfStrikeOut,
                              &f.lfCharSet, &f.lfOutPrecision,  &f.lfClipPrecision,
                              &f.lfQuality, &f.lfPitchAndFamily};
    for (int i = 0; i < 8; ++i)
        *bytes[i] = uint8_t(record[20 + i]);
    f.lfFaceName.assign(face.data(), std::size_t(end));
    // The fourth colour byte is not looked at. The bytes 255, 128, 0 give the opaque colour
    // 0xFFFF8000.
    contents.colour = qRgb(uint8_t(colour[0]), uint8_t(colour[1]), uint8_t(colour[2]));
    return contents;
}

} // namespace

namespace FontFile {

std::optional<Contents> Parse(QByteArrayView bytes) {
    if (bytes.size() < kFileSize)
        return std::nullopt;
    return FromParts(bytes.first(kRecordSize), bytes.last(4));
}

QByteArray Encode(const Contents& contents) {
    const LogFont& f = contents.font;
    QByteArray out;
    out.reserve(kFileSize);
    for (const int32_t value : {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight})
        AppendInt32(out, value);
    for (const uint8_t value :
         {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
          f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily})
        out.append(char(value));
    // Up to a zero and at most 31 bytes: the name always ends within its 32.
    QByteArray face(f.lfFaceName.c_str());
    face.truncate(qsizetype(LogFontValue::kFaceNameLimit));
    // An 11-byte name is followed by 21 zeros; one cut to 31 bytes still gets the single zero
    // without which FromParts would refuse the record.
    face.resize(kFaceBytes, '\0');
    out.append(face);
    for (const int value :
         {qRed(contents.colour), qGreen(contents.colour), qBlue(contents.colour), 0})
        out.append(char(value));
    return out;
}

std::optional<Contents> Read(const QString& path) {
    // Not a pipe or a device: a read of one could wait for ever.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    if (size < kFileSize)
        return std::nullopt;
    const QByteArray record = file.read(kRecordSize);
    // A file that shrinks after its size was taken gives a short read here or below, and counts as
    // having no contents.
    if (record.size() != kRecordSize || !file.seek(size - 4))
        return std::nullopt;
    const QByteArray colour = file.read(4);
    if (colour.size() != 4)
        return std::nullopt;
    return FromParts(record, colour);
}

// The bytes go into QSaveFile's temporary file, which only commit puts in the place of the old
// one; a return before that leaves the old file as it was.
bool Write(const QString& path, const Contents& contents) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = Encode(contents);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace FontFile
