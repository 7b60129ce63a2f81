#pragma once

#include <string>
#include <utility>
#include <vector>

// The values the crash writer puts into the record key of one id, and the test expects to
// find whole: a dozen texts and one binary value large enough to span pages.
inline std::vector<std::pair<std::string, std::string>> CrashRecordValues(int id) {
    const std::string tag = std::to_string(id);
    std::vector<std::pair<std::string, std::string>> values{
        {"title", "Disc " + tag}, {"artist", "Artist " + tag}, {"Count", "10"}};
    for (int track = 0; track < 10; ++track)
        values.emplace_back(std::to_string(track),
                            "Track " + std::to_string(track + 1) + " of " + tag);
    std::string blob(3000, '\0');
    for (std::size_t i = 0; i < blob.size(); ++i)
        blob[i] = char((i * 7 + std::size_t(id)) & 0xff);
    values.emplace_back("Blob", blob);
    return values;
}

inline std::string CrashRecordPath(int id) {
    return "Software\\Varnick\\Spindlo\\" + std::to_string(id);
}
