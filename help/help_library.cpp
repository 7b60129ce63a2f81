#include "help/help_library.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

namespace {

QString MetaContent(const QString& html, const QString& name) {
    const QRegularExpression meta(
        QStringLiteral("<meta\\s+name=\"%1\"\\s+content=\"([^\"]*)\"").arg(name),
        QRegularExpression::CaseInsensitiveOption);
    return meta.match(html).captured(1).trimmed();
}

QString Captured(const QString& html, const QString& pattern) {
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    return re.match(html).captured(1).trimmed();
}

HelpPage ReadPage(const QString& folder, const QString& file) {
    HelpPage page;
    page.file = file;
    QFile source(folder + QLatin1Char('/') + file);
    if (!source.open(QIODevice::ReadOnly))
        return page;
    const QString html = QString::fromUtf8(source.readAll());
    page.title = Captured(html, QStringLiteral("<title>(.*)</title>"));
    page.context = MetaContent(html, QStringLiteral("context")).toInt();
    for (const QString& keyword :
         MetaContent(html, QStringLiteral("keywords")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        page.keywords.append(keyword.trimmed());
    page.body = Captured(html, QStringLiteral("<body[^>]*>(.*)</body>"));
    QTextDocument document;
    document.setHtml(page.body);
    page.text = document.toPlainText();
    return page;
}

} // namespace

HelpLibrary HelpLibrary::load(const QString& folder) {
    HelpLibrary library;
    library.folder_ = folder;
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        library.pages_.push_back(ReadPage(folder, file));
    return library;
}

const HelpPage* HelpLibrary::byContext(int context) const {
    if (context == 0)
        return nullptr;
    for (const HelpPage& page : pages_) {
        if (page.context == context)
            return &page;
    }
    return nullptr;
}

const HelpPage* HelpLibrary::byFile(const QString& file) const {
    for (const HelpPage& page : pages_) {
        if (page.file == file)
            return &page;
    }
    return nullptr;
}

std::vector<HelpIndexEntry> HelpLibrary::index() const {
    std::vector<HelpIndexEntry> entries;
    for (const HelpPage& page : pages_) {
        if (page.keywords.isEmpty())
            entries.push_back({page.title, page.file});
        for (const QString& keyword : page.keywords)
            entries.push_back({keyword, page.file});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.keyword, b.keyword, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

std::vector<const HelpPage*> HelpLibrary::search(const QString& query) const {
    const QStringList words =
        query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    std::vector<const HelpPage*> found;
    if (words.isEmpty())
        return found;
    std::vector<QRegularExpression> patterns;
    for (const QString& word : words)
        patterns.emplace_back(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word)),
                              QRegularExpression::CaseInsensitiveOption);
    // The pages that hold the words most often come first, then by title.
    std::vector<std::pair<int, const HelpPage*>> hits;
    for (const HelpPage& page : pages_) {
        const QString haystack = page.title + QLatin1Char('\n') + page.text;
        int count = 0;
        bool all = true;
        for (const QRegularExpression& pattern : patterns) {
            int n = 0;
            for (auto it = pattern.globalMatch(haystack); it.hasNext(); it.next())
                ++n;
            all = all && n > 0;
            count += n;
        }
        if (all)
            hits.emplace_back(count, &page);
    }
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return QString::compare(a.second->title, b.second->title, Qt::CaseInsensitive) < 0;
    });
    for (const auto& hit : hits)
        found.push_back(hit.second);
    return found;
}
