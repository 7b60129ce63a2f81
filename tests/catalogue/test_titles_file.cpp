/*
 * Checks the titles file, which holds two lines for each disc, its identity and then its title.
 * The catalogue adds a disc once and takes changed titles from the store records on a rebuild.
 * Readers and add go by a line's position in its pair, so a missing line has to be made up before
 * another pair can follow. The later tests cover a full disk, file modes, a symbolic link in the
 * file's place and a missing data directory.
 */
#include "catalogue_rig.h"

#include "catalogue/titles_file.h"
#include "support/file_trouble.h"

#include <QBuffer>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

using TitlesFileTest = CatalogueTest;

// Works on bytes in memory. QBuffer keeps a pointer to data and no copy, so data has to live until
// the listing is done.
TitlesFile::Listing List(std::string bytes, std::string_view identity) {
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return TitlesFile::ListTitles(buffer, identity);
}

std::optional<std::string> Find(std::string bytes, std::string_view title) {
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return TitlesFile::FindByTitle(buffer, title);
}

TEST_F(TitlesFileTest, FirstStartListsTheDiscWithItsDefaultTitle) {
    insert(AudioDisc(12));
    catalogue->ShowDiscTitle();
    const std::string first = identity() + "\r\nUnknown\r\n";
    EXPECT_EQ(titlesBytes(), first);

    // Listed once; a later title waits for the rebuild.
    setText("title", "Renamed");
    // The identity is already in the file, so neither call changes it, even though the record now
    // has another title.
    catalogue->ShowDiscTitle();
    catalogue->AddToTitlesFile();
    EXPECT_EQ(titlesBytes(), first);
    catalogue->RebuildTitlesFile();
    EXPECT_EQ(titlesBytes(), identity() + "\r\nRenamed\r\n");

    // A second disc is appended after the first.
    const std::string firstIdentity = identity();
    insert(AudioDisc(3));
    catalogue->AddToTitlesFile();
    EXPECT_EQ(titlesBytes(), firstIdentity + "\r\nRenamed\r\n" + identity() + "\r\nUnknown\r\n");
}

TEST_F(TitlesFileTest, RebuildWritesEveryRecordButTheSettingsInStoreOrder) {
    insert(AudioDisc(2));
    const std::string longTitle(300, 't');
    // "42" has no title and gets an empty line. In "8" the carriage return and the line feed each
    // become a space, as a raw line end would break the pairing. The 300 letters are written
    // whole; the cut to a limit is made on reading.
    const std::vector<std::pair<std::string, std::optional<std::string>>> records = {
        {"7", "Seven"},       {"123456789012345", "Long name"},
        {"42", std::nullopt}, {"8", "Two\r\nlines"},
        {"9", longTitle},
    };
    for (const auto& [name, title] : records) {
        auto key = realStore->createKey("Software\\Varnick\\Spindlo\\" + name);
        ASSERT_TRUE(key);
        if (title) {
            WriteText(*key, "title", *title);
        }
    }
    // Settings is a subkey beside the records and not a disc; listing it would add a false pair.
    const uint8_t flag = 1;
    realStore->createKey("Software\\Varnick\\Spindlo\\Settings")
        ->writeValue("Autoload", StoreValueType::Binary, &flag, 1);
    writeFile(titlesPath(), "999\r\nGone\r\n");

    catalogue->RebuildTitlesFile();

    const std::map<std::string, std::string> titles = {
        {identity(), "Unknown"}, {"7", "Seven"},  {"123456789012345", "Long name"}, {"42", ""},
        {"8", "Two  lines"},     {"9", longTitle}};
    std::string expected;
    auto parent = realStore->openKey("Software\\Varnick\\Spindlo");
    // Asks the store for its own order instead of assuming one. at() throws for a name that is not
    // in titles, so an unexpected record fails the test.
    for (uint32_t i = 0; auto name = parent->subkeyName(i); ++i) {
        if (*name != "Settings")
            expected += *name + "\r\n" + titles.at(*name) + "\r\n";
    }
    EXPECT_EQ(titlesBytes(), expected);
    EXPECT_EQ(expected.find("Settings"), std::string::npos);
    EXPECT_EQ(expected.find("Gone"), std::string::npos);
}

TEST_F(TitlesFileTest, RebuildWithoutRecordsEmptiesTheFile) {
    writeFile(titlesPath(), "999\r\nGone\r\n");
    insert(AudioDisc(3, 180, false)); // no audio: no record
    catalogue->RebuildTitlesFile();
    EXPECT_TRUE(QFileInfo::exists(titlesPath()));
    EXPECT_EQ(titlesBytes(), "");
}

