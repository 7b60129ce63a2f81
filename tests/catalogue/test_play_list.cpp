/*
 * Works the play list editor with simulated mouse and key events over a complete test player, then
 * checks what reached the store, the device's Order, the title line and the titles file. EditorRig
 * takes in a disc, remembers the key of its record and builds editors on request; its helpers find
 * controls by number and read the record back. Edits stay inside the editor until Done, so many
 * tests compare the state before and after leaving it. KeyLogStore can stand between an editor and
 * the store to show the order of its accesses.
 */
#include "catalogue/play_list.h"

#include "buttons/button_state.h"
#include "catalogue/disc_catalogue.h"
#include "catalogue/store_port.h"
#include "catalogue_rig.h"
#include "cd/cd_control.h"
#include "core/command_ids.h"
#include "panel/player_panel.h"
#include "res/dialog_units.h"
#include "support/player_builder.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace Id = PlayListControl;

// A shown player with a disc of `tracks` taken in as the disc wait takes it in (the record
// loaded, the title line shown, the buttons Stopped, the panel polling), and the play list
// editor built over the panel as the Edit command builds it.
struct EditorRig {
    explicit EditorRig(int tracks = 3) : player(Options(tracks)) {
        player.detectDisc();
        player.panel().ShowDiscTitle();
        SetButtonState(player.state(), ButtonState::Stopped);
        player.panel().EnterCycleState(CycleState::Polling);
        // Kept from the first disc on purpose: value() and snapshot() go on reading this record
        // even when a test changes the disc in the drive.
        record = player.app().Catalogue().CurrentDiscKey();
    }

    // Static because the constructor calls it to build player, before the rig's other members
    // exist.
    static TestPlayerOptions Options(int tracks) {
        TestPlayerOptions options;
        options.disc = AudioDisc(tracks);
        options.show = ShowCommand::Normal;
        return options;
    }

    // A second call builds the new editor first and then destroys the old one, so references and
    // control pointers from an earlier call are dangling afterwards.
    TPlayList& open() {
        editor = std::make_unique<TPlayList>(
            PlayListServices{player.store(), player.device(), player.app().Catalogue(),
                             player.prompter, &player.help,
                             [this] {
                                 // Counts the notification and still passes it on, so a test can
                                 // check both how often the editor reported new titles and what
                                 // the panel then shows.
                                 ++titlesChanged;
                                 player.panel().PrivateMessage(PrivateMessage::TitlesChanged);
                             }},
            &player.panel());
        editor->show();
        return *editor;
    }

    // Controls carry their decimal number as object name. A missing one is reported with that
    // number, but the test runs on and the result is null.
    template <class Control> Control* control(int id) {
        auto* found = editor->findChild<Control*>(QString::number(id));
        EXPECT_TRUE(found) << id;
        return found;
    }
    QLineEdit* edit(int id) { return control<QLineEdit>(id); }
    QListWidget* list(int id) { return control<QListWidget>(id); }
    QPushButton* button(int id) { return control<QPushButton>(id); }

