#pragma once

#include "catalogue/title_import.h"
#include "catalogue/titles_file.h"
#include "cd/disc_record_loader.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CDControl;
class KeyValueStore;
class PrivateProfile;
struct TPlayerState;

// The disc catalogue: each disc's record in the store, the titles file in the user's data
// directory (TPlayerState::ProgramDir) and the one-time import of titles from other players'
// files. The panel's title operations live here as logic that returns the texts to show; the
// panel puts them on the screen. Store and file failures are silent: a value that cannot be
// read counts as empty; the one exception is a titles file that is a symbolic link, which is
// not followed: the titles are kept in memory for the run and the user is told once, through
// the report. GUI thread only.
//
// The constructor touches neither the store nor the device, so the catalogue may be handed
// to the device before the device has finished constructing; the device then loads records
// through LoadDiscRecord(device).
class DiscCatalogue final : public DiscRecordLoader {
public:
    // The kinds of SetDisplayText.
    enum DisplayTextKind : int {
        TrackTitleText = 0,
        NoAudioCdText = 10,
        CdInUseText = 11,
    };

    DiscCatalogue(KeyValueStore& store, CDControl& device, const TPlayerState& state);
    DiscCatalogue(const DiscCatalogue&) = delete;
    DiscCatalogue& operator=(const DiscCatalogue&) = delete;

    // Where the catalogue's news for the user goes, as a whole sentence or two.
    void setReport(std::function<void(const QString& text)> report) { report_ = std::move(report); }

    // Creates the record of the disc in `device` on first sight, with the default titles and
    // play list (the titles of the disc's CD-Text where it has them), and loads its play
    // order into the device. Nothing without an audio disc.
    void LoadDiscRecord(CDControl& device) override;

    // When the record at keyPath lacks the title of one of the disc's tracks, writes the
    // defaults of the values it lacks (track titles, title, artist, count, play list, and
    // "Checked" as 1); what it holds is kept.
    void RepairDiscRecord(const std::string& keyPath);

    // The panel's title-mode text for `kind`: the current track's title followed by one
    // space (after repairing an incomplete record), "No audio CD " or "CD in use "; none for
    // any other kind, whose text stays as it was. The panel then redraws its title area and
    // clears its title-dirty flag in every case.
    std::optional<std::string> SetDisplayText(int kind);

    // The title line of the disc in the drive: "title / artist", or "Unknown" when the
    // record has no title. Also lists the disc in the titles file.
    std::string ShowDiscTitle();

    // Lists the disc in the drive in the titles file, unless it is listed already.
    void AddToTitlesFile();
    // Rewrites the titles file from every disc record in the store.
    void RebuildTitlesFile();
    // The titles file, for its readers (the alarm dialog's disc and track lists).
    TitlesFile titlesFile() const;

    // The first-contact import for the disc in the drive: copies its titles from
    // "musicbox.ini" if that file knows the disc, else from "cdplayer.ini" if that one does.
    void ImportTitles();
    // Copies the disc's titles from the profile's section into its record, then lists the
    // disc in the titles file.
    void ImportFromProfile(const PrivateProfile& profile, const std::string& section,
                           ProfileLayout layout);

    // The record key of the disc in the drive.
    std::string CurrentDiscKey();

private:
    KeyValueStore& store_;
    CDControl& device_;
    const TPlayerState& state_;
    std::function<void(const QString&)> report_;
    std::shared_ptr<TitlesFile::Fallback> titlesFallback_;
};
