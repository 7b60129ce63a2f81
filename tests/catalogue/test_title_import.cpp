/*
 * Runs the title import against INI files in a Wine prefix, an import directory or the data
 * directory, and checks what reaches the disc's record and the titles file. Each test puts in a
 * disc first, because the section to look for is named after it: identity() in musicbox.ini,
 * hexIdentity() in cdplayer.ini. An import changes the stored record; the device's own Order
 * follows when LoadDiscRecord is called.
 */
#include "catalogue_rig.h"

#include "catalogue/private_profile.h"

#include <sys/stat.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

class TitleImportTest : public CatalogueTest {
protected:
    // The Windows directory of the Wine prefix the rig points at.
    QString windowsDir() const { return dir_.filePath("wine/drive_c/windows"); }

    // Taken from the current device, so read it after insert, and again after each new disc.
    std::string hexIdentity() { return cd->GetInfo(1); }

    void import() { catalogue->ImportTitles(); }
};

TEST_F(TitleImportTest, CdPlayerSectionWithThreeTitlesAndAShortPlayList) {
    CDControl& device = insert(AudioDisc(3));
    writeFile(windowsDir() + "/cdplayer.ini", "[" + hexIdentity() +
                                                  "]\r\n"
                                                  "EntryType=1\r\n"
                                                  "artist=The Band\r\n"
                                                  "title=First Album\r\n"
                                                  "numtracks=3\r\n"
                                                  "0=Opening\r\n"
                                                  "1=Middle\r\n"
                                                  "2=Closing\r\n"
                                                  "numplay=2\r\n"
                                                  "order=2 0\r\n");
    import();

    EXPECT_EQ(text("artist"), "The Band");
    EXPECT_EQ(text("title"), "First Album");
    EXPECT_EQ(text("0"), "Opening");
    EXPECT_EQ(text("1"), "Middle");
    EXPECT_EQ(text("2"), "Closing");
    EXPECT_EQ(text("Count"), "2");
    EXPECT_EQ(text("Playlist"), "2 0");
    EXPECT_EQ(text("Written"), "1");
    EXPECT_EQ(raw("Checked"), "\0"s) << "the caller sets it, not the import";
    EXPECT_EQ(text("UsePlayList"), std::nullopt);
    EXPECT_EQ(titlesBytes(), identity() + "\r\nFirst Album\r\n");

    EXPECT_EQ(device.Order, (std::vector<int32_t>{1, 2, 3})) << "until the next load";
    // The stored list counts tracks from 0 and Order counts from 1, so "2 0" becomes 3, 1.
    device.LoadDiscRecord();
    EXPECT_EQ(device.Order, (std::vector<int32_t>{3, 1}));
}

TEST_F(TitleImportTest, CdPlayerSectionInCapitalsWithoutArtistAndTitle) {
    insert(AudioDisc(2));
    std::string section = hexIdentity();
    for (char& c : section)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    writeFile(windowsDir() + "/cdplayer.ini",
              "[" + section + "]\nnumtracks=2\n0=One\n1=\"Two\"\nnumplay=1\norder=1\n");
    import();
    // A section without these keys still counts as found, and the missing texts are stored as "0"
    // instead of staying "Unknown".
    EXPECT_EQ(text("artist"), "0");
    EXPECT_EQ(text("title"), "0");
    EXPECT_EQ(text("1"), "Two");
}

