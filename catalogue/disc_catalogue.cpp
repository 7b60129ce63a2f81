/*
 * Keeps a stored record of titles, artist and play list for each disc, under a key made from the
 * disc's identity, and mirrors the disc titles in a separate titles file. LoadDiscRecord creates a
 * record on first contact and passes the resulting play order to the device; the display methods
 * read the record back, and the track display fills gaps first. ImportTitles brings in texts from
 * other players' ini files. Whatever may have changed a disc title ends in AddToTitlesFile, which
 * reads the title from the store again, so the record has to be written first.
 */
#include "catalogue/disc_catalogue.h"

#include "catalogue/ascii_case.h"
#include "catalogue/disc_record.h"
#include "catalogue/disc_text_import.h"
#include "catalogue/import_locations.h"
#include "catalogue/private_profile.h"
#include "catalogue/store_port.h"
#include "cd/cd_control.h"
#include "core/player_state.h"

#include <QDir>

#include <vector>

namespace {

// A new record, in the order its values have always been written.
void WriteNewRecord(StoreKey& key, CDControl& device) {
    for (int32_t i = 0; i < device.GetNumTracks(); ++i) {
        WriteText(key, std::to_string(i), DiscRecord::DefaultTrackTitle(i));
    }
    WriteText(key, DiscRecord::kCount, std::to_string(device.NumTracks));
    WriteText(key, DiscRecord::kTitle, DiscRecord::kUnknown);
    WriteText(key, DiscRecord::kArtist, DiscRecord::kUnknown);
    WriteText(key, DiscRecord::kPlaylist, DiscRecord::DefaultPlayList(device.NumTracks));
    DiscRecord::WriteChecked(key, 0);
    // The disc's own titles beat the defaults; the import from other players' files, which
    // follows on first contact, beats both.
    DiscText text;
    // If the drive gives no text, the defaults written above stay.
    if (device.drive().discText(text) == DriveError::None)
        DiscTextImport::Copy(key, text, device.NumTracks);
}

std::string ReadTextOrEmpty(StoreKey& key, std::string_view name) {
    return ReadText(key, name).value_or(std::string());
}

} // namespace

DiscCatalogue::DiscCatalogue(KeyValueStore& store, CDControl& device, const TPlayerState& state)
    : store_(store), device_(device), state_(state),
      titlesFallback_(std::make_shared<TitlesFile::Fallback>()) {
    // report_ is looked up when the callback runs, so a receiver set after construction is used
    // too. The callback holds this object's address and must not run once the catalogue is gone.
    titlesFallback_->report = [this](const QString& path) {
        if (report_) {
            report_(QStringLiteral("Spindlo does not follow the symbolic link %1. The list of "
                                   "disc titles is kept until the program ends, but it is not "
                                   "saved.")
                        .arg(QDir::toNativeSeparators(path)));
        }
    };
}

std::string DiscCatalogue::CurrentDiscKey() {
    return DiscRecord::KeyPath(device_.GetInfo(0));
}

void DiscCatalogue::LoadDiscRecord(CDControl& device) {
    // Without an audio disc neither the store nor the device's play order is touched.
    if (!device.IsAudio) {
        return;
    }
    std::string countText;
    std::string playList;
    KeyDisposition disposition = KeyDisposition::OpenedExisting;
    if (auto key = store_.createKey(DiscRecord::KeyPath(device.GetInfo(0)), &disposition)) {
        if (disposition == KeyDisposition::CreatedNew) {
            WriteNewRecord(*key, device);
        }
        // Read back even from a record just written, so a new disc and a known one take the same
        // path.
        countText = ReadTextOrEmpty(*key, DiscRecord::kCount);
        playList = ReadTextOrEmpty(*key, DiscRecord::kPlaylist);
        key->close();
    }
    // Runs even when the store gave no key. Both texts are then empty and PlayOrder has only the
    // device's track count to go by.
    device.SetOrder(DiscRecord::PlayOrder(countText, playList, device.GetNumTracks()));
}

void DiscCatalogue::RepairDiscRecord(const std::string& keyPath) {
    auto key = store_.createKey(keyPath);
    if (!key) {
        return;
    }
    const int32_t tracks = device_.GetNumTracks();
    bool complete = true;
    for (int32_t i = 0; i < tracks && complete; ++i) {
        // What counts is that a value exists, not what it says. The track titles alone decide
        // whether the record is complete: the first gap ends the search, and with no tracks
        // nothing is written.
        complete = key->valueSize(std::to_string(i)).has_value();
    }
    if (complete) {
        return;
    }
    // Only what is missing: a title, an artist or a play list that the record holds is the
    // user's (or an import's) and stays.
    const auto missing = [&](std::string_view name) { return !key->valueSize(name); };
    const auto fill = [&](std::string_view name, const std::string& text) {
        if (missing(name)) {
            WriteText(*key, name, text);
        }
    };
    for (int32_t i = 0; i < tracks; ++i) {
        fill(std::to_string(i), DiscRecord::DefaultTrackTitle(i));
    }
    fill(DiscRecord::kArtist, std::string(DiscRecord::kUnknown));
    fill(DiscRecord::kTitle, std::string(DiscRecord::kUnknown));
    fill(DiscRecord::kCount, std::to_string(tracks));
    // A mark already in the record stays, such as the 0 that WriteNewRecord stores.
    if (missing(DiscRecord::kChecked)) {
        DiscRecord::WriteChecked(*key, 1);
    }
    fill(DiscRecord::kPlaylist, DiscRecord::DefaultPlayList(tracks));
}