    void press(int id) { QTest::mouseClick(button(id), Qt::LeftButton); }
    // The click goes to the viewport, because visualItemRect gives viewport coordinates and the
    // viewport is the widget that takes a list's mouse events. The row must exist, as item(row) is
    // null otherwise.
    void clickRow(int listId, int row) {
        QListWidget* box = list(listId);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                          box->visualItemRect(box->item(row)).center());
    }
    // The single click comes first, as with a real mouse, so the row is already selected and the
    // selection's effects have run when the double click arrives.
    void doubleClickRow(int listId, int row) {
        clickRow(listId, row);
        QListWidget* box = list(listId);
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {},
                           box->visualItemRect(box->item(row)).center());
    }
    // The keys replace the old title because choosing a track selects the whole text of the edit.
    // With nothing selected they are inserted at the cursor instead.
    void typeTitle(const QString& text) {
        QTest::keyClicks(edit(Id::TrackTitle), text);
        QTest::keyClick(edit(Id::TrackTitle), Qt::Key_Return);
    }

    static std::vector<std::string> texts(const QListWidget* box) {
        std::vector<std::string> shown;
        for (int row = 0; row < box->count(); ++row)
            shown.push_back(box->item(row)->text().toStdString());
        return shown;
    }
    // Gives -1 when no row is selected, which tests compare against directly.
    static int selectedRow(const QListWidget* box) {
        const auto selected = box->selectedItems();
        return selected.isEmpty() ? -1 : box->row(selected.first());
    }

    // An empty path stands for the rig's own record. A key that does not exist reads as nullopt,
    // just like a value that is missing from an existing key.
    std::optional<std::string> value(std::string_view name, const std::string& path = {}) {
        auto key = player.store().openKey(path.empty() ? record : path);
        return key ? ReadText(*key, name) : std::nullopt;
    }
    // Every value a record may hold, with all its bytes; missing values are left out.
    std::map<std::string, std::string> snapshot(const std::string& path = {}) {
        // A record that does not exist gives an empty map, so two snapshots of an absent record
        // compare equal. The test that empties the drive relies on this.
        std::map<std::string, std::string> values;
        auto key = player.store().openKey(path.empty() ? record : path);
        if (!key)
            return values;
        std::vector<std::string> names = {"title",   "artist",  "Count",      "Playlist",
                                          "Checked", "Written", "UsePlayList"};
        // Titles are looked up under "0" to "11", which covers discs of up to 12 tracks; a test
        // that compares snapshots of a longer disc needs a higher limit.
        for (int i = 0; i < 12; ++i)
            names.push_back(std::to_string(i));
        for (const std::string& name : names) {
            // The size is asked first and the buffer made to fit, so zero bytes inside or at the
            // end of a value take part in the comparison.
            if (const auto size = key->valueSize(name)) {
                std::string bytes(*size, '\0');
                if (key->readValue(name, bytes.data(), bytes.size()))
                    values[name] = bytes;
            }
        }
        return values;
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::string titlesFile() {
        QFile file(player.app().Catalogue().titlesFile().path());
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    std::string titleLine() { return player.panel().TitleLine()->text().toStdString(); }

    // The tracks that play requests started, in order.
    std::vector<int> playedTracks() const {
        std::vector<int> tracks;
        // rfind with position 0 is a prefix test. A request that starts with "play 3" gives 3:
        // substr(5) drops the word and the space, and stoi stops at the first character that is
        // not part of the number.
        for (const std::string& request : player.drive->requestLog()) {
            if (request.rfind("play ", 0) == 0)
                tracks.push_back(std::stoi(request.substr(5)));
        }
        return tracks;
    }

    TestPlayer player;
    std::string record;
    // Must stay declared after player. Members are destroyed in reverse order, so the editor goes
    // while the store, device and panel it was given still exist; in the other order the panel,
    // its Qt parent, would delete it first and this pointer would delete it again.
    std::unique_ptr<TPlayList> editor;
    int titlesChanged = 0;
};

// Passes every call through to a real store and logs the keys' openings, writes and closes,
// so a test can see which values were written while one key was open.
class KeyLogStore final : public KeyValueStore {
public:
    // Holds just a reference, so the real store must outlive this one.
    explicit KeyLogStore(KeyValueStore& store) : store_(store) {}

    // The store and the keys it hands out append to this one list, which is what puts openings,
    // writes and closes in a single order.
    std::vector<std::string> log;

    std::unique_ptr<StoreKey> createKey(std::string_view path,
                                        KeyDisposition* disposition = nullptr) override {
        return wrap(path, store_.createKey(path, disposition));
    }
    std::unique_ptr<StoreKey> openKey(std::string_view path) override {
        return wrap(path, store_.openKey(path));
    }
    std::vector<SubkeyText> subkeyTexts(std::string_view path,
                                        std::string_view valueName) override {
        log.push_back("read " + std::string(path));
        return store_.subkeyTexts(path, valueName);
    }

private:
    class Key final : public StoreKey {
    public:
        Key(std::string path, std::unique_ptr<StoreKey> key, std::vector<std::string>& log)
            : path_(std::move(path)), key_(std::move(key)), log_(log) {}
        // A key dropped without an explicit close is still logged as closed at the moment it is
        // destroyed, so the log shows how long it was really open.
        ~Key() override { close(); }
        std::optional<std::size_t> valueSize(std::string_view name) override {
            return key_->valueSize(name);
        }
        bool readValue(std::string_view name, void* buffer, std::size_t size) override {
            return key_->readValue(name, buffer, size);
        }
        bool writeValue(std::string_view name, StoreValueType type, const void* data,
                        std::size_t size) override {
            // Logged before the call and whatever its result, so the entry marks an attempted
            // write.
            log_.push_back("write " + std::string(name));
            return key_->writeValue(name, type, data, size);
        }
        std::optional<std::string> subkeyName(uint32_t index) override {
            return key_->subkeyName(index);
        }
        void close() override {
            // An explicit close followed by the destructor leaves one "close" entry, since open_
            // is false the second time. The wrapped key gets both calls.
            if (open_)
                log_.push_back("close " + path_);
            open_ = false;
            key_->close();
        }

    private:
        std::string path_;
        std::unique_ptr<StoreKey> key_;
        // Refers to the store's own list, so a key must not outlive the KeyLogStore that made it.
        std::vector<std::string>& log_;
        bool open_ = true;
    };

    // A failed open or create is passed on as null and leaves no entry, so "open" in the log means
    // that a key was really obtained. Both ways of getting a key log the same word.
    std::unique_ptr<StoreKey> wrap(std::string_view path, std::unique_ptr<StoreKey> key) {
        if (!key)
            return nullptr;
        log.push_back("open " + std::string(path));
        return std::make_unique<Key>(std::string(path), std::move(key), log);
    }

    KeyValueStore& store_;
};

// Indexed by play list entries, which count from zero: entry 2 is "Track 3".
const std::vector<std::string> kDefaultTracks = {"Track 1", "Track 2", "Track 3"};

TEST(PlayListEditor, TheDialogHasTheTemplatesControlsPlacedInDialogUnitsOfItsFont) {
    EditorRig rig;
    TPlayList& editor = rig.open();
    EXPECT_EQ(editor.windowTitle(), "PlayList Editor");
    // Taken from the editor's own font, so the expected pixels follow whatever font the machine
    // running the test provides.
    const DialogUnits units = DialogUnits::forFont(editor.font());
    EXPECT_EQ(editor.size(), QSize(units.x(343), units.y(214)));

    const struct {
        int id;
        const char* text;
        QRect at;
    } buttons[] = {
        {Id::Add, "<- &Add", units.rect(147, 50, 48, 14)},
        {Id::AddAll, "<- A&dd All", units.rect(147, 84, 48, 14)},
        {Id::Remove, "&Remove ->", units.rect(147, 118, 48, 14)},
        {Id::RemoveAll, "R&emove All ->", units.rect(147, 152, 48, 14)},
        {Id::Done, "&Done", units.rect(29, 196, 50, 14)},
        {Id::Cancel, "&Cancel", units.rect(107, 196, 50, 14)},
        {Id::SetTitle, "&Set Tittle", units.rect(185, 196, 50, 14)},
        {Id::Help, "&Help", units.rect(263, 196, 50, 14)},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(rig.button(b.id)->text(), b.text) << b.id;
        EXPECT_EQ(rig.button(b.id)->geometry(), b.at) << b.id;
        // A QDialog clicks its default button when Enter is pressed, unless another auto-default
        // button has the focus, so exactly one button may have this role.
        EXPECT_EQ(rig.button(b.id)->isDefault(), b.id == Id::SetTitle) << b.id;
    }
    EXPECT_EQ(rig.edit(Id::DiscTitle)->geometry(), units.rect(44, 1, 255, 12));
    EXPECT_EQ(rig.edit(Id::Artist)->geometry(), units.rect(44, 13, 255, 12));
    EXPECT_EQ(rig.edit(Id::TrackTitle)->geometry(), units.rect(47, 181, 255, 12));
    EXPECT_EQ(rig.list(Id::PlayList)->geometry(), units.rect(5, 43, 139, 129));
    EXPECT_EQ(rig.list(Id::Tracks)->geometry(), units.rect(199, 43, 138, 129));
    for (const int id : {Id::DiscTitle, Id::Artist, Id::TrackTitle})
        EXPECT_EQ(rig.edit(id)->maxLength(), 98) << id;

    std::vector<std::string> labels;
    for (const QLabel* label : editor.findChildren<QLabel*>())
        labels.push_back(label->text().toStdString());
    // Sorted so that the comparison does not depend on the order in which the labels were created.
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"Artist:", "CD Tittle:", "PLAY LIST", "TRACKS",
                                                "Track Tittle:"}));

    // Tab goes through the controls in the template's order and comes round again.
    const std::vector<int> order = {Id::DiscTitle,  Id::Artist,   Id::PlayList, Id::Tracks,
                                    Id::Add,        Id::AddAll,   Id::Remove,   Id::RemoveAll,
                                    Id::TrackTitle, Id::Done,     Id::Cancel,   Id::SetTitle,
                                    Id::Help,       Id::DiscTitle};
    QWidget* at = rig.edit(Id::DiscTitle);
    // Starts at 1 because each step checks the move from order[i - 1] to order[i]. The disc title
    // stands at both ends of the list, which makes the last step check the wrap.
    for (std::size_t i = 1; i < order.size(); ++i) {
        // The focus chain also runs through widgets that Tab passes over, such as labels, so the
        // inner loop goes on to the next one that accepts Tab.
        do {
            at = at->nextInFocusChain();
        } while (!(at->focusPolicy() & Qt::TabFocus));
        EXPECT_EQ(at->objectName().toInt(), order[i]) << "after " << order[i - 1];
    }
}

