/*
 * Cuts a device's bytes into lines through one reused block: next takes the bytes from pos_ to
 * end_ and calls fill when they run out. A line may span several blocks, so next gathers it piece
 * by piece, counting its full length but storing only what the limit can need.
 */
#include "catalogue/line_reader.h"

#include "catalogue/cut_to_characters.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr qsizetype kBlockSize = 64 * 1024;

} // namespace

LineReader::LineReader(QIODevice& device) : device_(device) {}

// Overwrites the block, so it may run only once pos_ has reached end_. A failed read counts as the
// end of the data, and atEnd_ makes that final.
bool LineReader::fill() {
    if (atEnd_) {
        return false;
    }
    if (block_.size() != kBlockSize) {
        block_.resize(kBlockSize);
    }
    const qint64 got = device_.read(block_.data(), kBlockSize);
    if (got <= 0) {
        atEnd_ = true;
        return false;
    }
    pos_ = 0;
    end_ = static_cast<qsizetype>(got);
    return true;
}

bool LineReader::next(std::string& line, std::size_t limit, bool* cut) {
    line.clear();
    // Enough bytes for `limit` characters of UTF-8 and a CR; the rest of a line is skipped.
    const std::size_t keep = limit > (std::numeric_limits<std::size_t>::max() - 1) / 4
                                 ? std::numeric_limits<std::size_t>::max()
                                 : limit * 4 + 1;
    std::size_t length = 0;
    bool any = false;
    bool ended = false;
    while (pos_ < end_ || fill()) {
        // Set even for an empty line, which is a line too; only a call that finds no bytes returns
        // false.
        any = true;
        const char* begin = block_.constData() + pos_;
        const auto available = static_cast<std::size_t>(end_ - pos_);
        const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', available));
        const std::size_t span = lf != nullptr ? static_cast<std::size_t>(lf - begin) : available;
        if (line.size() < keep) {
            line.append(begin, std::min(span, keep - line.size()));
        }
        length += span;
        pos_ += static_cast<qsizetype>(span);
        if (lf != nullptr) {
            ++pos_;
            ended = true;
            break;
        }
    }
    if (!any) {
        return false;
    }
    // If bytes were skipped, the last stored byte is not the end of the line, and a CR there is
    // content.
    if (length == line.size() && !line.empty() && line.back() == '\r') {
        line.pop_back();
        --length;
    }
    CutToCharacters(line, limit);
    if (cut != nullptr) {
        *cut = line.size() < length;
    }
    ++lines_;
    lastEnded_ = ended;
    return true;
}