TEST(TitlesFileReaders, ListAndFindFollowThePairs) {
    // Identity B2 and title Alpha both occur twice. The current title is the last one for its
    // identity, while a search by title gives the first match, "1" and not "3".
    const std::string file = "1\r\nAlpha\r\nB2\r\nBeta\r\n3\r\nAlpha\r\nB2\r\nBeta again\r\n";
    const TitlesFile::Listing listing = List(file, "B2");
    EXPECT_EQ(listing.titles, (std::vector<std::string>{"Alpha", "Beta", "Alpha", "Beta again"}));
    EXPECT_EQ(listing.currentTitle, "Beta again");
    EXPECT_EQ(List(file, "9").currentTitle, std::nullopt);

    EXPECT_EQ(Find(file, "Alpha"), "1");
    EXPECT_EQ(Find(file, "Beta"), "B2");
    EXPECT_EQ(Find(file, "alpha"), "B2") << "titles compare exactly; no match gives the last";
    EXPECT_EQ(Find(file, "Typed by hand"), "B2");

    EXPECT_TRUE(List("", "1").titles.empty());
    EXPECT_EQ(Find("", "Alpha"), std::nullopt);
}

TEST(TitlesFileReaders, DamagedFilesKeepTheirPairs) {
    struct Case {
        std::string name;
        std::string file;
        std::vector<std::string> titles;
        std::string findTitle;
        std::optional<std::string> found;
    };
    const std::string x98(98, 'x');
    std::string e120;
    for (int i = 0; i < 120; ++i)
        e120 += "\xc3\xa9";
    // Titles are cut to 98 characters and identities to 18, and the rest of a long line is
    // skipped, so the next pair still begins at its identity. Of the 120 two-byte characters 98
    // come back, which is 196 bytes. A carriage return belongs to the line end only before a line
    // feed. Searching for "none" gives the identity of the last pair.
    const std::vector<Case> cases = {
        {"odd number of lines", "1\r\nA\r\n2\r\n", {"A", ""}, "none", "2"},
        {"overlong title",
         "1\r\n" + std::string(5000, 'x') + "\r\n2\r\nB\r\n",
         {x98, "B"},
         "B",
         "2"},
        {"overlong identity",
         std::string(5000, '9') + "\r\nA\r\n2\r\nB\r\n",
         {"A", "B"},
         "A",
         std::string(18, '9')},
        {"line feeds only", "1\nA\n2\nB\n", {"A", "B"}, "B", "2"},
        {"no line end at the end", "1\r\nA\r\n2\r\nB", {"A", "B"}, "B", "2"},
        {"carriage return inside", "1\r\nA\rB\r\n", {"A\rB"}, "A\rB", "1"},
        {"binary bytes", "\0\xff\r\n\x80\x81\r\n"s, {"\x80\x81"}, "\x80\x81", "\0\xff"s},
        {"characters, not bytes", "1\r\n" + e120 + "\r\n", {e120.substr(0, 196)}, "none", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(List(c.file, "").titles, c.titles);
        EXPECT_EQ(Find(c.file, c.findTitle), c.found);
    }
}

TEST_F(TitlesFileTest, AddingToADamagedFileStartsAWholePair) {
    struct Case {
        std::string before;
        std::string after;
    };
    // Where the last pair lacks its title, an empty title line goes in before "5"; without it "5"
    // would be read as the title of "2". After "1", "A" without a line end, just that line end is
    // made up.
    const std::vector<Case> cases = {
        {"1\r\nA\r\n2", "1\r\nA\r\n2\r\n\r\n5\r\nE\r\n"},
        {"1\r\nA\r\n2\r\n", "1\r\nA\r\n2\r\n\r\n5\r\nE\r\n"},
        {"1\r\nA", "1\r\nA\r\n5\r\nE\r\n"},
        {"1\nA\n", "1\nA\n5\r\nE\r\n"},
        {"", "5\r\nE\r\n"},
        // A title line that reads like the identity is a title, not the disc.
        {"7\r\n5\r\n", "7\r\n5\r\n5\r\nE\r\n"},
        {std::string(3000, 'z') + "\r\n5", std::string(3000, 'z') + "\r\n5\r\n5\r\nE\r\n"},
        {"5\r\nOld\r\n", "5\r\nOld\r\n"},
        {"1\r\nA\r\n5\r\n\r\n", "1\r\nA\r\n5\r\n\r\n"}, // listed, with an empty title
        // Listed without its title line: the pair is completed.
        {"1\r\nA\r\n5\r\n", "1\r\nA\r\n5\r\nE\r\n"},
        {"1\r\nA\r\n5", "1\r\nA\r\n5\r\nE\r\n"},
    };
    // One object serves all cases while the file is rewritten under it, so add has to look at the
    // file anew each time.
    TitlesFile file(titlesPath());
    for (const Case& c : cases) {
        writeFile(titlesPath(), c.before);
        file.add("5", "E");
        EXPECT_EQ(titlesBytes(), c.after) << "before: " << c.before;
    }
}

// A full disk in the middle of the pair: the file keeps its old length, so the disc is still
// missing and the next add lists it whole.
TEST_F(TitlesFileTest, AnAppendIsTheWholePairOrNothing) {
    const std::string before = "1\r\nA\r\n";
    writeFile(titlesPath(), before);
    TitlesFile file(titlesPath());
    {
        // The file has 6 bytes and may grow to 9, but the pair takes 16, so there is room for just
        // 3 of them.
        const ScopedFileSizeLimit full(before.size() + 3);
        file.add("12345", "A title");
    }
    EXPECT_EQ(titlesBytes(), before);
    file.add("12345", "A title");
    EXPECT_EQ(titlesBytes(), before + "12345\r\nA title\r\n");
}

mode_t Mode(const QString& path) {
    // lstat looks at a link itself and not at its target. The mask keeps the permission bits and
    // drops the file type; 0 comes back on failure, which matches none of the expected modes.
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(TitlesFileTest, TheFileAndItsDirectoryAreTheUsersAloneWhateverTheUmask) {
    // With a mask of 0 the system takes no permission bits away, so the modes seen are the code's
    // own doing. The mask belongs to the whole process and is put back before the checks.
    const mode_t saved = umask(0);
    insert(AudioDisc(3));
    catalogue->AddToTitlesFile();
    const mode_t afterAdd = Mode(titlesPath());
    // Removed so that the rebuild has to create the file and cannot inherit the mode left by the
    // add.
    QFile::remove(titlesPath());
    catalogue->RebuildTitlesFile();
    umask(saved);
    EXPECT_EQ(Mode(QFileInfo(titlesPath()).absolutePath()), 0700u);
    EXPECT_EQ(afterAdd, 0600u);
    EXPECT_EQ(Mode(titlesPath()), 0600u);
    EXPECT_EQ(titlesBytes(), identity() + "\r\nUnknown\r\n");

    // A file left readable by an older run is put right at the next add.
    ASSERT_EQ(chmod(QFile::encodeName(titlesPath()).constData(), 0666), 0);
    insert(AudioDisc(4));
    catalogue->AddToTitlesFile();
    EXPECT_EQ(Mode(titlesPath()), 0600u);
}

// A link planted at the titles file's place is not followed: its target is neither appended
// to, replaced nor changed in mode, the user is told once, and the run keeps its titles in
// memory.
TEST_F(TitlesFileTest, ASymbolicLinkIsNotFollowed) {
    const QString target = dir_.filePath("someone-elses.txt");
    writeFile(target, "precious\n");
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0644), 0);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(titlesPath()).absolutePath()));
    ASSERT_TRUE(QFile::link(target, titlesPath()));

    // Without a place in memory the file reads as empty and takes nothing.
    TitlesFile alone(titlesPath());
    alone.add("9", "Nine");
    alone.replace({{"9", "Nine"}});
    EXPECT_TRUE(alone.listTitles("9").titles.empty());

    auto fallback = std::make_shared<TitlesFile::Fallback>();
    std::vector<QString> reports;
    fallback->report = [&](const QString& path) { reports.push_back(path); };
    // A temporary object adds the first pair and another object finds it, so the titles in memory
    // belong to the shared Fallback. "One again" is not taken, because "1" is already listed.
    TitlesFile(titlesPath(), fallback).add("1", "One");
    TitlesFile file(titlesPath(), fallback);
    file.add("2", "Two");
    file.add("1", "One again");
    EXPECT_EQ(file.listTitles("1").titles, (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(file.findByTitle("Two"), "2");
    file.replace({{"3", "Three"}});
    EXPECT_EQ(file.listTitles("3").currentTitle, "Three");

    EXPECT_TRUE(QFileInfo(titlesPath()).isSymLink());
    QFile original(target);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), "precious\n");
    EXPECT_EQ(Mode(target), 0644u);
    // Two objects and several calls met the link, yet the path was reported once, as they share
    // the fallback.
    EXPECT_EQ(reports, std::vector<QString>{titlesPath()});

    // The catalogue says so in words, once.
    insert(AudioDisc(3));
    // Both catalogue calls below run into the link and one message results; the listing at the end
    // is served from memory.
    std::vector<QString> texts;
    catalogue->setReport([&](const QString& text) { texts.push_back(text); });
    catalogue->ShowDiscTitle();
    catalogue->RebuildTitlesFile();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts.front().contains(titlesPath())) << texts.front().toStdString();
    EXPECT_TRUE(texts.front().contains("symbolic link")) << texts.front().toStdString();
    EXPECT_EQ(catalogue->titlesFile().listTitles(identity()).currentTitle, "Unknown");
}

TEST_F(TitlesFileTest, WithoutADataDirectoryNothingIsWritten) {
    // Cleared before the disc goes in, so no title is stored under the old path. Unlike with the
    // link, no copy is kept in memory either, and the listing stays empty.
    state.ProgramDir.clear();
    insert(AudioDisc(3));
    catalogue->ShowDiscTitle();
    catalogue->RebuildTitlesFile();
    EXPECT_TRUE(catalogue->titlesFile().listTitles(identity()).titles.empty());
    EXPECT_TRUE(QDir(dir_.path()).entryList({"*.zqd"}, QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists("titles.zqd")) << "nothing lands in the working directory";
}

} // namespace