TEST(PlayListEditor, ANewDiscOpensWithDefaultsBothListsInDiscOrderAndTheFirstTrackSelected) {
    EditorRig rig;
    const auto before = rig.snapshot();
    TPlayList& editor = rig.open();
    EXPECT_EQ(rig.edit(Id::DiscTitle)->text(), "Unknown");
    EXPECT_EQ(rig.edit(Id::Artist)->text(), "Unknown");
    EXPECT_EQ(EditorRig::texts(rig.list(Id::Tracks)), kDefaultTracks);
    EXPECT_EQ(EditorRig::texts(rig.list(Id::PlayList)), kDefaultTracks);
    EXPECT_EQ(EditorRig::selectedRow(rig.list(Id::Tracks)), 0);
    // The two lists start differently: a track is ready for Add, while nothing is chosen for
    // Remove.
    EXPECT_EQ(EditorRig::selectedRow(rig.list(Id::PlayList)), -1);
    // The selection made on opening does not load the title edit. A click on the track does, as
    // the naming test shows.
    EXPECT_EQ(rig.edit(Id::TrackTitle)->text(), "");
    EXPECT_EQ(editor.focusWidget(), rig.edit(Id::DiscTitle));
    // Remove needs a selected entry, whereas Remove All needs just a list that is not empty, so
    // they differ here.
    EXPECT_FALSE(rig.button(Id::Remove)->isEnabled());
    EXPECT_TRUE(rig.button(Id::RemoveAll)->isEnabled());
    EXPECT_TRUE(rig.button(Id::Add)->isEnabled());
    EXPECT_TRUE(rig.button(Id::AddAll)->isEnabled());
    EXPECT_EQ(rig.snapshot(), before); // opening stores nothing
}

