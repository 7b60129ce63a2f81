/*
 * Pins down how an INI text is decoded, split into sections and keys, and looked up. Parse turns
 * bytes into a profile, from which getString and getInt return a cleaned value or the caller's
 * default. Load does the same for a file on disk, but gives an empty profile when the file is
 * absent, not a regular file or too large.
 */
#include "catalogue/private_profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// One lookup in one file text. A missing section or key gives "dflt", while "key=" gives an empty
// value, so the two can be told apart.
struct Case {
    std::string name;
    std::string file;
    std::string section;
    std::string key;
    std::string value; // read with default "dflt" and at most 148 characters
};

TEST(PrivateProfile, ReadsAsItsHomePlatformDoes) {
    const std::string longLine = "junk=" + std::string(64 * 1024, 'j');
    // The s suffix on texts with zero bytes keeps the whole literal; without it the string would
    // end at the first zero. Quotes are removed as an outer pair and only if both ends match. The
    // first section of a name wins even when a later one holds the key. Byte 0xe9 before a blank
    // is not valid UTF-8, so that text is read as Windows-1252, while the pair 0xc3 0xa9 is kept
    // as UTF-8.
    const std::vector<Case> cases = {
        {"plain", "[123]\r\nTrack1=Song\r\n", "123", "Track1", "Song"},
        {"case of section and key", "[abcDEF]\nTRACK1=Song\n", "ABCdef", "track1", "Song"},
        {"blanks around names and value", "  [s]  \n \t key \t=  a value \t \r\n", "s", "key",
         "a value"},
        {"blanks around the names asked for", "[s]\nkey=v\n", " s ", " key ", "v"},
        {"blanks inside the header count", "[ s ]\nkey=v\n", "s", "key", "dflt"},
        {"missing section", "[other]\nkey=v\n", "s", "key", "dflt"},
        {"missing key", "[s]\nother=v\n", "s", "key", "dflt"},
        {"empty value", "[s]\nkey=\n", "s", "key", ""},
        {"line without '='", "[s]\nkey\n", "s", "key", "dflt"},
        {"comment line", "[s]\n;key=v\n", "s", "key", "dflt"},
        {"'#' is no comment", "[s]\n#key=v\n", "s", "#key", "v"},
        {"first of duplicate keys", "[s]\nkey=one\nkey=two\n", "s", "key", "one"},
        {"only the first section of a name", "[s]\na=1\n[S]\nkey=v\n", "s", "key", "dflt"},
        {"keys before any section", "key=v\n[s]\n", "", "key", "dflt"},
        {"header without ']' is a key line", "[s]\n[t\nkey=v\n", "s", "key", "v"},
        {"header runs to the last ']'", "[a]b] tail\nkey=v\n", "a]b", "key", "v"},
        {"double quotes", "[s]\nkey=\"quoted \" text\"\n", "s", "key", "quoted \" text"},
        {"single quotes", "[s]\nkey='x'\n", "s", "key", "x"},
        {"unmatched quote", "[s]\nkey=\"x\n", "s", "key", "\"x"},
        {"mixed quotes", "[s]\nkey=\"x'\n", "s", "key", "\"x'"},
        {"lone quote", "[s]\nkey=\"\n", "s", "key", "\""},
        {"empty quotes", "[s]\nkey=\"\"\n", "s", "key", ""},
        {"'=' in the value", "[s]\nkey=a=b\n", "s", "key", "a=b"},
        {"cut to the limit", "[s]\nkey=" + std::string(200, 'v') + "\n", "s", "key",
         std::string(148, 'v')},
        {"zero byte ends a value", "[s]\nkey=ab\0cd\n"s, "s", "key", "ab"},
        {"zero byte ends a name", "[s]\nkey\0junk=v\n"s, "s", "key", "v"},
        {"DOS end-of-file mark", "[s]\nkey=v\x1a\n", "s", "key", "v"},
        {"lines of many kilobytes", "[s]\n" + longLine + "\nkey=v\n" + longLine, "s", "key", "v"},
        {"binary bytes", "[s]\n\x01\xfe junk\n\xff\xfe\x00=\x80\nkey=v\n"s, "s", "key", "v"},
        {"Windows-1252 text", "[s]\nkey=Caf\xe9 \x80\n", "s", "key", "Caf\xc3\xa9 \xe2\x82\xac"},
        {"UTF-8 with a mark", "\xef\xbb\xbf[s]\nkey=\xc3\xa9\n", "s", "key", "\xc3\xa9"},
        {"UTF-8 without a mark", "[s]\nkey=\xc3\xa9\n", "s", "key", "\xc3\xa9"},
        {"UTF-16 little endian", "\xff\xfe[\0s\0]\0\n\0k\0=\0\xe9\0"s, "s", "k", "\xc3\xa9"},
        {"UTF-16 big endian", "\xfe\xff\0[\0s\0]\0\n\0k\0=\0\xe9"s, "s", "k", "\xc3\xa9"},
        {"empty file", "", "s", "key", "dflt"},
    };
    for (const Case& c : cases) {
        const PrivateProfile profile = PrivateProfile::Parse(c.file);
        EXPECT_EQ(profile.getString(c.section, c.key, "dflt", 148), c.value) << c.name;
    }
}

