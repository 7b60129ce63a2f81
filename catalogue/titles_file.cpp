#include "catalogue/titles_file.h"

#include "catalogue/line_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    return QDir().mkpath(QFileInfo(path).absolutePath());
}

} // namespace

TitlesFile::TitlesFile(QString path) : path_(std::move(path)) {}

void TitlesFile::add(std::string_view identity, std::string_view title) {
    if (path_.isEmpty()) {
        return;
    }
    QFile file(path_);
    uint64_t lines = 0;
    bool lastLineEnded = true;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            return; // cannot tell whether the disc is listed
        }
        LineReader reader(file);
        std::string line;
        bool cut = false;
        while (reader.next(line, kTitleLimit, &cut)) {
            if (!cut && line == identity) {
                return;
            }
        }
        lines = reader.lineCount();
        lastLineEnded = reader.lastLineEnded();
        file.close();
    }

    std::string text;
    if (!lastLineEnded) {
        text += "\r\n";
    }
    // An identity left without its title line gets an empty one, so the new pair is a pair.
    if (lines % 2 == 1) {
        text += "\r\n";
    }
    AppendLine(text, identity);
    AppendLine(text, title);
    if (!MakeParentDirectory(path_) || !file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return;
    }
    file.write(text.data(), static_cast<qint64>(text.size()));
}

void TitlesFile::replace(const std::vector<Entry>& entries) {
    if (path_.isEmpty() || !MakeParentDirectory(path_)) {
        return;
    }
    std::string text;
    for (const Entry& entry : entries) {
        AppendLine(text, entry.identity);
        AppendLine(text, entry.title);
    }
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.commit();
}

TitlesFile::Listing TitlesFile::listTitles(std::string_view identity) const {
    QFile file(path_);
    if (path_.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return ListTitles(file, identity);
}

std::optional<std::string> TitlesFile::findByTitle(std::string_view title) const {
    QFile file(path_);
    if (path_.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return FindByTitle(file, title);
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