TEST(PlayListEditor, DoneStoresThePlayListAsBuiltAndTheOrderFollowsIt) {
    // The stored text counts tracks from zero and Order from one, so "2 0" becomes {3, 1}.
    // UsePlayList is "0" for the disc's own order, played once or twice through, and "1" for a
    // list that is reordered, shortened or empty. The empty list is stored as it is, yet Order
    // falls back to the whole disc.
    const struct {
        const char* name;
        std::function<void(EditorRig&)> build;
        std::string playList;
        std::string count;
        std::string usePlayList;
        std::vector<int32_t> order;
    } cases[] = {
        {"Add All twice",
         [](EditorRig& r) {
             r.press(Id::RemoveAll);
             r.press(Id::AddAll);
             r.press(Id::AddAll);
         },
         "0 1 2 0 1 2",
         "6",
         "0",
         {1, 2, 3, 1, 2, 3}},
        {"track 3, then track 1",
         [](EditorRig& r) {
             r.press(Id::RemoveAll);
             r.clickRow(Id::Tracks, 2);
             r.press(Id::Add);
             r.clickRow(Id::Tracks, 0);
             r.press(Id::Add);
         },
         "2 0",
         "2",
         "1",
         {3, 1}},
        {"as opened", [](EditorRig&) {}, "0 1 2", "3", "0", {1, 2, 3}},
        {"one removed",
         [](EditorRig& r) {
             r.clickRow(Id::PlayList, 1);
             r.press(Id::Remove);
         },
         "0 2",
         "2",
         "1",
         {1, 3}},
        // Nothing to play but the disc itself.
        {"empty", [](EditorRig& r) { r.press(Id::RemoveAll); }, "", "0", "1", {1, 2, 3}},
    };
    for (const auto& c : cases) {
        EditorRig rig;
        TPlayList& editor = rig.open();
        c.build(rig);
        rig.press(Id::Done);
        // Done hides the editor without destroying it, so its result can still be read. This
        // reference is good until the rig opens the next editor.
        EXPECT_FALSE(editor.isVisible()) << c.name;
        EXPECT_EQ(editor.result(), QDialog::Accepted) << c.name;
        EXPECT_EQ(rig.value("Playlist"), c.playList) << c.name;
        EXPECT_EQ(rig.value("Count"), c.count) << c.name;
        EXPECT_EQ(rig.value("UsePlayList"), c.usePlayList) << c.name;
        EXPECT_EQ(rig.value("Written"), "1") << c.name;
        EXPECT_EQ(rig.player.device().Order, c.order) << c.name;

        // Opened again, the editor shows the play list it stored.
        rig.open();
        // Rebuilds the expected rows from the stored text: "2 0" gives "Track 3", "Track 1". The
        // empty play list must come back empty and not be filled with the disc's tracks.
        std::vector<std::string> shown;
        for (const int32_t entry : CDControl::ParsePlayList(c.playList))
            shown.push_back(kDefaultTracks[entry]);
        EXPECT_EQ(EditorRig::texts(rig.list(Id::PlayList)), shown) << c.name;
        EXPECT_EQ(rig.button(Id::RemoveAll)->isEnabled(), !shown.empty()) << c.name;
    }
}

TEST(PlayListEditor, DoneWritesTheWholeRecordWhileOneKeyIsOpenSoItCommitsAtOnce) {
    EditorRig rig;
    // The editor alone is handed the logging store. It also gets no help and an empty callback, so
    // CmDone has to manage without either.
    KeyLogStore store(rig.player.store());
    TPlayList editor(PlayListServices{store,
                                      rig.player.device(),
                                      rig.player.app().Catalogue(),
                                      rig.player.prompter,
                                      nullptr,
                                      {}},
                     &rig.player.panel());
    // Drops what the constructor logged while loading, so the list begins with what Done does.
    store.log.clear();
    editor.CmDone();

    // The sequence is compared exactly. If a value were written through a key of its own, another
    // open and close would show up between the writes, and a reader could meet a record with new
    // titles and the old play list.
    const std::vector<std::string> record = {"open " + rig.record,
                                             "write title",
                                             "write artist",
                                             "write Written",
                                             "write 0",
                                             "write 1",
                                             "write 2",
                                             "write Playlist",
                                             "write Count",
                                             "write UsePlayList",
                                             "close " + rig.record};
    // Stops the test if the log is too short, since begin() + record.size() would then run past
    // its end.
    ASSERT_GE(store.log.size(), record.size());
    EXPECT_EQ(std::vector<std::string>(store.log.begin(), store.log.begin() + record.size()),
              record);
    // Nothing else writes the record afterwards.
    for (std::size_t i = record.size(); i < store.log.size(); ++i)
        EXPECT_NE(store.log[i].rfind("write ", 0), 0u) << store.log[i];
}

