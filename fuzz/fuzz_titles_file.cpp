#include "catalogue/titles_file.h"
#include "fuzz_check.h"

#include <QBuffer>

#include <cstdint>
#include <string>

// Titles files of any content: every pair is read, each title within its limit, and a listed
// title is found again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::size_t lines =
        static_cast<std::size_t>(bytes.count('\n')) + (size > 0 && bytes.back() != '\n');

    QBuffer listBuffer(&bytes);
    listBuffer.open(QIODevice::ReadOnly);
    const TitlesFile::Listing listing = TitlesFile::ListTitles(listBuffer, "1234567");
    FUZZ_CHECK(listing.titles.size() == (lines + 1) / 2);
    for (const std::string& title : listing.titles) {
        FUZZ_CHECK(CharacterCount(title) <= TitlesFile::kTitleLimit);
        FUZZ_CHECK(title.find('\n') == std::string::npos);
    }

    QBuffer findBuffer(&bytes);
    findBuffer.open(QIODevice::ReadOnly);
    const std::string wanted = listing.titles.empty() ? std::string() : listing.titles.back();
    const std::optional<std::string> found = TitlesFile::FindByTitle(findBuffer, wanted);
    FUZZ_CHECK(found.has_value() == !listing.titles.empty());
    if (found) {
        FUZZ_CHECK(CharacterCount(*found) <= TitlesFile::kFindIdentityLimit);
    }
    return 0;
}
