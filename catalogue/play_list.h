#pragma once

#include "catalogue/play_list_editor_model.h"

#include <QDialog>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

class QLineEdit;
class QListWidget;
class QPushButton;
class CDControl;
class DiscCatalogue;
class HelpPort;
struct ControlHelp;
class KeyValueStore;
class Prompter;

// What the play list editor works on; owned by the caller, outliving the dialog.
struct PlayListServices {
    KeyValueStore& store;
    CDControl& device;
    DiscCatalogue& catalogue;
    Prompter& prompter;
    // Null: no help is shown.
    HelpPort* help = nullptr;
    // Tells the panel that the disc's titles changed; returns once the panel has shown them.
    std::function<void()> titlesChanged;
};

// The play list editor (dialog 200, "PlayList Editor"): the disc title, the artist, the track
// titles and the play list of the disc in the drive. It reads the disc's record when it opens
// and writes it back on Done, after which the play order, the panel's title line and the
// titles file follow the new record at once. Cancel and the close box store nothing.
//
// The controls are those of the dialog template, placed from its dialog units with the
// dialog's font; each control's object name is its id (PlayListControl::*). The caller runs
// the dialog modally. GUI thread only.
// The dialog's controls and the help contexts of their pop-ups.
std::span<const ControlHelp> PlayListHelpTable();

class TPlayList final : public QDialog {
    Q_OBJECT
public:
    TPlayList(const PlayListServices& services, QWidget* parent);
    ~TPlayList() override;

    // Fills the dialog from the record of the disc in the drive; the constructor runs it.
    void SetupWindow();
    // Remove is usable while a play list entry is selected, Remove All while there is one.
    void UpdateButtons();

    void CmAdd();
    void CmAddAll();
    void CmRemove();
    void CmRemoveAll();
    // Renames the selected track to the track title edit's text and moves on to the next
    // track, with its title selected in the edit: Enter after each title names the tracks
    // one after the other.
    void CmSetTitle();
    // Stores the record in one transaction, reloads the play order, lets the panel show the
    // titles before the dialog closes, then rewrites the titles file.
    void CmDone();
    void CmCancel();
    void CmHelp();
    void EvTrackDblClk();
    void EvPlayListDblClk();
    void EvPlayListSelChange();
    void EvTrackSelChange();
    void WriteDiscRecord();

    const PlayListEditorModel& model() const { return Model; }
    bool helpUsed() const { return HelpUsed != 0; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The pop-up help of the control that is `widget` or holds it.
    void ShowControlHelp(QWidget* widget);
    int SelectedTrack() const;
    int SelectedEntry() const;
    // Selects the track without the selection's own response.
    void SelectTrack(int track);
    // Adds the model's entries from `first` on to the play list box.
    void ShowEntriesFrom(std::size_t first);
    // Whether the drive still holds the disc whose record the dialog was filled from.
    bool EditedDiscInDrive();
    void SayPlayListFull();

    PlayListServices Services;
    PlayListEditorModel Model;
    // The record the dialog was filled from, which Done writes whatever is in the drive then.
    std::string RecordKey;
    uint8_t HelpUsed = 0;

    QLineEdit* DiscTitleEdit;
    QLineEdit* ArtistEdit;
    QLineEdit* TrackTitleEdit;
    QListWidget* PlayListBox;
    QListWidget* TracksBox;
    QPushButton* AddButton;
    QPushButton* AddAllButton;
    QPushButton* RemoveButton;
    QPushButton* RemoveAllButton;
    QPushButton* DoneButton;
    QPushButton* CancelButton;
    QPushButton* SetTitleButton;
    QPushButton* HelpButton;
};