TEST(PlayListEditor, TheNewOrderPlaysFromTheNextSequencingStep) {
    EditorRig rig;
    rig.open();
    rig.press(Id::RemoveAll);
    rig.clickRow(Id::Tracks, 2);
    rig.press(Id::Add);
    rig.clickRow(Id::Tracks, 0);
    rig.press(Id::Add);
    rig.press(Id::Done);

    // Forgets the requests made so far, so playedTracks() reports what this Play starts.
    rig.player.drive->clearRequestLog();
    rig.player.device().Play();
    // Track 3 ends after 180 seconds, and the extra second lets the next sequencing step start
    // track 1. The whole wait runs on the player's test clock.
    rig.player.time.advance(181s); // track 3 is three minutes long
    EXPECT_EQ(rig.playedTracks(), (std::vector<int>{3, 1}));
}

TEST(PlayListEditor, EnterNamesTheTracksOneAfterTheOther) {
    EditorRig rig;
    TPlayList& editor = rig.open();
    QLineEdit* title = rig.edit(Id::TrackTitle);
    rig.clickRow(Id::Tracks, 0);
    EXPECT_EQ(title->text(), "Track 1");
    EXPECT_EQ(title->selectedText(), "Track 1");
    EXPECT_EQ(editor.focusWidget(), title);

    // Return renames row 0, moves the selection to row 1 and selects its title in the edit. That
    // is why "Noon" and "Dusk" need no click between them.
    rig.typeTitle("Dawn");
    EXPECT_EQ(EditorRig::selectedRow(rig.list(Id::Tracks)), 1);
    EXPECT_EQ(title->text(), "Track 2");
    EXPECT_EQ(title->selectedText(), "Track 2");
    EXPECT_EQ(editor.focusWidget(), title);
    rig.typeTitle("Noon");
    rig.typeTitle("Dusk");
    // After the last track none is selected and the last title stays in the edit.
    EXPECT_EQ(EditorRig::selectedRow(rig.list(Id::Tracks)), -1);
    EXPECT_EQ(title->text(), "Dusk");
    // Enter with no track selected, or with an empty edit, renames nothing.
    rig.typeTitle("Late");
    // Row 1 is selected again so that the empty text is the one reason left for Return to change
    // nothing.
    rig.clickRow(Id::Tracks, 1);
    title->clear();
    QTest::keyClick(title, Qt::Key_Return);

    // "Late" must not appear anywhere, and row 1 must still be "Noon". Both lists are compared
    // because a rename has to reach the play list entries as well as the tracks.
    const std::vector<std::string> named = {"Dawn", "Noon", "Dusk"};
    EXPECT_EQ(EditorRig::texts(rig.list(Id::Tracks)), named);
    EXPECT_EQ(EditorRig::texts(rig.list(Id::PlayList)), named);
    EXPECT_EQ(rig.value("0"), "Track 1"); // nothing stored before Done
}

TEST(PlayListEditor, DoneShowsTheNewTitlesAtOnceInTheTitleLineTheDisplayAndTheTitlesFile) {
    EditorRig rig;
    // Fixes the starting point, so the later title line can be credited to Done.
    ASSERT_EQ(rig.titleLine(), "Unknown / Unknown");
    rig.open();
    rig.edit(Id::DiscTitle)->setText("Blue Hour");
    rig.edit(Id::Artist)->setText("The Quiet Ones");
    rig.clickRow(Id::Tracks, 1);
    rig.typeTitle("Second Light");
    rig.press(Id::Done);

    EXPECT_EQ(rig.value("1"), "Second Light");
    EXPECT_EQ(rig.value("0"), "Track 1");
    EXPECT_EQ(rig.value("title"), "Blue Hour");
    EXPECT_EQ(rig.value("artist"), "The Quiet Ones");
    // One notification for the whole of Done, although the disc title, the artist and a track
    // title all changed.
    EXPECT_EQ(rig.titlesChanged, 1);
    EXPECT_EQ(rig.titleLine(), "Blue Hour / The Quiet Ones");
    const std::string identity = rig.player.device().GetInfo(0);
    EXPECT_EQ(rig.titlesFile(), identity + "\r\nBlue Hour\r\n");

    TWakoraDlgClient& panel = rig.player.panel();
    // PlayTrack counts from one, so this is the track whose title is stored as "1".
    rig.player.device().PlayTrack(2);
    panel.SetDisplayText(DiscCatalogue::TrackTitleText);
    EXPECT_EQ(panel.Title().TitleText(), "Second Light ");
}

TEST(PlayListEditor, AnEntryStaysWithItsTrackWhenTracksShareATitle) {
    EditorRig rig;
    rig.open();
    // One click is enough for two renames: the first Return moves on to row 1, and the second
    // title goes there.
    rig.clickRow(Id::Tracks, 0);
    rig.typeTitle("Unknown");
    rig.typeTitle("Unknown");
    rig.press(Id::RemoveAll);
    rig.clickRow(Id::Tracks, 1);
    rig.press(Id::Add);
    rig.clickRow(Id::Tracks, 0);
    rig.press(Id::Add);
    // The play list now refers to track 1 and then track 0, but both rows read the same. From here
    // on the text cannot tell them apart.
    ASSERT_EQ(EditorRig::texts(rig.list(Id::PlayList)),
              (std::vector<std::string>{"Unknown", "Unknown"}));

    // Renaming the second track renames its entry only.
    rig.clickRow(Id::Tracks, 1);
    rig.typeTitle("Reprise");
    EXPECT_EQ(EditorRig::texts(rig.list(Id::PlayList)),
              (std::vector<std::string>{"Reprise", "Unknown"}));
    // Makes the titles equal again before Done, so the stored entries can be right only if they
    // come from track numbers.
    rig.clickRow(Id::Tracks, 1);
    rig.typeTitle("Unknown");
    rig.press(Id::Done);
    EXPECT_EQ(rig.value("Playlist"), "1 0");
    EXPECT_EQ(rig.player.device().Order, (std::vector<int32_t>{2, 1}));

    rig.open();
    // Checked on the model, because the visible rows would look the same with the entries swapped.
    EXPECT_EQ(rig.editor->model().entries(), (std::vector<int32_t>{1, 0}));
}

