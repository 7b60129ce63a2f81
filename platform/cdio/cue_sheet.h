#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A cue sheet as its lines say it, before any file it names is looked at. Positions are in
// blocks (1/75 s) from the start of the track's file. Texts are UTF-8: a sheet that is not
// valid UTF-8 is taken as ISO 8859-1, as sheets written on older systems are.
struct CueFile {
    enum class Type { Binary, Motorola, Wave, Other };
    std::string name; // as the sheet writes it
    Type type = Type::Binary;
    std::string typeWord; // the type as written, for messages
};

struct CueTrack {
    int number = 0;
    int file = 0;           // index into CueSheet::files
    bool audio = true;      // AUDIO; any other mode is a data track
    int sectorBytes = 2352; // bytes of one block in the file
    bool preEmphasis = false;
    std::optional<int> index0; // the pregap held in the file, where the sheet marks it
    int index1 = 0;            // where the track starts
    int pregap = 0;            // blocks of silence before the track that no file holds
    int postgap = 0;           // … and after it
    std::string title;
    std::string performer;
};

struct CueSheet {
    std::vector<CueFile> files;
    std::vector<CueTrack> tracks; // in sheet order, numbers ascending by one
    std::string title;
    std::string performer;
    std::string cdTextFile; // CDTEXTFILE, as written; empty without one
};

// Reads a sheet's text. Empty on success; otherwise why the sheet cannot be used, as a clause
// ("track 2 has no INDEX 01").
std::string ReadCueSheet(std::string_view text, CueSheet& sheet);

// `bytes` as UTF-8: unchanged when they are valid UTF-8, else read as ISO 8859-1.
std::string SheetTextToUtf8(std::string_view bytes);
