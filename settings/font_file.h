#pragma once

#include "settings/log_font.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QString>

#include <optional>

// The display font file, "fontdata.dat" in the data directory: the 60-byte font record, then
// the text colour as red, green, blue and a zero byte; 64 bytes, numbers least significant
// byte first, no header. GUI thread only (the file is small; a read looks at 64 bytes).
namespace FontFile {

inline constexpr char kFileName[] = "fontdata.dat";
inline constexpr qsizetype kRecordSize = 60;
inline constexpr qsizetype kFileSize = 64;

struct Contents {
    LogFont font;
    QRgb colour = 0; // opaque; the file keeps red, green and blue
    bool operator==(const Contents&) const = default;
};

// A file's bytes: the font from the first 60, the colour from the last four (a longer file
// is read so too). None when there are fewer than 64 bytes or the face name has no zero
// within its 32 bytes: such a file counts as missing.
std::optional<Contents> Parse(QByteArrayView bytes);
// The 64 bytes of `contents`; the face name is cut to 31 bytes and ends in zeros.
QByteArray Encode(const Contents& contents);

// The contents of the file at `path`; none when it is missing, not a plain file, unreadable
// or not a record.
std::optional<Contents> Read(const QString& path);
// Replaces the file at `path` whole (a crash leaves the old file or the new one), readable
// by the user alone; false when it could not be written.
bool Write(const QString& path, const Contents& contents);

} // namespace FontFile