TEST(PlayListEditor, CancelTheEscapeKeyAndTheCloseBoxStoreNothing) {
    const struct {
        const char* name;
        std::function<void(EditorRig&)> leave;
    } ways[] = {
        {"Cancel", [](EditorRig& r) { r.press(Id::Cancel); }},
        {"Escape", [](EditorRig& r) { QTest::keyClick(r.list(Id::Tracks), Qt::Key_Escape); }},
        {"close box", [](EditorRig& r) { r.editor->close(); }},
    };
    for (const auto& way : ways) {
        EditorRig rig;
        // A record the editor wrote before, so every value is there to be kept.
        rig.open();
        rig.press(Id::Done);
        const auto before = rig.snapshot();
        const std::string titles = rig.titlesFile();
        const std::vector<int32_t> order = rig.player.device().Order;
        // The preparing Done above already notified once, so the count starts again for the edits
        // that are to be thrown away.
        rig.titlesChanged = 0;

        TPlayList& editor = rig.open();
        rig.edit(Id::DiscTitle)->setText("Changed");
        rig.clickRow(Id::Tracks, 0);
        rig.typeTitle("Renamed");
        // Leaves six entries, which Done would store as "0 1 2 0 1 2" with a Count of 6, so
        // anything that slipped through would show in the snapshot.
        rig.press(Id::RemoveAll);
        rig.press(Id::AddAll);
        rig.press(Id::AddAll);
        way.leave(rig);

        // Leaving by any of the three ways must hide the editor and not delete it. The rig's
        // unique_ptr owns it, and the result is read next.
        EXPECT_FALSE(editor.isVisible()) << way.name;
        EXPECT_EQ(editor.result(), QDialog::Rejected) << way.name;
        EXPECT_EQ(rig.snapshot(), before) << way.name;
        EXPECT_EQ(rig.titlesFile(), titles) << way.name;
        EXPECT_EQ(rig.player.device().Order, order) << way.name;
        EXPECT_EQ(rig.titlesChanged, 0) << way.name;
    }
}

TEST(PlayListEditor, DoubleClicksAddAndRemoveAndTheButtonsFollowTheList) {
    EditorRig rig;
    rig.open();
    QPushButton* remove = rig.button(Id::Remove);
    QPushButton* removeAll = rig.button(Id::RemoveAll);
    rig.press(Id::RemoveAll);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(removeAll->isEnabled());
    rig.press(Id::Remove); // nothing selected: nothing happens
    EXPECT_TRUE(EditorRig::texts(rig.list(Id::PlayList)).empty());

    // A double click adds the track once, although a single click on the same row came before it.
    // The new entry is not selected, so Remove stays disabled.
    rig.doubleClickRow(Id::Tracks, 1);
    EXPECT_EQ(EditorRig::texts(rig.list(Id::PlayList)), (std::vector<std::string>{"Track 2"}));
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(removeAll->isEnabled());
    rig.doubleClickRow(Id::Tracks, 2);

    rig.clickRow(Id::PlayList, 0);
    EXPECT_TRUE(remove->isEnabled());
    // Removes "Track 2", and "Track 3" moves up into its row. The selection is cleared and does
    // not pass to that neighbour, so another press of Remove cannot take it by accident.
    rig.doubleClickRow(Id::PlayList, 0);
    EXPECT_EQ(EditorRig::texts(rig.list(Id::PlayList)), (std::vector<std::string>{"Track 3"}));
    EXPECT_EQ(EditorRig::selectedRow(rig.list(Id::PlayList)), -1);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(removeAll->isEnabled());

    // Works on the entry that has just moved up. With the last one gone, Remove All is disabled as
    // well.
    rig.doubleClickRow(Id::PlayList, 0);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(removeAll->isEnabled());
}

