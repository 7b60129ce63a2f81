/*
 * Lets the user edit the titles and the play list of the disc in the drive and stores the result.
 * The constructor builds the controls, then SetupWindow fills the model and the lists from the
 * disc's record. The handlers change the model first and the list boxes after it, so that a row
 * number is also the index of the track or entry in the model. Only CmDone leads to a write, so
 * CmCancel has nothing to undo. RecordKey is taken at opening, because the disc may be changed
 * while the dialog is open.
 */
#include "catalogue/play_list.h"

#include "catalogue/disc_catalogue.h"
#include "catalogue/disc_record.h"
#include "catalogue/store_port.h"
#include "cd/cd_control.h"
#include "core/command_ids.h"
#include "core/prompter.h"
#include "help/help_port.h"
#include "res/dialog_units.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <array>

namespace {

namespace Id = PlayListControl;

// The pop-up help of the dialog's controls.
constexpr std::array<ControlHelp, 12> kControlHelp{{
    {Id::DiscTitle, 216},
    {Id::TrackTitle, 224},
    {Id::Artist, 217},
    {Id::Add, 218},
    {Id::AddAll, 219},
    {Id::Remove, 220},
    {Id::RemoveAll, 221},
    {Id::Done, 225},
    {Id::Cancel, 226},
    {Id::SetTitle, 227},
    {Id::PlayList, 222},
    {Id::Tracks, 223},
}};
constexpr int kHelpTopic = 229;

const QString kCaption = QStringLiteral("PlayList Editor");

// The template's place of a control, in dialog units.
struct Placement {
    QWidget* control;
    int x;
    int y;
    int width;
    int height;
};

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// A control carries its id as a decimal object name. A widget without a numeric name, such as a
// label or a list's viewport, gives 0, which stands for no control.
int ControlIdOf(const QWidget* widget) {
    bool number = false;
    const int id = widget->objectName().toInt(&number);
    return number ? id : 0;
}

// The control that is `widget` or holds it (a list's viewport), else null.
QWidget* ControlAt(QWidget* widget, const QWidget* dialog) {
    // The climb stops below the dialog, whose own object name is a number and would pass for a
    // control. A null widget, as childAt gives for blank space, ends the loop at once.
    for (; widget && widget != dialog; widget = widget->parentWidget()) {
        if (ControlIdOf(widget) != 0)
            return widget;
    }
    return nullptr;
}

QLineEdit* MakeEdit(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setMaxLength(static_cast<int>(PlayListEditorModel::kTextLimit));
    return edit;
}

QListWidget* MakeList(QWidget* parent, int id) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::number(id));
    // At most one row can be selected; SelectedRow relies on this when it takes the first.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

QPushButton* MakeButton(QWidget* parent, int id, const char* text) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::number(id));
    return button;
}

// The label names `labelled` to a screen reader.
QLabel* MakeLabel(QWidget* parent, const char* text, Qt::Alignment alignment, QWidget* labelled) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setBuddy(labelled);
    // Lists take no name from a buddy.
    labelled->setAccessibleName(label->text());
    return label;
}

QFrame* MakeEtchedLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Asks for the selection and not for the current row, since a list can have a current row that is
// not selected. The result is -1 when nothing is selected.
int SelectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

} // namespace

std::span<const ControlHelp> PlayListHelpTable() {
    return kControlHelp;
}

