#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Checks of a disc image's files made before libcdio reads them: libcdio's parsers are not
// safe against hostile files (some end the process, some never return), so what they are
// given has been looked at first. No libcdio here; every check answers from the bytes and
// from stat(), never by opening a data file, so a FIFO or a device cannot block it.
//
// A failed check gives the reason as a clause that follows "cannot be read: ", in words, with
// the file it is about named.

enum class ImageKind {
    Cue,     // a .cue sheet; libcdio plays the .bin named like it, whatever its FILE says
    Bin,     // a .bin, played through the .cue named like it
    Toc,     // a cdrdao .toc; its FILE lines name the data files
    Nrg,     // a Nero image, one file with its chunk table at the end
    Unknown, // any other name
};

ImageKind ImageKindOf(const std::string& path);

// The .bin that libcdio pairs with a .cue and the other way round: the name with its last
// three letters swapped ("cue" ↔ "bin", "CUE" ↔ "BIN"). Empty where libcdio finds none.
std::string PairedImageFile(const std::string& path, ImageKind kind);

// A .toc sheet's data files, and the sheet with each of them written as an absolute path
// (relative names are taken from `directory`), so that libcdio can read it from anywhere.
struct TocSheet {
    std::vector<std::string> dataFiles; // absolute, in the order of the sheet
    std::string text;                   // the sheet to hand to libcdio
};
// Empty on success; otherwise why the sheet cannot be used.
std::string ReadTocSheet(std::string_view sheet, const std::string& directory, TocSheet& out);

// Reads `size` bytes at `offset` of the image; false when they cannot be read.
using ImageBytes = std::function<bool(uint64_t offset, char* out, std::size_t size)>;

// A Nero image's footer and chunk table: the footer points inside the file, and every chunk
// up to the end marker lies within the file. Empty when the layout holds.
std::string CheckNrgLayout(uint64_t fileSize, const ImageBytes& read);

// Empty when `path` is a regular file (checked without opening it); otherwise why not, naming
// the file as `name`.
std::string CheckDataFile(const std::string& path, const std::string& name);