TEST(PlayListEditor, APlayListStopsAtAHundredEntriesAndSaysSo) {
    // The editor opens with the 30 tracks already in the play list, so two Add All presses reach
    // 60 and 90 without a message.
    EditorRig rig(30);
    rig.open();
    rig.press(Id::AddAll);
    rig.press(Id::AddAll);
    EXPECT_TRUE(rig.player.prompter.messages().empty());
    rig.press(Id::AddAll); // 90 + 30: ten fit
    ASSERT_EQ(rig.player.prompter.messages().size(), 1u);
    EXPECT_EQ(rig.player.prompter.messages()[0].caption, "PlayList Editor");
    EXPECT_TRUE(rig.player.prompter.messages()[0].text.contains("100"));
    EXPECT_EQ(rig.list(Id::PlayList)->count(), 100);
    // Add All fills up to the limit instead of refusing outright. Entries 90 to 99 are tracks 1 to
    // 10, so the last row is "Track 10".
    EXPECT_EQ(rig.list(Id::PlayList)->item(99)->text(), "Track 10");

    // With the list already full, a single Add gives its own message and changes nothing.
    rig.clickRow(Id::Tracks, 4);
    rig.press(Id::Add);
    EXPECT_EQ(rig.player.prompter.messages().size(), 2u);
    EXPECT_EQ(rig.list(Id::PlayList)->count(), 100);

    rig.press(Id::Done);
    EXPECT_EQ(rig.value("Count"), "100");
    const std::vector<int32_t> stored = CDControl::ParsePlayList(*rig.value("Playlist"));
    ASSERT_EQ(stored.size(), 100u);
    // Zero-based, so 9 is the "Track 10" seen in the last row.
    EXPECT_EQ(stored[99], 9);
    EXPECT_EQ(rig.player.device().Order.size(), 100u);
    rig.open();
    EXPECT_EQ(rig.list(Id::PlayList)->count(), 100);
}

TEST(PlayListEditor, DoneWritesTheRecordItOpenedWhateverTheDriveHoldsThen) {
    const struct {
        const char* name;
        std::function<void(VirtualDrive&)> change;
    } changes[] = {
        {"another disc", [](VirtualDrive& drive) { drive.insertDisc(AudioDisc(4)); }},
        {"no disc", [](VirtualDrive& drive) { drive.removeDisc(); }},
    };
    for (const auto& c : changes) {
        EditorRig rig;
        // Read before the disc is changed, since the device would answer for the new contents of
        // the drive afterwards.
        const std::string identity = rig.player.device().GetInfo(0);
        rig.open();
        rig.edit(Id::DiscTitle)->setText("First Disc");
        rig.clickRow(Id::Tracks, 2);
        rig.typeTitle("Coda");
        c.change(*rig.player.drive);
        // The panel's poll notices the change and its disc wait takes in what is there.
        rig.player.time.advance(3s);
        const std::string now = rig.player.app().Catalogue().CurrentDiscKey();
        // Without a different current key, the checks below would compare the record with itself
        // and prove nothing.
        ASSERT_NE(now, rig.record) << c.name;
        // Taken after the disc wait has run, so whatever that did to Order is part of the starting
        // point and a later difference can come from Done alone.
        const std::vector<int32_t> order = rig.player.device().Order;
        const auto before = rig.snapshot();
        const auto nowBefore = rig.snapshot(now);

        rig.press(Id::Done);
        EXPECT_EQ(rig.value("title"), "First Disc") << c.name;
        EXPECT_EQ(rig.value("2"), "Coda") << c.name;
        EXPECT_EQ(rig.value("Count"), "3") << c.name;
        // Shows that Done really wrote to the first disc's record, so the unchanged record of the
        // current disc is not just the result of Done doing nothing.
        EXPECT_NE(rig.snapshot(), before) << c.name;
        // The disc in the drive keeps its record (none for an empty drive), order and title.
        EXPECT_EQ(rig.snapshot(now), nowBefore) << c.name;
        EXPECT_EQ(rig.player.device().Order, order) << c.name;
        // The title line belongs to the disc now in the drive, so new titles for another disc must
        // not make the panel refresh it.
        EXPECT_EQ(rig.titlesChanged, 0) << c.name;
        // A search and not a comparison, because the file may also hold an entry for the disc that
        // is in the drive now.
        EXPECT_NE(rig.titlesFile().find(identity + "\r\nFirst Disc\r\n"), std::string::npos)
            << c.name;
        // With the drive empty, Done must not create a record under the current key, and the
        // titles file holds the first disc's entry alone.
        if (!rig.player.drive->disc()) {
            EXPECT_EQ(rig.player.store().openKey(now), nullptr) << now;
            EXPECT_EQ(rig.titlesFile(), identity + "\r\nFirst Disc\r\n");
        }
    }
}