// The model made here for a disc of no tracks is only a start value; SetupWindow, called last,
// replaces it. The signals are connected by then, which is why SetupWindow keeps the lists quiet
// while it fills them. The controls are children of the dialog, which deletes them.
TPlayList::TPlayList(const PlayListServices& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint),
      Services(services), Model(PlayListEditorModel::NewDisc(0)) {
    setObjectName(QStringLiteral("200"));
    setWindowTitle(kCaption);

    DiscTitleEdit = MakeEdit(this, Id::DiscTitle);
    ArtistEdit = MakeEdit(this, Id::Artist);
    PlayListBox = MakeList(this, Id::PlayList);
    TracksBox = MakeList(this, Id::Tracks);
    AddButton = MakeButton(this, Id::Add, "<- &Add");
    AddAllButton = MakeButton(this, Id::AddAll, "<- A&dd All");
    RemoveButton = MakeButton(this, Id::Remove, "&Remove ->");
    RemoveAllButton = MakeButton(this, Id::RemoveAll, "R&emove All ->");
    TrackTitleEdit = MakeEdit(this, Id::TrackTitle);
    DoneButton = MakeButton(this, Id::Done, "&Done");
    CancelButton = MakeButton(this, Id::Cancel, "&Cancel");
    SetTitleButton = MakeButton(this, Id::SetTitle, "&Set Tittle");
    HelpButton = MakeButton(this, Id::Help, "&Help");
    // Enter in an edit presses this button and not Done, so titles can be typed one after another
    // without closing the dialog.
    SetTitleButton->setDefault(true);

    QFrame* const topLine = MakeEtchedLine(this);
    QFrame* const bottomLine = MakeEtchedLine(this);
    const DialogUnits units = DialogUnits::forFont(font());
    // The labels are made inside the table, after the controls they name, because MakeLabel needs
    // the finished control as its buddy.
    const Placement placements[] = {
        {MakeLabel(this, "CD Tittle:", Qt::AlignRight, DiscTitleEdit), 2, 3, 40, 8},
        {DiscTitleEdit, 44, 1, 255, 12},
        {MakeLabel(this, "Artist:", Qt::AlignRight, ArtistEdit), -1, 15, 43, 8},
        {ArtistEdit, 44, 13, 255, 12},
        {topLine, 1, 27, 340, 1},
        {MakeLabel(this, "PLAY LIST", Qt::AlignHCenter, PlayListBox), 47, 34, 55, 8},
        {MakeLabel(this, "TRACKS", Qt::AlignHCenter, TracksBox), 236, 34, 64, 8},
        {PlayListBox, 5, 43, 139, 129},
        {TracksBox, 199, 43, 138, 129},
        {AddButton, 147, 50, 48, 14},
        {AddAllButton, 147, 84, 48, 14},
        {RemoveButton, 147, 118, 48, 14},
        {RemoveAllButton, 147, 152, 48, 14},
        {bottomLine, 3, 177, 336, 1},
        {MakeLabel(this, "Track Tittle:", Qt::AlignRight, TrackTitleEdit), -1, 183, 46, 8},
        {TrackTitleEdit, 47, 181, 255, 12},
        {DoneButton, 29, 196, 50, 14},
        {CancelButton, 107, 196, 50, 14},
        {SetTitleButton, 185, 196, 50, 14},
        {HelpButton, 263, 196, 50, 14},
    };
    for (const Placement& p : placements)
        p.control->setGeometry(units.rect(p.x, p.y, p.width, p.height));
    // An etched line is two pixels whatever the font.
    topLine->setFixedHeight(2);
    bottomLine->setFixedHeight(2);
    // There is no layout to adapt the controls, so the size is fixed. It encloses the table above:
    // the lines reach x = 341 and the bottom buttons y = 196 + 14 = 210.
    setFixedSize(units.x(343), units.y(214));
    if (parent)
        move(parent->mapToGlobal(QPoint(units.x(33), units.y(21))));

    QWidget* const tabOrder[] = {DiscTitleEdit,  ArtistEdit,   PlayListBox,  TracksBox,
                                 AddButton,      AddAllButton, RemoveButton, RemoveAllButton,
                                 TrackTitleEdit, DoneButton,   CancelButton, SetTitleButton,
                                 HelpButton};
    // Each control is linked to the one before it, so the order of the array is the order of the
    // Tab key.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(AddButton, &QPushButton::clicked, this, &TPlayList::CmAdd);
    connect(AddAllButton, &QPushButton::clicked, this, &TPlayList::CmAddAll);
    connect(RemoveButton, &QPushButton::clicked, this, &TPlayList::CmRemove);
    connect(RemoveAllButton, &QPushButton::clicked, this, &TPlayList::CmRemoveAll);
    connect(DoneButton, &QPushButton::clicked, this, &TPlayList::CmDone);
    connect(CancelButton, &QPushButton::clicked, this, &TPlayList::CmCancel);
    connect(SetTitleButton, &QPushButton::clicked, this, &TPlayList::CmSetTitle);
    connect(HelpButton, &QPushButton::clicked, this, &TPlayList::CmHelp);
    connect(PlayListBox, &QListWidget::itemSelectionChanged, this, &TPlayList::EvPlayListSelChange);
    // A click on the track already selected counts as a selection too, as in a list box: it
    // puts the track's title into the edit.
    connect(TracksBox, &QListWidget::itemSelectionChanged, this, &TPlayList::EvTrackSelChange);
    // A click on another track runs the handler twice, once for the selection and once for the
    // click; the second run only sets the same text again.
    connect(TracksBox, &QListWidget::itemClicked, this, &TPlayList::EvTrackSelChange);
    connect(TracksBox, &QListWidget::itemDoubleClicked, this, &TPlayList::EvTrackDblClk);
    connect(PlayListBox, &QListWidget::itemDoubleClicked, this, &TPlayList::EvPlayListDblClk);

    SetupWindow();
}

