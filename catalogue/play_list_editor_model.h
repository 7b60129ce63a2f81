#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class StoreKey;

// The play list editor's working copy of one disc's record: the disc title, the artist, one
// title per track and the play list. Nothing reaches the store until Write.
//
// A play list entry is the track it was added from, not a copy of that track's title: two
// tracks may share a title ("Unknown" after an import), and each entry still stores the track
// the user chose. Renaming a track renames its entries with it.
//
// Texts are UTF-8 and kept to kTextLimit characters, what the record's readers take. Plain
// logic, no thread of its own.
class PlayListEditorModel {
public:
    static constexpr std::size_t kTextLimit = 98;
    // The length of the play order the loader builds from a record.
    static constexpr std::size_t kEntryLimit = 100;

    // A disc the editor has not written yet: title and artist "Unknown", the default track
    // titles, and every track once in disc order.
    static PlayListEditorModel NewDisc(int32_t trackCount);
    // The record's contents when the editor or an import has written it ("Written" not 0),
    // otherwise NewDisc. Values that cannot be read count as empty; play list entries that
    // name no track of the disc are left out, as loading leaves them out, and no more than
    // "Count" entries and kEntryLimit are taken.
    static PlayListEditorModel Read(StoreKey& key, int32_t trackCount);

    // Stores the title, the artist, "Written", every track title, the play list with its
    // "Count", and "UsePlayList" (not for a disc without tracks), all through `key`, so they
    // commit together when the key closes. False when a write failed.
    bool Write(StoreKey& key) const;

    const std::string& title() const { return title_; }
    const std::string& artist() const { return artist_; }
    void setTitle(std::string title);
    void setArtist(std::string artist);

    int32_t trackCount() const { return static_cast<int32_t>(tracks_.size()); }
    const std::string& trackTitle(int32_t track) const;
    // Gives the zero-based track a new title; its play list entries show it too.
    void renameTrack(int32_t track, std::string title);

    // Play list entries: the zero-based tracks, in playing order.
    const std::vector<int32_t>& entries() const { return entries_; }
    const std::string& entryTitle(std::size_t entry) const { return tracks_[entries_[entry]]; }
    bool full() const { return entries_.size() >= kEntryLimit; }
    // Appends the track; false, and nothing added, when the list is full or there is no such
    // track.
    bool add(int32_t track);
    // Appends every track in disc order, as many as fit; false when the list filled first.
    bool addAll();
    void remove(std::size_t entry);
    void removeAll() { entries_.clear(); }

    // The stored "Playlist": the entries' indices separated by single spaces; empty for an
    // empty list.
    std::string playListText() const;
    // Whether the list begins with every track once in disc order ("UsePlayList" = "0").
    bool beginsInDiscOrder() const;

private:
    explicit PlayListEditorModel(int32_t trackCount);

    std::string title_;
    std::string artist_;
    std::vector<std::string> tracks_;
    std::vector<int32_t> entries_;
};

// A record value as the editor reads it: its text, or empty when it is missing.
std::string ReadValue(StoreKey& key, std::string_view name);