// Without a play list the disc plays in its own order, not track 1 alone; a list without its
// count plays whole.
TEST_F(TitleImportTest, CdPlayerSectionWithoutAPlayList) {
    struct Case {
        std::string keys;
        std::string count;
        std::string playList;
        std::vector<int32_t> order;
    };
    // A length without a list (numplay=2 alone) is ignored, and a list without a length counts its
    // own entries, 3 for "3 1 2". Keys without '=' are as good as absent.
    const std::vector<Case> cases = {
        {"", "4", "0 1 2 3", {1, 2, 3, 4}},
        {"numplay=2\n", "4", "0 1 2 3", {1, 2, 3, 4}},
        {"order=3 1 2\n", "3", "3 1 2", {4, 2, 3}},
        {"numplay\norder\n", "4", "0 1 2 3", {1, 2, 3, 4}},
    };
    int seconds = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The changing second argument, 101, 102 and on, gives each round a different disc, so
        // that no round starts from the values imported by the one before.
        CDControl& device = insert(AudioDisc(4, ++seconds));
        writeFile(windowsDir() + "/cdplayer.ini",
                  "[" + hexIdentity() + "]\nnumtracks=4\n0=A\n1=B\n2=C\n3=D\n" + c.keys);
        import();
        EXPECT_EQ(text("Count"), c.count);
        EXPECT_EQ(text("Playlist"), c.playList);
        device.LoadDiscRecord();
        EXPECT_EQ(device.Order, c.order);
    }
}

TEST_F(TitleImportTest, MusicBoxLayout) {
    struct Case {
        std::string name;
        std::string section; // after the section header
        std::string title;
        // Expected titles from stored name "0" on: Track1 in the file is "0" in the record.
        std::vector<std::string> tracks;
        std::string playList;
        std::string count;
    };
    // Titles end at the first missing number, so Track3 is not taken when Track2 is absent. The
    // play list text is stored with its double space as it stands, yet Count is 2, since numbers
    // are counted and not blanks. A missing list becomes the 8 tracks of the disc, however few
    // titles the file has.
    const std::vector<Case> cases = {
        {"five tracks",
         "DiscTitle=Five\nTrack1=A\nTrack2=B\nTrack3=C\nTrack4=D\nTrack5=E\nPlayList=4 3 2 1 0\n",
         "Five",
         {"A", "B", "C", "D", "E"},
         "4 3 2 1 0",
         "5"},
        {"no disc title, no play list: the disc order",
         "Track1=A\n",
         "",
         {"A"},
         "0 1 2 3 4 5 6 7",
         "8"},
        {"two spaces in the play list",
         "Track1=A\nTrack2=B\nPlayList=1  0\n",
         "",
         {"A", "B"},
         "1  0",
         "2"},
        {"the list ends at the first gap", "Track1=A\nTrack3=C\nPlayList=0\n", "", {"A"}, "0", "1"},
        {"'Empty' counts as absent",
         "Track1=A\nTrack2=Empty\nTrack3=C\n",
         "",
         {"A"},
         "0 1 2 3 4 5 6 7",
         "8"},
        {"an empty play list is none", "Track1=A\nPlayList=\n", "", {"A"}, "0 1 2 3 4 5 6 7", "8"},
    };
    int seconds = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        insert(AudioDisc(8, ++seconds));
        writeFile(windowsDir() + "/musicbox.ini", "[" + identity() + "]\n" + c.section);
        import();
        EXPECT_EQ(text("title"), c.title);
        EXPECT_EQ(text("artist"), "Unknown");
        for (std::size_t i = 0; i < c.tracks.size(); ++i)
            EXPECT_EQ(text(std::to_string(i)), c.tracks[i]);
        EXPECT_EQ(text(std::to_string(c.tracks.size())),
                  "Track " + std::to_string(c.tracks.size() + 1))
            << "titles beyond the file's keep their defaults";
        EXPECT_EQ(text("Playlist"), c.playList);
        EXPECT_EQ(text("Count"), c.count);
        EXPECT_EQ(text("Written"), "1");
    }
}

TEST_F(TitleImportTest, MusicBoxWinsOverCdPlayer) {
    insert(AudioDisc(2));
    writeFile(windowsDir() + "/musicbox.ini",
              "[" + identity() + "]\nDiscTitle=From MB\nTrack1=M\n");
    // This file has an artist that musicbox.ini lacks, and the artist still stays "Unknown": the
    // two files are not merged.
    writeFile(windowsDir() + "/cdplayer.ini",
              "[" + hexIdentity() + "]\ntitle=From CP\nartist=X\nnumtracks=1\n0=C\n");
    import();
    EXPECT_EQ(text("title"), "From MB");
    EXPECT_EQ(text("artist"), "Unknown");
    EXPECT_EQ(text("0"), "M");
}