// The help is told to quit only if this dialog has asked for help. HelpUsed is set even without a
// help service, so both are tested.
TPlayList::~TPlayList() {
    if (HelpUsed && Services.help)
        Services.help->quit(this);
}

// Fills the dialog from the record of the disc now in the drive, or from the defaults for its
// number of tracks when the record cannot be opened. RecordKey is set first: it names the record
// to read here, and later the one to write.
void TPlayList::SetupWindow() {
    RecordKey = Services.catalogue.CurrentDiscKey();
    const int32_t tracks = Services.device.GetNumTracks();
    if (auto key = Services.store.openKey(RecordKey)) {
        Model = PlayListEditorModel::Read(*key, tracks);
        key->close();
    } else {
        Model = PlayListEditorModel::NewDisc(tracks);
    }

    DiscTitleEdit->setText(Text(Model.title()));
    ArtistEdit->setText(Text(Model.artist()));
    {
        // Clearing a list can change its selection, and EvTrackSelChange would then overwrite the
        // title edit and take the focus.
        const QSignalBlocker quietTracks(TracksBox);
        const QSignalBlocker quietPlayList(PlayListBox);
        TracksBox->clear();
        PlayListBox->clear();
        for (int32_t track = 0; track < Model.trackCount(); ++track)
            TracksBox->addItem(Text(Model.trackTitle(track)));
    }
    ShowEntriesFrom(0);
    // SelectTrack is silent, so the first track is marked while the track title edit stays empty
    // and the focus can go to the disc title.
    SelectTrack(0);
    DiscTitleEdit->setFocus();
    UpdateButtons();
}

// The handlers change the play list box with its signals blocked, so EvPlayListSelChange does not
// run for them; each of them has to call this itself afterwards.
void TPlayList::UpdateButtons() {
    RemoveButton->setEnabled(SelectedEntry() >= 0);
    RemoveAllButton->setEnabled(PlayListBox->count() > 0);
}

int TPlayList::SelectedTrack() const {
    return SelectedRow(TracksBox);
}

int TPlayList::SelectedEntry() const {
    return SelectedRow(PlayListBox);
}