TEST(PrivateProfile, DefaultsAndLimits) {
    const PrivateProfile profile =
        PrivateProfile::Parse("[s]\nwide=\xc3\xa9\xc3\xa9\xc3\xa9\nquoted=\"abcdef\"\n");
    // The default passes through the same trimming and quote removal as a stored value.
    EXPECT_EQ(profile.getString("s", "none", "Empty  ", 48), "Empty") << "trailing blanks go";
    EXPECT_EQ(profile.getString("s", "none", "\"q\"", 48), "q");
    EXPECT_EQ(profile.getString("s", "wide", "", 2), "\xc3\xa9\xc3\xa9") << "characters, not bytes";
    // Quotes go before the cut: "abcdef" becomes abcdef and then abc. Cutting first would leave an
    // opening quote and ab.
    EXPECT_EQ(profile.getString("s", "quoted", "", 3), "abc");
    EXPECT_EQ(profile.getString("s", "", "dflt", 48), "") << "the empty key name";
    EXPECT_EQ(PrivateProfile().getString("s", "k", "Empty", 48), "Empty");
}

TEST(PrivateProfile, ReadsOfSectionsInTurn) {
    const PrivateProfile profile = PrivateProfile::Parse("[a]\nk=1\n[b]\nk=2\n[A]\nk=3\n");
    // The second round repeats the lookups after others have run, one of them for a section that
    // does not exist, so nothing kept from an earlier lookup may leak into a later one.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(profile.getString("a", "k", "", 48), "1");
        EXPECT_EQ(profile.getString("b", "k", "", 48), "2");
        EXPECT_EQ(profile.getString("c", "k", "none", 48), "none");
    }
    // Both a and A are listed as the file has them, though a lookup of "a" stops at the first and
    // gives 1, not 3.
    EXPECT_EQ(profile.sectionNames(), (std::vector<std::string>{"a", "b", "A"}));
    EXPECT_EQ(profile.keyNames("B"), (std::vector<std::string>{"k"}));
}

TEST(PrivateProfile, Integers) {
    const PrivateProfile profile = PrivateProfile::Parse(
        "[s]\na=3\nb= 12 tracks\nc=abc\nd=\ne=-2\nf=99999999999\ng=+7\nh=\"5\"\n");
    // Digits are read up to the first other character, so "12 tracks" is 12, and "abc" is 0. An
    // empty value or a missing key gives the default, and a number too large stops at 2147483647.
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"a", 3},          {"b", 12}, {"c", 0}, {"d", -9},       {"e", -2},
        {"f", 2147483647}, {"g", 7},  {"h", 5}, {"missing", -9},
    };
    for (const auto& [key, value] : cases)
        EXPECT_EQ(profile.getInt("s", key, -9), value) << key;
}

TEST(PrivateProfile, LoadReadsOnlyRegularFilesOfSensibleSize) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        // A failed ASSERT here returns from the lambda alone, so the test itself would go on. The
        // bytes are flushed when file is destroyed.
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write("good.ini", "[s]\nkey=v\n");
    EXPECT_EQ(PrivateProfile::Load(dir.filePath("good.ini")).getString("s", "key", "d", 48), "v");

    // A pipe would block a reader that opened it without care; a directory is no file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.ini")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("dir.ini"));
    // Larger than any player's file: read as absent, without reading it all.
    write("huge.ini", "[s]\nkey=v\n");
    // One byte over the limit. The start still holds a valid key=v, so getting "d" below shows
    // that the file was refused.
    QFile(dir.filePath("huge.ini")).resize(PrivateProfile::kMaxFileSize + 1);
    for (const char* name : {"missing.ini", "pipe.ini", "dir.ini", "huge.ini"}) {
        const PrivateProfile profile = PrivateProfile::Load(dir.filePath(name));
        EXPECT_TRUE(profile.sectionNames().empty()) << name;
        EXPECT_EQ(profile.getString("s", "key", "d", 48), "d") << name;
    }
    EXPECT_TRUE(PrivateProfile::Load(QString()).sectionNames().empty());
}

} // namespace
