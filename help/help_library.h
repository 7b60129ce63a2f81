#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One page of the help: an HTML file of the help folder. A topic page names the help context
// it answers in <meta name="context">; contents pages name none. Keywords for the index come
// from <meta name="keywords">, separated by commas.
struct HelpPage {
    QString file;  // relative to the folder, e.g. "play.html"
    QString title; // <title>
    int context = 0;
    QStringList keywords;
    QString body; // the HTML inside <body>
    QString text; // the body as plain text, for the search
};

// One entry of the keyword index: a keyword and the page it leads to.
struct HelpIndexEntry {
    QString keyword;
    QString file;
};

// The help pages of one folder, read once. The folder is Qt resource ":/help" in the program
// (the pages are built in, so help matches the build); tests may pass any folder.
//
// GUI thread only (it is filled by the engine and read by its windows).
class HelpLibrary {
public:
    // The entry page: the contents at the top of the tree.
    static constexpr const char* kContentsFile = "index.html";

    // Reads every *.html of `folder`; a folder without pages gives an empty library.
    static HelpLibrary load(const QString& folder);

    const QString& folder() const { return folder_; }
    const std::vector<HelpPage>& pages() const { return pages_; }
    const HelpPage* byContext(int context) const;
    const HelpPage* byFile(const QString& file) const;

    // The keyword index, sorted case-insensitively; a page without keywords is entered by its
    // title.
    std::vector<HelpIndexEntry> index() const;
    // The pages whose text holds every word of `query` as a whole word, ignoring case; those
    // that hold the words most often first, then in title order. Nothing for an empty query.
    std::vector<const HelpPage*> search(const QString& query) const;

private:
    QString folder_;
    std::vector<HelpPage> pages_;
};