// Selects a track without running EvTrackSelChange, so a caller that wants the title in the edit
// must put it there. A number outside the list clears the selection; CmSetTitle counts on that
// after the last track.
void TPlayList::SelectTrack(int track) {
    const QSignalBlocker quiet(TracksBox);
    if (track >= 0 && track < TracksBox->count()) {
        TracksBox->setCurrentRow(track, QItemSelectionModel::ClearAndSelect);
    } else {
        TracksBox->clearSelection();
        TracksBox->setCurrentItem(nullptr, QItemSelectionModel::Clear);
    }
}

// Only appends: the rows before `first` must already match the model's entries. With `first` equal
// to the number of entries nothing is added.
void TPlayList::ShowEntriesFrom(std::size_t first) {
    const QSignalBlocker quiet(PlayListBox);
    for (std::size_t entry = first; entry < Model.entries().size(); ++entry)
        PlayListBox->addItem(Text(Model.entryTitle(entry)));
}

// Asks for the key anew at each call, since the answer can change while the dialog is open. The
// steps that act on the disc in the drive depend on it.
bool TPlayList::EditedDiscInDrive() {
    return Services.catalogue.CurrentDiscKey() == RecordKey;
}

void TPlayList::SayPlayListFull() {
    Services.prompter.showMessage(
        QStringLiteral("The play list is full: it holds at most %1 entries.")
            .arg(PlayListEditorModel::kEntryLimit),
        kCaption, PromptIcon::Information);
}

void TPlayList::CmAdd() {
    const int track = SelectedTrack();
    if (track >= 0) {
        // Taken before the model changes, because it is the row at which the new entry will
        // appear. If the model took nothing, the list stays as it is and only the message follows.
        const std::size_t shown = Model.entries().size();
        const bool added = Model.add(track);
        ShowEntriesFrom(shown);
        if (!added)
            SayPlayListFull();
    }
    UpdateButtons();
}

void TPlayList::CmAddAll() {
    // With 3 entries and 5 tracks added, `shown` is 3 and the rows 3 to 7 are appended. If the
    // list fills up on the way, the entries that did fit are shown before the message opens.
    const std::size_t shown = Model.entries().size();
    const bool all = Model.addAll();
    ShowEntriesFrom(shown);
    if (!all)
        SayPlayListFull();
    UpdateButtons();
}

void TPlayList::CmRemove() {
    const int entry = SelectedEntry();
    if (entry >= 0) {
        // The same index goes out of the model and the box, so both close the gap alike: after
        // entry 1 of four is removed, the old 2 and 3 are 1 and 2 in each.
        Model.remove(static_cast<std::size_t>(entry));
        const QSignalBlocker quiet(PlayListBox);
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete PlayListBox->takeItem(entry);
        // As a list box does after a deletion: no entry is selected.
        PlayListBox->clearSelection();
        PlayListBox->setCurrentItem(nullptr, QItemSelectionModel::Clear);
    }
    UpdateButtons();
}

void TPlayList::CmRemoveAll() {
    Model.removeAll();
    {
        const QSignalBlocker quiet(PlayListBox);
        PlayListBox->clear();
    }
    UpdateButtons();
}

// The click that begins a double click has already selected the track, so CmAdd finds it.
void TPlayList::EvTrackDblClk() {
    CmAdd();
}

void TPlayList::EvPlayListDblClk() {
    CmRemove();
}

void TPlayList::EvPlayListSelChange() {
    UpdateButtons();
}

// Puts the track's title into the edit, marked and with the focus, so that typing replaces it at
// once. When the selection has become empty, the edit keeps its text.
void TPlayList::EvTrackSelChange() {
    const int track = SelectedTrack();
    if (track < 0)
        return;
    TrackTitleEdit->setText(Text(Model.trackTitle(track)));
    TrackTitleEdit->selectAll();
    TrackTitleEdit->setFocus();
}

