#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string>

class QIODevice;

// Reads text lines from a device in blocks. A line ends with LF; a CR before the LF (or
// before the end of the data) is stripped, as text mode does on the platform the format
// comes from. However long a line is, only its first characters are kept, and the next
// call starts on the following line, so an overlong line never shifts the lines after it.
class LineReader {
public:
    explicit LineReader(QIODevice& device);

    // The next line cut to at most `limit` characters (UTF-8); false at the end of the data.
    // `cut`, when given, tells whether the line was longer.
    bool next(std::string& line, std::size_t limit, bool* cut = nullptr);

    // Lines read so far, and whether the last of them ended with a line end.
    uint64_t lineCount() const { return lines_; }
    bool lastLineEnded() const { return lastEnded_; }

private:
    bool fill();

    QIODevice& device_;
    QByteArray block_;
    qsizetype pos_ = 0;
    qsizetype end_ = 0;
    bool atEnd_ = false;
    uint64_t lines_ = 0;
    bool lastEnded_ = true;
};
