#pragma once

#include <string>
#include <vector>

// What a disc says of itself in its CD-Text: the disc's title and performer and each
// track's. Texts are UTF-8; an empty text is one the disc does not give.
struct TrackText {
    std::string title;
    std::string performer;

    bool operator==(const TrackText&) const = default;
};

struct DiscText {
    std::string title;
    std::string performer;
    std::vector<TrackText> tracks; // in disc order, track 1 first; may be shorter than the disc

    bool empty() const {
        if (!title.empty() || !performer.empty())
            return false;
        for (const TrackText& track : tracks)
            if (!track.title.empty() || !track.performer.empty())
                return false;
        return true;
    }
    // The text of track `track` (counted from 1); empty texts for a track it does not name.
    TrackText track(int track) const {
        return track >= 1 && track <= static_cast<int>(tracks.size()) ? tracks[track - 1]
                                                                      : TrackText{};
    }

    bool operator==(const DiscText&) const = default;
};