// Stores the typed title and moves on to the next track. With track 2 of five selected, row 2 and
// its play list entries get the new text, then track 3 is selected and its title waits in the
// edit. An empty text, or no selected track, changes nothing.
void TPlayList::CmSetTitle() {
    const QString title = TrackTitleEdit->text();
    if (title.isEmpty())
        return;
    const int track = SelectedTrack();
    if (track < 0)
        return;
    Model.renameTrack(track, title.toStdString());
    // Read back from the model, so the lists show the title it holds and not merely what was
    // typed.
    const QString stored = Text(Model.trackTitle(track));
    TracksBox->item(track)->setText(stored);
    // A track can stand in the play list more than once, so the search goes on after a match.
    for (std::size_t entry = 0; entry < Model.entries().size(); ++entry) {
        if (Model.entries()[entry] == track)
            PlayListBox->item(static_cast<int>(entry))->setText(stored);
    }
    // After the last track this leaves nothing selected: the edit keeps its text, and pressing the
    // button again does nothing until a track is chosen.
    SelectTrack(track + 1);
    const int next = SelectedTrack();
    if (next >= 0)
        TrackTitleEdit->setText(Text(Model.trackTitle(next)));
    TrackTitleEdit->setFocus();
    TrackTitleEdit->selectAll();
}

// The disc title and artist reach the model only here; until then they live in their edits. The
// record goes to RecordKey and not to the disc now in the drive, so a disc inserted meanwhile does
// not receive these titles.
void TPlayList::WriteDiscRecord() {
    Model.setTitle(DiscTitleEdit->text().toStdString());
    Model.setArtist(ArtistEdit->text().toStdString());
    // One open key: every value commits together, so a crash leaves the old record or the
    // new one.
    if (auto key = Services.store.createKey(RecordKey)) {
        Model.Write(*key);
        key->close();
    }
    // AddToTitlesFile works on the disc in the drive, so it is called only while that is still the
    // edited one.
    if (EditedDiscInDrive())
        Services.catalogue.AddToTitlesFile();
}

// The order matters: the record is written before the device loads it, so that the new play list
// is the one loaded. A track title still in its edit, not yet put in with the Set button, is not
// stored.
void TPlayList::CmDone() {
    WriteDiscRecord();
    // A disc that came in while the dialog was open has had its own record loaded and shown;
    // and without a disc there is nothing to show (and no record to create by showing it).
    if (EditedDiscInDrive()) {
        Services.device.LoadDiscRecord();
        if (Services.titlesChanged)
            Services.titlesChanged();
    }
    // Closing comes before the rebuild, which goes through every disc record in the store.
    accept();
    Services.catalogue.RebuildTitlesFile();
}

void TPlayList::CmCancel() {
    reject();
}

void TPlayList::CmHelp() {
    HelpUsed = 1;
    if (Services.help)
        Services.help->showTopic(this, kHelpTopic);
}

void TPlayList::ShowControlHelp(QWidget* widget) {
    HelpUsed = 1;
    if (!Services.help)
        return;
    const QWidget* control = ControlAt(widget, this);
    // Blank space and labels have no control id and are passed on as 0.
    Services.help->showControlHelp(this, control ? ControlIdOf(control) : 0, kControlHelp, true);
}

bool TPlayList::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::QueryWhatsThis:
        // Every control may be asked about from the caption's help button.
        event->accept();
        return true;
    case QEvent::WhatsThis: {
        const auto* help = static_cast<QHelpEvent*>(event);
        // The position is relative to the dialog, as childAt expects.
        ShowControlHelp(childAt(help->pos()));
        event->accept();
        return true;
    }
    default:
        return QDialog::event(event);
    }
}

// Key presses that the focused control does not use come up to the dialog. Only F1 without a
// modifier asks for help on that control; the rest keep QDialog's handling, such as Enter and
// Escape.
void TPlayList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowControlHelp(focusWidget());
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A right click on a list, a button or blank space arrives here and shows help. The edits answer
// it themselves with their own menu.
void TPlayList::contextMenuEvent(QContextMenuEvent* event) {
    ShowControlHelp(childAt(event->pos()));
    event->accept();
}