// Returns nothing for a kind it does not know, so a caller can tell that from an empty title. The
// texts it does return end in a space.
std::optional<std::string> DiscCatalogue::SetDisplayText(int kind) {
    switch (kind) {
    case NoAudioCdText:
        return std::string("No audio CD ");
    case CdInUseText:
        return std::string("CD in use ");
    case TrackTitleText:
        break;
    default:
        return std::nullopt;
    }
    const auto track = static_cast<int32_t>(device_.GetCurrentTrack() & 0xFFu);
    // Titles are stored from "0" on. With the device open, a low byte of 3 means the third track
    // and reads the value "2"; with it closed, the number is used as it comes.
    const int32_t index = device_.DeviceOpen ? track - 1 : track;
    const std::string keyPath = CurrentDiscKey();
    // Fills in missing titles before the read below, so a gap shows the default title instead of
    // nothing.
    RepairDiscRecord(keyPath);
    std::string title;
    if (auto key = store_.createKey(keyPath)) {
        title = ReadTextOrEmpty(*key, std::to_string(index));
    }
    return title + ' ';
}

std::string DiscCatalogue::ShowDiscTitle() {
    std::string line;
    if (auto key = store_.createKey(CurrentDiscKey())) {
        // The title decides which line is shown: with a title but no artist the line is "Title /
        // ", and without a title the artist is not looked at.
        if (const auto title = ReadText(*key, DiscRecord::kTitle)) {
            line = *title + " / " + ReadTextOrEmpty(*key, DiscRecord::kArtist);
        } else {
            line = DiscRecord::kUnknown;
        }
        key->close();
    } else {
        line = DiscRecord::kUnknown;
    }
    AddToTitlesFile();
    return line;
}

TitlesFile DiscCatalogue::titlesFile() const {
    // An empty path has to be caught here, since QDir would take it for the current directory.
    if (state_.ProgramDir.empty()) {
        return TitlesFile(QString());
    }
    // A new TitlesFile is made at each call, so the shared fallback is what carries state from one
    // to the next.
    return TitlesFile(QDir(QString::fromStdString(state_.ProgramDir))
                          .filePath(QString::fromUtf8(TitlesFile::kFileName.data(),
                                                      TitlesFile::kFileName.size())),
                      titlesFallback_);
}

void DiscCatalogue::AddToTitlesFile() {
    const std::string identity = device_.GetInfo(0);
    std::string title;
    if (auto key = store_.createKey(DiscRecord::KeyPath(identity))) {
        title = ReadTextOrEmpty(*key, DiscRecord::kTitle);
        key->close();
    }
    // Reached without a key or a title too; the title passed on is then empty.
    titlesFile().add(identity, title);
}

void DiscCatalogue::RebuildTitlesFile() {
    std::vector<TitlesFile::Entry> entries;
    for (auto& record : store_.subkeyTexts(DiscRecord::kSpindloKey, DiscRecord::kTitle)) {
        // The settings lie under the same parent key as the disc records and are no disc, so they
        // are left out of the list.
        if (!EqualIgnoringAsciiCase(record.name, DiscRecord::kSettingsName)) {
            entries.push_back({std::move(record.name), std::move(record.text)});
        }
    }
    titlesFile().replace(entries);
}

// Tries two ini files, and the first that lists the disc wins; their texts are never mixed. The
// files name a disc differently: the first is searched by the decimal identity, the second by the
// hexadecimal one. The second is not even loaded when the first has the disc.
void DiscCatalogue::ImportTitles() {
    const std::string decimal = device_.GetInfo(0);
    const std::string hex = device_.GetInfo(1);
    const QStringList directories = ImportDirectories(state_.ProgramDir);
    const auto load = [&](std::string_view name) {
        return PrivateProfile::Load(
            FindImportFile(QString::fromUtf8(name.data(), name.size()), directories));
    };

    const PrivateProfile musicBox = load(TitleImport::kMusicBoxIniName);
    if (TitleImport::Lists(musicBox, decimal, ProfileLayout::MusicBox)) {
        ImportFromProfile(musicBox, decimal, ProfileLayout::MusicBox);
        return;
    }
    const PrivateProfile cdPlayer = load(TitleImport::kCdPlayerIniName);
    if (TitleImport::Lists(cdPlayer, hex, ProfileLayout::CdPlayer)) {
        ImportFromProfile(cdPlayer, hex, ProfileLayout::CdPlayer);
    }
}

void DiscCatalogue::ImportFromProfile(const PrivateProfile& profile, const std::string& section,
                                      ProfileLayout layout) {
    // The section names the disc in the ini file, while the record is always found by
    // CurrentDiscKey, so both layouts end in the same record.
    if (auto key = store_.createKey(CurrentDiscKey())) {
        TitleImport::Copy(*key, profile, section, layout, device_.GetNumTracks());
        key->close();
    }
    // Comes after the copy, so that the list receives the imported title and not the one it
    // replaced.
    AddToTitlesFile();
}
