#include "catalogue/titles_file.h"

#include "catalogue/line_reader.h"
#include "core/private_files.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// One line of the file. A line end inside the text would split the pair, so CR and LF in it
// become spaces.
void AppendLine(std::string& out, std::string_view text) {
    for (const char c : text) {
        out += (c == '\r' || c == '\n') ? ' ' : c;
    }
    out += "\r\n";
}

bool MakeParentDirectory(const QString& path) {
    return MakePrivateDirectory(QFileInfo(path).absolutePath());
}

bool IsSymbolicLink(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Appends all of the text or, when a write fails (a full disk), restores the old length: half
// a pair would list the disc without its title.
void AppendWhole(int fd, off_t length, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            if (::ftruncate(fd, length) != 0) {
                // Nothing more to do: the reader takes a lone identity as not listed.
            }
            return;
        }
        done += static_cast<std::size_t>(wrote);
    }
}

// The reader over the fallback's text.
template <typename Read> auto ReadText(const std::string& text, Read read) {
    QByteArray bytes = QByteArray::fromStdString(text);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer);
}

// What to append so that the file ends with the pair, from what a reader of the file found.
std::string PairToAppend(QIODevice* file, std::string_view identity, std::string_view title) {
    uint64_t lines = 0;
    bool lastLineEnded = true;
    bool danglingIsOurs = false;
    if (file != nullptr) {
        LineReader reader(*file);
        std::string line;
        bool cut = false;
        while (reader.next(line, TitlesFile::kTitleLimit, &cut)) {
            const bool identityLine = reader.lineCount() % 2 == 1;
            if (!identityLine || cut || line != identity) {
                continue;
            }
            std::string titleLine;
            if (!reader.next(titleLine, TitlesFile::kTitleLimit)) {
                danglingIsOurs = true; // listed without its title: completed below
                break;
            }
            return {};
        }
        lines = reader.lineCount();
        lastLineEnded = reader.lastLineEnded();
    }
    std::string text;
    if (!lastLineEnded) {
        text += "\r\n";
    }
    if (danglingIsOurs) {
        AppendLine(text, title);
        return text;
    }
    // An identity left without its title line gets an empty one, so the new pair is a pair.
    if (lines % 2 == 1) {
        text += "\r\n";
    }
    AppendLine(text, identity);
    AppendLine(text, title);
    return text;
}

} // namespace

TitlesFile::TitlesFile(QString path, std::shared_ptr<Fallback> fallback)
    : path_(std::move(path)), fallback_(std::move(fallback)) {}

bool TitlesFile::useFallback() const {
    if (fallback_ && !fallback_->active) {
        fallback_->active = true;
        if (fallback_->report) {
            fallback_->report(path_);
        }
    }
    return fallback_ != nullptr;
}

std::unique_ptr<QIODevice> TitlesFile::openForReading() const {
    if (path_.isEmpty()) {
        return nullptr;
    }
    if (fallback_ && fallback_->active) {
        return nullptr;
    }
    const int fd = OpenPrivateFile(path_, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ELOOP) {
            useFallback();
        }
        return nullptr;
    }
    struct stat info {};
    auto file = std::make_unique<QFile>();
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        errno = EINVAL; // there, but not a file to use
        return nullptr;
    }
    return file;
}

void TitlesFile::add(std::string_view identity, std::string_view title) {
    if (path_.isEmpty()) {
        return;
    }
    std::string text;
    if (auto file = openForReading()) {
        text = PairToAppend(file.get(), identity, title);
    } else if (fallback_ && fallback_->active) {
        fallback_->text += ReadText(fallback_->text, [&](QIODevice& buffer) {
            return PairToAppend(&buffer, identity, title);
        });
        return;
    } else if (errno != ENOENT) {
        return; // cannot tell whether the disc is listed
    } else {
        text = PairToAppend(nullptr, identity, title);
    }
    if (!text.empty()) {
        appendToFile(text);
    }
}

void TitlesFile::appendToFile(const std::string& text) const {
    if (!MakeParentDirectory(path_)) {
        return;
    }
    const int fd = OpenPrivateFile(path_, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ELOOP && useFallback()) {
            fallback_->text += text;
        }
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        AppendWhole(fd, info.st_size, text);
    }
    ::close(fd);
}

void TitlesFile::replace(const std::vector<Entry>& entries) {
    if (path_.isEmpty()) {
        return;
    }
    std::string text;
    for (const Entry& entry : entries) {
        AppendLine(text, entry.identity);
        AppendLine(text, entry.title);
    }
    // QSaveFile would replace a link's target; the link is left alone instead.
    if ((fallback_ && fallback_->active) || IsSymbolicLink(path_)) {
        if (useFallback()) {
            fallback_->text = std::move(text);
        }
        return;
    }
    if (!MakeParentDirectory(path_)) {
        return;
    }
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        return;
    }
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.commit();
}

TitlesFile::Listing TitlesFile::listTitles(std::string_view identity) const {
    if (auto file = openForReading()) {
        return ListTitles(*file, identity);
    }
    if (fallback_ && fallback_->active) {
        return ReadText(fallback_->text,
                        [&](QIODevice& buffer) { return ListTitles(buffer, identity); });
    }
    return {};
}

std::optional<std::string> TitlesFile::findByTitle(std::string_view title) const {
    if (auto file = openForReading()) {
        return FindByTitle(*file, title);
    }
    if (fallback_ && fallback_->active) {
        return ReadText(fallback_->text,
                        [&](QIODevice& buffer) { return FindByTitle(buffer, title); });
    }
    return std::nullopt;
}

TitlesFile::Listing TitlesFile::ListTitles(QIODevice& device, std::string_view identity) {
    Listing listing;
    LineReader reader(device);
    std::string lineIdentity;
    std::string title;
    while (reader.next(lineIdentity, kListIdentityLimit)) {
        if (!reader.next(title, kTitleLimit)) {
            title.clear();
        }
        if (lineIdentity == identity) {
            listing.currentTitle = title;
        }
        listing.titles.push_back(title);
    }
    return listing;
}

std::optional<std::string> TitlesFile::FindByTitle(QIODevice& device, std::string_view title) {
    std::optional<std::string> found;
    LineReader reader(device);
    std::string lineIdentity;
    std::string lineTitle;
    while (reader.next(lineIdentity, kFindIdentityLimit)) {
        if (!reader.next(lineTitle, kTitleLimit)) {
            lineTitle.clear();
        }
        found = lineIdentity;
        if (lineTitle == title) {
            break;
        }
    }
    return found;
}
