#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

// The titles file: pairs of lines, a disc identity and that disc's title, each line ended by
// CR LF. The store's records are the master copy; this file is an index of them for choosing
// a disc by title. A file with an odd number of lines ends in an identity whose title line
// is missing: it reads as an empty title. The file is made 0600 and never reached through a
// symbolic link; failures to read or write are silent (the records keep everything, and the
// next add or rebuild makes up for them). GUI thread.
class TitlesFile {
public:
    // Where the titles live for the rest of the run once the path turns out to be a symbolic
    // link: it is not followed, and the file's readers and writers use this text instead.
    // Shared by every TitlesFile of one catalogue; `report` is called once, with the path.
    struct Fallback {
        std::function<void(const QString& path)> report;
        bool active = false;
        std::string text;
    };

    static constexpr std::string_view kFileName = "titles.zqd";
    // What the readers keep of a line, in characters.
    static constexpr std::size_t kTitleLimit = 98;
    static constexpr std::size_t kListIdentityLimit = 98;
    static constexpr std::size_t kFindIdentityLimit = 18;

    struct Entry {
        std::string identity;
        std::string title;
    };

    struct Listing {
        std::vector<std::string> titles;         // every pair's title, in file order
        std::optional<std::string> currentTitle; // the last pair with the given identity
    };

    // An empty path gives a file that reads as empty and is never written. Without a fallback
    // a symbolic link at the path reads as empty and is never written either.
    explicit TitlesFile(QString path, std::shared_ptr<Fallback> fallback = {});
    const QString& path() const { return path_; }

    // Appends the pair unless an identity line of the file (not a title line) is the identity
    // and has its title line. The append is the whole pair or nothing: a write that fails
    // leaves the file as it was. An identity at the end without its title line gets it.
    void add(std::string_view identity, std::string_view title);
    // Replaces the whole file with these pairs, atomically.
    void replace(const std::vector<Entry>& entries);

    Listing listTitles(std::string_view identity) const;
    // The identity of the first pair with exactly this title, else of the last pair; none
    // when the file holds no pair.
    std::optional<std::string> findByTitle(std::string_view title) const;

    // The readers on any device.
    static Listing ListTitles(QIODevice& device, std::string_view identity);
    static std::optional<std::string> FindByTitle(QIODevice& device, std::string_view title);

private:
    // The file opened for reading, or null when it is missing or unusable (switching to the
    // fallback when it is a symbolic link); errno is ENOENT when it is missing.
    std::unique_ptr<QIODevice> openForReading() const;
    bool useFallback() const;
    void appendToFile(const std::string& text) const;

    QString path_;
    std::shared_ptr<Fallback> fallback_;
};
