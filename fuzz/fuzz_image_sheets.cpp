#include "fuzz_check.h"
#include "platform/cdio/image_disc.h"
#include "platform/cdio/image_sheet.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Each run writes its image into one scratch folder: a .cue (with a sound .bin of its name
// beside it), a .toc (with a sound data file "data.raw" beside it) or a .nrg.
const fs::path& Scratch() {
    static const fs::path dir = [] {
        std::string name = (fs::temp_directory_path() / "fuzz-image-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(name.data()) != nullptr);
        const std::string audio(2352 * 8, '\0');
        for (const char* data : {"sheet.bin", "data.raw"})
            std::ofstream(fs::path(name) / data, std::ios::binary) << audio;
        return fs::path(name);
    }();
    return dir;
}

void CheckTocSheet(const std::string& text) {
    TocSheet sheet;
    if (!ReadTocSheet(text, "/a folder", sheet).empty())
        return;
    FUZZ_CHECK(!sheet.dataFiles.empty());
    for (const std::string& file : sheet.dataFiles) {
        FUZZ_CHECK(fs::path(file).is_absolute());
        FUZZ_CHECK(file.find_first_of("\"\t\r\n") == std::string::npos);
    }
    // The copy with absolute paths names the same files, wherever it is read from.
    TocSheet again;
    FUZZ_CHECK(ReadTocSheet(sheet.text, "/elsewhere", again).empty());
    FUZZ_CHECK(again.dataFiles == sheet.dataFiles);
}

void CheckNrg(const std::string& bytes) {
    CheckNrgLayout(bytes.size(), [&](uint64_t offset, char* out, std::size_t size) {
        FUZZ_CHECK(offset <= bytes.size() && size <= bytes.size() - offset);
        std::memcpy(out, bytes.data() + offset, size);
        return true;
    });
}

} // namespace

// Image sheets of any content, first through the checks made before libcdio sees a file, then
// through the whole open, which must end in a disc or in words naming the file; never in the
// end of this process. The first byte chooses the kind: 'c' a .cue, 't' a .toc, else a .nrg.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const char kind = static_cast<char>(data[0]);
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* name = kind == 'c' ? "sheet.cue" : kind == 't' ? "sheet.toc" : "sheet.nrg";
    if (kind == 't')
        CheckTocSheet(body);
    else if (kind != 'c')
        CheckNrg(body);

    const fs::path path = Scratch() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << body;
    ImageDisc image(path.string());
    if (image.open() != DriveError::None) {
        const std::string text = image.lastError();
        FUZZ_CHECK(text.rfind("The disc image \"" + std::string(name) + "\" cannot be read: ", 0) ==
                   0);
    }
    return 0;
}