TEST_F(TitleImportTest, ADiscInNeitherFileKeepsItsDefaults) {
    insert(AudioDisc(2));
    writeFile(windowsDir() + "/musicbox.ini", "[1]\nTrack1=Other disc\n");
    writeFile(windowsDir() + "/cdplayer.ini", "[1]\n0=Other disc\n");
    // Forgets any writes made while the disc was put in, so that what is checked below belongs to
    // the import.
    store->writes.clear();
    import();
    EXPECT_TRUE(store->writes.empty());
    EXPECT_EQ(text("title"), "Unknown");
    EXPECT_FALSE(QFileInfo::exists(titlesPath()));
}

TEST_F(TitleImportTest, MalformedFilesGiveDefaults) {
    insert(AudioDisc(3));
    std::string junk = "\0\x01\xff\xfe\x80"s;
    // Each header lacks its ']' and is thus a key line, so musicbox.ini has no section for the
    // disc and the import goes on to cdplayer.ini.
    for (int i = 0; i < 12; ++i)
        junk += std::string(8 * 1024, static_cast<char>('a' + i)) + "\r\n[" + hexIdentity() + "\n";
    writeFile(windowsDir() + "/musicbox.ini", junk);
    // The section is there, but every value is out of shape.
    writeFile(windowsDir() + "/cdplayer.ini", "[" + hexIdentity() +
                                                  "]\n0=" + std::string(5000, 'x') +
                                                  "\nnumtracks=1000000\nnumplay\norder=\0\n"s);
    import();
    EXPECT_EQ(text("0"), std::string(48, 'x')) << "track titles are cut to 48 characters";
    EXPECT_EQ(text("1"), "0") << "absent track keys give \"0\"";
    EXPECT_EQ(text("98"), "0");
    EXPECT_EQ(text("99"), std::nullopt) << "no disc has more than 99 tracks";
    EXPECT_EQ(text("title"), "0");
    EXPECT_EQ(text("Playlist"), "0 1 2") << "an empty play list gives the disc order";
    EXPECT_EQ(text("Count"), "3");
    // The record has 99 titles, but the order follows the 3 tracks of the disc itself.
    cd->LoadDiscRecord();
    EXPECT_EQ(cd->Order, (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(TitleImportTest, FilesAreLookedForInTheirPlacesInOrder) {
    insert(AudioDisc(2));
    const QString importDir = dir_.filePath("import");
    const auto place = [&](const QString& path, const std::string& title) {
        writeFile(path, "[" + identity() + "]\nDiscTitle=" + title + "\nTrack1=x\n");
    };
    const auto importedTitle = [&]() {
        // Puts the title back before each run; otherwise a run that finds no file would show the
        // title of the run before.
        setText("title", "Unknown");
        import();
        return text("title").value_or("(none)");
    };
    // All three places are filled at once and each title names its place, so taking the front one
    // away must bring up the next.
    place(importDir + "/musicbox.ini", "from the import directory");
    place(dataPath("musicbox.ini"), "from the data directory");
    place(windowsDir() + "/MUSICBOX.INI", "from Wine");

    qputenv("SPINDLO_IMPORT_DIR", QFile::encodeName(importDir));
    EXPECT_EQ(importedTitle(), "from the import directory");

    // A pipe in the first place is skipped (opening it would block), as is a relative
    // directory.
    QFile::remove(importDir + "/musicbox.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(importDir + "/musicbox.ini").constData(), 0600), 0);
    EXPECT_EQ(importedTitle(), "from the data directory");
    qputenv("SPINDLO_IMPORT_DIR", "import");
    EXPECT_EQ(importedTitle(), "from the data directory");

    QFile::remove(dataPath("musicbox.ini"));
    EXPECT_EQ(importedTitle(), "from Wine") << "the name compares without regard to case";

    // The last place left is now reached by a relative path, which is not used, so the title stays
    // as the lambda reset it.
    qputenv("WINEPREFIX", "relative/prefix");
    EXPECT_EQ(importedTitle(), "Unknown");
}

} // namespace
