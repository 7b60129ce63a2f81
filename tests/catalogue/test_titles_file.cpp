#include "catalogue_rig.h"

#include "catalogue/titles_file.h"

#include <QBuffer>

#include <map>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

using TitlesFileTest = CatalogueTest;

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
    const std::vector<Case> cases = {
        {"1\r\nA\r\n2", "1\r\nA\r\n2\r\n\r\n5\r\nE\r\n"},
        {"1\r\nA\r\n2\r\n", "1\r\nA\r\n2\r\n\r\n5\r\nE\r\n"},
        {"1\r\nA", "1\r\nA\r\n5\r\nE\r\n"},
        {"1\nA\n", "1\nA\n5\r\nE\r\n"},
        {"", "5\r\nE\r\n"},
        {"7\r\n5\r\n", "7\r\n5\r\n"}, // the identity on a title line counts as listed
        {std::string(3000, 'z') + "\r\n5", std::string(3000, 'z') + "\r\n5"},
    };
    TitlesFile file(titlesPath());
    for (const Case& c : cases) {
        writeFile(titlesPath(), c.before);
        file.add("5", "E");
        EXPECT_EQ(titlesBytes(), c.after) << "before: " << c.before;
    }
}

TEST_F(TitlesFileTest, WithoutADataDirectoryNothingIsWritten) {
    state.ProgramDir.clear();
    insert(AudioDisc(3));
    catalogue->ShowDiscTitle();
    catalogue->RebuildTitlesFile();
    EXPECT_TRUE(catalogue->titlesFile().listTitles(identity()).titles.empty());
    EXPECT_TRUE(QDir(dir_.path()).entryList({"*.zqd"}, QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists("titles.zqd")) << "nothing lands in the working directory";
}

} // namespace
