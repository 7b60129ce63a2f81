#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

// The titles file: pairs of lines, a disc identity and that disc's title, each line ended by
// CR LF. The store's records are the master copy; this file is an index of them for choosing
// a disc by title. A file with an odd number of lines ends in an identity whose title line
// is missing: it reads as an empty title. Failures to read or write are silent. GUI thread.
class TitlesFile {
public:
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

    // An empty path gives a file that reads as empty and is never written.
    explicit TitlesFile(QString path);
    const QString& path() const { return path_; }

    // Appends the pair unless some line of the file, identity or title, is the identity.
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
    QString path_;
};
