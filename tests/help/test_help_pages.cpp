// The built-in help pages against every context number the program asks for, and the
// library's index and search.

#include "alarm/alarm_help.h"
#include "catalogue/play_list.h"
#include "help/help_library.h"
#include "panel/help_link.h"
#include "settings/options.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <set>

namespace {

// Loaded on first use and then shared by the tests. It lives until the program ends, so the page
// pointers it hands out stay valid throughout.
const HelpLibrary& BuiltIn() {
    static const HelpLibrary library = HelpLibrary::load(QStringLiteral(":/help"));
    return library;
}

// The topics of the dialogs' Help buttons: alarm, play list editor, preferences.
constexpr int kHelpButtonTopics[] = {AlarmHelp::kTopic, 229, TOptions::kHelpTopic};

// Gathers the numbers from the Help buttons, the control tables and the display regions. Being a
// set, it holds a number used in several places once.
std::set<int> ContextsAskedFor() {
    std::set<int> contexts(std::begin(kHelpButtonTopics), std::end(kHelpButtonTopics));
    // The options table is wrapped in a span because the elements of a braced list must share one
    // type for the loop to deduce it.
    for (const auto table : {PanelHelpTable(), AlarmHelp::ControlTable(), PlayListHelpTable(),
                             std::span<const ControlHelp>(TOptions::kHelpTable)}) {
        for (const ControlHelp& entry : table)
            contexts.insert(entry.context);
    }
    for (const int context : DisplayHelpContexts())
        contexts.insert(context);
    return contexts;
}

TEST(HelpPages, EveryContextTheProgramAsksForHasATopicWithTitleAndText) {
    const std::set<int> contexts = ContextsAskedFor();
    // Every button of the panel has its pop-up; each display region too.
    EXPECT_EQ(PanelHelpTable().size(), 22u);
    // Compared as a vector, so the order of the regions counts as well as their numbers.
    EXPECT_EQ(DisplayHelpContexts(), (std::vector<int>{252, 251, 253, 265, 254}));
    for (const int context : contexts) {
        const HelpPage* page = BuiltIn().byContext(context);
        ASSERT_NE(page, nullptr) << "no topic for context " << context;
        EXPECT_FALSE(page->title.trimmed().isEmpty()) << page->file.toStdString();
        // More than the heading that repeats the title.
        EXPECT_GT(page->text.size(), page->title.size() + 40) << page->file.toStdString();
    }
    // The contents page is opened by its file name and not by a number, so it gets a check of its
    // own.
    EXPECT_NE(BuiltIn().byFile(QString::fromLatin1(HelpLibrary::kContentsFile)), nullptr);
}

TEST(HelpPages, EachContextHasOnePageAndEveryLinkLeadsToAPage) {
    std::set<int> seen;
    // Captures what stands between the quotes of an href. The whole value is then looked up as a
    // file name, so a link has to name a page of the library.
    static const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    for (const HelpPage& page : BuiltIn().pages()) {
        EXPECT_FALSE(page.title.isEmpty()) << page.file.toStdString();
        // 0 marks a page without a context, and more than one page may carry it.
        if (page.context != 0) {
            // insert() reports false in `second` when the number is already in the set.
            EXPECT_TRUE(seen.insert(page.context).second)
                << "context " << page.context << " twice, again in " << page.file.toStdString();
        }
        for (auto it = link.globalMatch(page.body); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_NE(BuiltIn().byFile(target), nullptr)
                << page.file.toStdString() << " links to " << target.toStdString();
        }
    }
}

// The installed copy is the same folder the program builds in.
TEST(HelpPages, TheBuiltInPagesAreTheSourceFolder) {
    const HelpLibrary source = HelpLibrary::load(QStringLiteral(SPINDLO_SOURCE_DIR "/res/help"));
    // With equal counts, finding each source page among the built-in ones is enough; the loop need
    // not run the other way to catch extra pages.
    ASSERT_EQ(source.pages().size(), BuiltIn().pages().size());
    for (const HelpPage& page : source.pages()) {
        const HelpPage* built = BuiltIn().byFile(page.file);
        ASSERT_NE(built, nullptr) << page.file.toStdString();
        EXPECT_EQ(built->body, page.body) << page.file.toStdString();
    }
}

// A small folder shows the rules: whole words, any case, every word of the query.
class SmallLibrary : public ::testing::Test {
protected:
    // The pages must all be written before load() reads the folder. Between them they cover a page
    // with keywords, pages without, and near misses such as "Alarms" and "alarming".
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        write("index.html", "Contents", 0, "", "<a href=\"a.html\">A</a>");
        write("a.html", "Waking up", 250, "alarm, wake", "The alarm plays a track at dawn.");
        write("b.html", "Alarms missed", 251, "", "An Alarm that is late is reported.");
        write("c.html", "Volume", 252, "", "Loudness of the alarming sound card.");
        library_ = HelpLibrary::load(dir_.path());
    }
    // The title fills both places marked %1. Keywords and body go in through one two-argument
    // arg() call, so a percent sign with a digit in the keywords is not taken for the body's
    // place.
    void write(const char* file, const char* title, int context, const char* keywords,
               const char* body) {
        QFile out(dir_.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("<html><head><title>%1</title>"
                                 "<meta name=\"context\" content=\"%2\">"
                                 "<meta name=\"keywords\" content=\"%3\"></head>"
                                 "<body><h1>%1</h1><p>%4</p></body></html>")
                      .arg(QString::fromLatin1(title))
                      .arg(context)
                      .arg(QString::fromLatin1(keywords), QString::fromLatin1(body))
                      .toUtf8());
    }
    // Keeps the order in which the library returns the pages, so the cases below check the sorting
    // too.
    QStringList found(const char* query) const {
        QStringList files;
        for (const HelpPage* page : library_.search(QString::fromLatin1(query)))
            files.append(page->file);
        return files;
    }
    QTemporaryDir dir_;
    HelpLibrary library_;
};

