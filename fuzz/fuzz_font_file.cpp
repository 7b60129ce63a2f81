#include "fuzz_check.h"
#include "settings/font_file.h"

#include <cstdint>

// Font files of any content: a file is a record or counts as missing, and a record written
// back reads again as itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    const std::optional<FontFile::Contents> contents = FontFile::Parse(bytes);
    FUZZ_CHECK(contents.has_value() == (size >= 64 && bytes.sliced(28, 32).contains('\0')));
    if (!contents)
        return 0;
    FUZZ_CHECK(contents->font.lfFaceName.size() <= LogFontValue::kFaceNameLimit);
    FUZZ_CHECK(contents->font.lfFaceName.find('\0') == std::string::npos);
    const QByteArray written = FontFile::Encode(*contents);
    FUZZ_CHECK(written.size() == FontFile::kFileSize);
    FUZZ_CHECK(written.first(28) == bytes.first(28));
    FUZZ_CHECK(written.last(4).first(3) == bytes.last(4).first(3));
    FUZZ_CHECK(FontFile::Parse(written) == contents);
    return 0;
}