TEST(PlayListEditor, HelpComesFromTheButtonF1TheCaptionAndARightClick) {
    // The Help button asks for a topic and names no control, so control is 0 there. The other ways
    // ask for help on one control and must pass both its number and its context.
    const struct {
        const char* name;
        std::function<void(EditorRig&)> ask;
        RecordingHelp::Kind kind;
        int control;
        int context;
    } cases[] = {
        {"Help button", [](EditorRig& r) { r.press(Id::Help); }, RecordingHelp::Kind::Topic, 0,
         229},
        {"right click on the tracks",
         [](EditorRig& r) {
             // A right click on a list lands on its viewport, which is not the widget that carries
             // the control's number. The editor has to find its way from there to the list.
             QListWidget* box = r.list(Id::Tracks);
             QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                     box->viewport()->mapToGlobal(QPoint(5, 5)));
             QApplication::sendEvent(box->viewport(), &event);
         },
         RecordingHelp::Kind::ControlHelp, Id::Tracks, 223},
        {"right click on the play list",
         [](EditorRig& r) {
             QListWidget* box = r.list(Id::PlayList);
             QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                     box->viewport()->mapToGlobal(QPoint(5, 5)));
             QApplication::sendEvent(box->viewport(), &event);
         },
         RecordingHelp::Kind::ControlHelp, Id::PlayList, 222},
        {"right click on Done",
         [](EditorRig& r) {
             QPushButton* done = r.button(Id::Done);
             QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                     done->mapToGlobal(QPoint(2, 2)));
             QApplication::sendEvent(done, &event);
         },
         RecordingHelp::Kind::ControlHelp, Id::Done, 225},
        {"F1 in the artist box",
         [](EditorRig& r) {
             // F1 asks about the control that has the focus, so the focus is set first and not
             // left to the way the editor opened.
             r.edit(Id::Artist)->setFocus();
             QTest::keyClick(r.edit(Id::Artist), Qt::Key_F1);
         },
         RecordingHelp::Kind::ControlHelp, Id::Artist, 217},
        {"caption's help, then the track title box",
         [](EditorRig& r) {
             QLineEdit* box = r.edit(Id::TrackTitle);
             // This is the event Qt sends to a widget clicked after the caption's help button was
             // used.
             QHelpEvent event(QEvent::WhatsThis, QPoint(3, 3), box->mapToGlobal(QPoint(3, 3)));
             QApplication::sendEvent(box, &event);
         },
         RecordingHelp::Kind::ControlHelp, Id::TrackTitle, 224},
    };
    for (const auto& c : cases) {
        EditorRig rig;
        TPlayList& editor = rig.open();
        EXPECT_FALSE(editor.helpUsed()) << c.name;
        c.ask(rig);
        // Help on a control appears as a popup, while the topic from the Help button does not.
        const bool popup = c.kind == RecordingHelp::Kind::ControlHelp;
        ASSERT_EQ(rig.player.help.calls.size(), 1u) << c.name;
        EXPECT_EQ(rig.player.help.calls[0],
                  (RecordingHelp::Call{c.kind, &editor, c.context, c.control, popup}))
            << c.name;
        EXPECT_TRUE(editor.helpUsed()) << c.name;
        // Destroying the editor is what sends Quit, exactly one call after the request above. The
        // check that compares the owner with &editor must come before this line.
        rig.editor.reset();
        ASSERT_EQ(rig.player.help.calls.size(), 2u) << c.name;
        EXPECT_EQ(rig.player.help.calls[1].kind, RecordingHelp::Kind::Quit) << c.name;
    }

    // An editor that showed no help does not tell the engine to quit.
    EditorRig rig;
    rig.open();
    rig.press(Id::Done);
    rig.editor.reset();
    EXPECT_TRUE(rig.player.help.calls.empty());
}

TEST(PlayListEditor, TheEditButtonOpensTheEditorModallyOverThePanel) {
    EditorRig rig;
    TWakoraDlgClient& panel = rig.player.panel();
    bool opened = false;
    // Queued before the command, because Command does not return until the modal editor is closed.
    // The timer fires inside the editor's own event loop and works the dialog from there.
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<TPlayList*>(QApplication::activeModalWidget());
        if (!editor) {
            // If some other dialog came up, it is closed so that Command can return. The test then
            // fails on opened and does not hang.
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        opened = true;
        EXPECT_EQ(editor->parentWidget(), &panel);
        const DialogUnits units = DialogUnits::forFont(editor->font());
        // The offset of 33 by 21 dialog units counts from the panel's top left corner and is
        // mapped to the screen, because a dialog is a window and its position is in screen
        // coordinates.
        EXPECT_EQ(editor->pos(), panel.mapToGlobal(QPoint(units.x(33), units.y(21))));
        // The panel built this editor itself, so the rig's editor pointer is empty and its control
        // helpers cannot be used here.
        editor->findChild<QLineEdit*>(QString::number(Id::DiscTitle))->setText("Night Train");
        QTest::mouseClick(editor->findChild<QPushButton*>(QString::number(Id::Done)),
                          Qt::LeftButton);
    });
    panel.Command(ControlId::Edit);
    // Catches the case where the lambda left early and none of its expectations ran.
    EXPECT_TRUE(opened);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(rig.titleLine(), "Night Train / Unknown");
    EXPECT_EQ(rig.value("title"), "Night Train");
}

TEST(PlayListEditor, EachLabelNamesItsControlForAScreenReader) {
    EditorRig rig;
    rig.open();
    // Edits and lists have no caption of their own to be read out, so the name has to come from
    // the label beside them. The expected text must match the label exactly, spelling included.
    const std::pair<int, const char*> named[] = {
        {Id::DiscTitle, "CD Tittle:"},     {Id::Artist, "Artist:"},
        {Id::PlayList, "PLAY LIST"},       {Id::Tracks, "TRACKS"},
        {Id::TrackTitle, "Track Tittle:"},
    };
    for (const auto& [id, name] : named)
        EXPECT_EQ(QAccessible::queryAccessibleInterface(rig.control<QWidget>(id))
                      ->text(QAccessible::Name),
                  QString::fromLatin1(name))
            << id;
}

} // namespace