TEST_F(SmallLibrary, SearchFindsWholeWordsInAnyCaseAndNeedsEveryWord) {
    struct Case {
        const char* query;
        QStringList files;
    };
    // For "ALARM", a.html and b.html match by their text, while c.html has just "alarming". The
    // result follows the titles, "Alarms missed" before "Waking up", although a.html comes first
    // by file name. "alarm late" drops a.html, which lacks the second word.
    const Case cases[] = {
        {"dawn", {"a.html"}},            // a word on one page only
        {"ALARM", {"b.html", "a.html"}}, // by title; not "alarming", not the title's "Alarms"
        {"alarm late", {"b.html"}},      // every word
        {"  ", {}},                      // no words, no pages
        {"a+b(", {}},                    // a query is text, not a pattern
        {"missed", {"b.html"}},          // the title counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(c.query), c.files) << c.query;
}

// A page with keywords is listed under those and not its title, so "Waking up" is absent; a page
// without any falls back to its title. That makes 2 keywords + 3 titles = 5 entries. Sorting
// ignores case: otherwise the capitals would all come before "alarm".
TEST_F(SmallLibrary, TheIndexListsKeywordsAndTitlesInOrder) {
    QStringList entries;
    for (const HelpIndexEntry& entry : library_.index())
        entries.append(entry.keyword + QLatin1Char('>') + entry.file);
    EXPECT_EQ(entries, (QStringList{"alarm>a.html", "Alarms missed>b.html", "Contents>index.html",
                                    "Volume>c.html", "wake>a.html"}));
    EXPECT_EQ(library_.byContext(251)->file, "b.html");
    // index.html was written with context 0, yet the lookup finds nothing, because 0 means that a
    // page has no number.
    EXPECT_EQ(library_.byContext(0), nullptr);
    EXPECT_EQ(library_.byContext(999), nullptr);
}

} // namespace
