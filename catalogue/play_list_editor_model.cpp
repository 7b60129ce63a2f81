/*
 * Holds one disc's record in memory between reading it from the store and writing it back. Read or
 * NewDisc builds the model, the setters, add and remove change it, and Write passes the values to
 * a key. Texts from the store or a caller go through Limited and play list entries go through add,
 * so the limits and the track range are settled before Write runs. The constructor fixes the size
 * of tracks_, and that keeps the indices in entries_ valid.
 */
#include "catalogue/play_list_editor_model.h"

#include "catalogue/cut_to_characters.h"
#include "catalogue/disc_record.h"
#include "catalogue/store_port.h"
#include "cd/cd_control.h"

#include <algorithm>

namespace {

std::string Limited(std::string text) {
    CutToCharacters(text, PlayListEditorModel::kTextLimit);
    return text;
}

} // namespace

std::string ReadValue(StoreKey& key, std::string_view name) {
    return ReadText(key, name).value_or(std::string());
}

// A negative count becomes 0 before the cast; cast directly, -1 would ask for a vector of enormous
// size.
PlayListEditorModel::PlayListEditorModel(int32_t trackCount)
    : tracks_(static_cast<std::size_t>(std::max(trackCount, 0))) {}

PlayListEditorModel PlayListEditorModel::NewDisc(int32_t trackCount) {
    PlayListEditorModel model(trackCount);
    model.title_ = DiscRecord::kUnknown;
    model.artist_ = DiscRecord::kUnknown;
    for (int32_t track = 0; track < model.trackCount(); ++track) {
        model.tracks_[track] = DiscRecord::DefaultTrackTitle(track);
    }
    // The result is ignored because a list that fills early still makes a usable model.
    model.addAll();
    return model;
}

PlayListEditorModel PlayListEditorModel::Read(StoreKey& key, int32_t trackCount) {
    if (DiscRecord::DecimalNumber(ReadValue(key, DiscRecord::kWritten)) == 0) {
        return NewDisc(trackCount);
    }
    PlayListEditorModel model(trackCount);
    model.setTitle(ReadValue(key, DiscRecord::kTitle));
    model.setArtist(ReadValue(key, DiscRecord::kArtist));
    for (int32_t track = 0; track < model.trackCount(); ++track) {
        // A track's value is named by its zero-based number, "0" for the first track, and Write
        // uses the same names.
        model.tracks_[track] = Limited(ReadValue(key, std::to_string(track)));
    }
    const int32_t count = DiscRecord::DecimalNumber(ReadValue(key, DiscRecord::kCount));
    const std::vector<int32_t> stored =
        CDControl::ParsePlayList(ReadValue(key, DiscRecord::kPlaylist));
    // Entries that add refuses still use up the count: if the parsed list is 0, 42, 1 and the
    // count is 2 on a disc of 10 tracks, 0 and 42 are taken, 42 is refused and the model holds
    // just track 0.
    const auto taken = std::min(stored.size(), static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < taken && !model.full(); ++i) {
        model.add(stored[i]);
    }
    return model;
}

bool PlayListEditorModel::Write(StoreKey& key) const {
    bool written = WriteText(key, DiscRecord::kTitle, title_);
    // The &= operator does not short-circuit, so the later values are still written after one has
    // failed.
    written &= WriteText(key, DiscRecord::kArtist, artist_);
    written &= WriteText(key, DiscRecord::kWritten, "1");
    for (int32_t track = 0; track < trackCount(); ++track) {
        written &= WriteText(key, std::to_string(track), tracks_[track]);
    }
    written &= WriteText(key, DiscRecord::kPlaylist, playListText());
    written &= WriteText(key, DiscRecord::kCount, std::to_string(entries_.size()));
    if (trackCount() > 0) {
        written &= WriteText(key, DiscRecord::kUsePlayList, beginsInDiscOrder() ? "0" : "1");
    }
    return written;
}

void PlayListEditorModel::setTitle(std::string title) {
    title_ = Limited(std::move(title));
}

void PlayListEditorModel::setArtist(std::string artist) {
    artist_ = Limited(std::move(artist));
}

const std::string& PlayListEditorModel::trackTitle(int32_t track) const {
    return tracks_[track];
}

void PlayListEditorModel::renameTrack(int32_t track, std::string title) {
    if (track >= 0 && track < trackCount()) {
        tracks_[track] = Limited(std::move(title));
    }
}

bool PlayListEditorModel::add(int32_t track) {
    if (full() || track < 0 || track >= trackCount()) {
        return false;
    }
    entries_.push_back(track);
    return true;
}

bool PlayListEditorModel::addAll() {
    for (int32_t track = 0; track < trackCount(); ++track) {
        if (!add(track)) {
            return false;
        }
    }
    return true;
}

void PlayListEditorModel::remove(std::size_t entry) {
    if (entry < entries_.size()) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(entry));
    }
}

std::string PlayListEditorModel::playListText() const {
    std::string text;
    for (const int32_t track : entries_) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(track);
    }
    return text;
}

bool PlayListEditorModel::beginsInDiscOrder() const {
    // This test must come first, as it keeps entries_[track] in range below. With 3 tracks, the
    // list 0 1 2 0 answers true, and 0 2 1 answers false at its second entry.
    if (entries_.size() < tracks_.size()) {
        return false;
    }
    for (int32_t track = 0; track < trackCount(); ++track) {
        if (entries_[track] != track) {
            return false;
        }
    }
    return true;
}
