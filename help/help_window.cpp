/*
 * Builds a window whose left side offers a contents tree, a keyword list and a text search, and
 * whose right side draws the page chosen there. Tree and list items carry a page's file name as
 * item data; a click or activation passes it to showPage(), which turns it into a URL for the
 * browser. The browser's sourceChanged signal then leads to pageChanged(), which sets the window
 * title and drops an old notice. Links inside a page, Back and Forward go straight to the browser
 * and join this path only at pageChanged(), so whatever must follow every page change belongs
 * there.
 */
#include "help/help_window.h"

#include "help/help_library.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

// The same role serves the tree and the lists; code that adds an item must store the file under
// it, as the click handlers read nothing else.
constexpr int kFileRole = Qt::UserRole;

// The pages a page links to, in the order of the links, each once.
QStringList LinkedFiles(const HelpPage& page) {
    // Barring ':' from the name leaves out links with a scheme, and barring '#' ends the capture
    // before a fragment: "play.html#keys" gives "play.html", "#keys" alone gives nothing. The href
    // must be the first attribute of the tag.
    static const QRegularExpression link(QStringLiteral("<a\\s+href=\"([^\"#:]+\\.html)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList files;
    for (auto it = link.globalMatch(page.body); it.hasNext();) {
        const QString file = it.next().captured(1);
        // Two links to different places of one page give the same name here, so the second is
        // dropped and the first keeps its position.
        if (!files.contains(file))
            files.append(file);
    }
    return files;
}

// Naming the list as parent both appends the item and gives the list its ownership; clear() on the
// list later deletes it.
QListWidgetItem* ItemFor(const QString& text, const QString& file, QListWidget* list) {
    auto* item = new QListWidgetItem(text, list);
    item->setData(kFileRole, file);
    return item;
}

constexpr int kGap = 8;         // between the caller's window and the help window
constexpr int kNarrowest = 480; // narrower beside the caller is too narrow to read

} // namespace

// Tries the places in turn, working with exclusive right edges because QRect::right() is left +
// width - 1. On a 1920 wide screen a caller at x 100, 800 wide, has right() 899, so rightX is 908
// and roomRight 1012: a 760 wide window fits there.
QRect PlaceHelpWindow(const QRect& caller, QSize size, const QRect& screen) {
    const int rightX = caller.right() + 1 + kGap;
    const int roomRight = screen.right() + 1 - rightX;
    const int roomLeft = caller.left() - kGap - screen.left();
    // Cut to the screen first, so that the last branch below cannot put x left of the screen.
    int width = std::min(size.width(), screen.width());
    int x = 0;
    if (roomRight >= width) {
        x = rightX;
    } else if (roomLeft >= width) {
        x = caller.left() - kGap - width;
    } else if (std::max(roomLeft, roomRight) >= kNarrowest) {
        // For a caller at x 600, 700 wide, on a 1920 wide screen, the rooms are 592 left and 612
        // right. Neither takes 760, but 612 is at least 480, so the window becomes 612 wide at x
        // 1308. Equal rooms go to the right.
        width = std::max(roomLeft, roomRight);
        x = roomRight >= roomLeft ? rightX : caller.left() - kGap - width;
    } else {
        // A caller that fills the screen leaves -8 on both sides and ends here, with the help
        // window lying over it at full width.
        x = screen.right() + 1 - width;
    }
    const int height = std::min(size.height(), screen.height());
    // The height was cut to the screen above, which keeps the upper bound from falling below the
    // lower one, as std::clamp requires. With a 1080 high screen and a height of 520, a caller at
    // y 700 gives y 560.
    const int y = std::clamp(caller.top(), screen.top(), screen.bottom() + 1 - height);
    return {x, y, width, height};
}

HelpWindow::HelpWindow(const HelpLibrary& library, QWidget* parent)
    : QWidget(parent, Qt::Window), library_(library) {
    setWindowTitle(QStringLiteral("Spindlo Help"));
    setObjectName(QStringLiteral("HelpWindow"));

    // The widgets are created without a parent; the tab widget, layouts and splitter adopt them as
    // they are added, so they are deleted with the window.
    tabs_ = new QTabWidget;
    contents_ = new QTreeWidget;
    contents_->setHeaderHidden(true);
    tabs_->addTab(contents_, QStringLiteral("&Contents"));

    auto* indexPane = new QWidget;
    indexField_ = new QLineEdit;
    indexField_->setPlaceholderText(QStringLiteral("Type a keyword"));
    indexField_->setClearButtonEnabled(true);
    indexList_ = new QListWidget;
    auto* indexLayout = new QVBoxLayout(indexPane);
    indexLayout->addWidget(indexField_);
    indexLayout->addWidget(indexList_);
    tabs_->addTab(indexPane, QStringLiteral("&Index"));

    auto* searchPane = new QWidget;
    searchField_ = new QLineEdit;
    searchField_->setPlaceholderText(QStringLiteral("Words to find"));
    searchField_->setClearButtonEnabled(true);
    auto* searchButton = new QPushButton(QStringLiteral("&Find"));
    searchResults_ = new QListWidget;
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchField_);
    searchRow->addWidget(searchButton);
    auto* searchLayout = new QVBoxLayout(searchPane);
    searchLayout->addLayout(searchRow);
    searchLayout->addWidget(searchResults_);
    tabs_->addTab(searchPane, QStringLiteral("&Search"));

    back_ = new QToolButton;
    back_->setText(QStringLiteral("&Back"));
    back_->setIcon(QIcon::fromTheme(QStringLiteral("go-previous")));
    back_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    forward_ = new QToolButton;
    forward_->setText(QStringLiteral("&Forward"));
    forward_->setIcon(QIcon::fromTheme(QStringLiteral("go-next")));
    forward_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* home = new QToolButton;
    home->setText(QStringLiteral("C&ontents"));
    home->setIcon(QIcon::fromTheme(QStringLiteral("go-home")));
    home->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    notice_ = new QLabel;
    notice_->setWordWrap(true);
    notice_->setFrameShape(QFrame::StyledPanel);
    notice_->hide();
    browser_ = new QTextBrowser;
    // Links whose scheme is neither file nor qrc open in the desktop's own program instead of
    // replacing the help page.
    browser_->setOpenExternalLinks(true);

    auto* pageButtons = new QHBoxLayout;
    pageButtons->addWidget(back_);
    pageButtons->addWidget(forward_);
    pageButtons->addWidget(home);
    pageButtons->addStretch();
    auto* pagePane = new QWidget;
    auto* pageLayout = new QVBoxLayout(pagePane);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addLayout(pageButtons);
    pageLayout->addWidget(notice_);
    pageLayout->addWidget(browser_);

    auto* splitter = new QSplitter;
    splitter->addWidget(tabs_);
    splitter->addWidget(pagePane);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(760, 520);
    // The two widths add up to the 760 set above; the splitter shares out any difference in
    // proportion. Later growth goes to the page, which alone has a stretch factor.
    splitter->setSizes({220, 540});

    buildContents();
    // An empty filter is a prefix of every keyword, so this lists the whole index.
    fillIndex({});

    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, [this] { showContents(); });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::pageChanged);
    // The browser reports availability only through its signals, so before the first page the
    // buttons must be disabled by hand.
    back_->setEnabled(false);
    forward_->setEnabled(false);

    connect(contents_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { showPage(item->data(0, kFileRole).toString()); });
    // Activation covers the keyboard; the click is connected as well because on many desktops a
    // single click does not activate an item.
    connect(contents_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { showPage(item->data(0, kFileRole).toString()); });
    connect(indexField_, &QLineEdit::textChanged, this, &HelpWindow::fillIndex);
    connect(indexField_, &QLineEdit::returnPressed, this, [this] {
        // Enter takes the first match; with no match item(0) would be null.
        if (indexList_->count() > 0)
            showPage(indexList_->item(0)->data(kFileRole).toString());
    });
    for (QListWidget* list : {indexList_, searchResults_}) {
        connect(list, &QListWidget::itemActivated, this,
                [this](QListWidgetItem* item) { showPage(item->data(kFileRole).toString()); });
        connect(list, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { showPage(item->data(kFileRole).toString()); });
    }
    connect(searchField_, &QLineEdit::returnPressed, this, &HelpWindow::runSearch);
    // A tab chosen is a field to type in.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        // The numbers follow the order of the addTab() calls above: 0 contents, 1 index, 2 search.
        if (tab == 1)
            indexField_->setFocus();
        else if (tab == 2)
            searchField_->setFocus();
    });
    connect(searchButton, &QPushButton::clicked, this, &HelpWindow::runSearch);
}

QString HelpWindow::contentsFile() const {
    return QString::fromLatin1(HelpLibrary::kContentsFile);
}

// A resource folder already starts with the colon that the URL needs: ":/help" and "play.html"
// give "qrc:/help/play.html". Other folders become file URLs.
QUrl HelpWindow::urlOf(const QString& file) const {
    const QString folder = library_.folder();
    if (folder.startsWith(QLatin1Char(':')))
        return QUrl(QStringLiteral("qrc") + folder + QLatin1Char('/') + file);
    return QUrl::fromLocalFile(folder + QLatin1Char('/') + file);
}

void HelpWindow::showPage(const QString& file, const QString& notice) {
    notice_->setText(notice);
    notice_->setVisible(!notice.isEmpty());
    // Loading emits sourceChanged before it returns, and pageChanged() would wipe the notice just
    // set. The flag covers only this load, so the next link followed in the page does remove the
    // notice.
    keepNotice_ = true;
    const QUrl url = urlOf(file);
    if (browser_->source() == url)
        browser_->reload();
    else
        browser_->setSource(url);
    keepNotice_ = false;
}

QString HelpWindow::currentFile() const {
    // Only the last part of the path is returned, without a fragment: "qrc:/help/play.html#keys"
    // gives "play.html".
    return browser_->source().fileName();
}

QString HelpWindow::notice() const {
    // isHidden() tells whether the label itself was hidden; isVisible() would also be false while
    // the window is not yet shown.
    return notice_->isHidden() ? QString() : notice_->text();
}

// Qt tells the new source before source() returns it.
void HelpWindow::pageChanged(const QUrl& url) {
    if (!keepNotice_) {
        notice_->clear();
        notice_->hide();
    }
    // A page the library does not know leaves the previous title standing.
    if (const HelpPage* page = library_.byFile(url.fileName()))
        setWindowTitle(QStringLiteral("Spindlo Help: ") + page->title);
}

// The tree follows the contents page's links and, below each, that page's links: the
// contents pages and their topics, as the pages themselves order them. A topic may stand
// under more than one section.
void HelpWindow::buildContents() {
    const HelpPage* top = library_.byFile(contentsFile());
    if (top == nullptr)
        return;
    // Holding the top page from the start keeps its link to itself from becoming a section.
    std::set<QString> placed{top->file};
    for (const QString& file : LinkedFiles(*top)) {
        const HelpPage* section = library_.byFile(file);
        if (section == nullptr || !placed.insert(file).second)
            continue;
        auto* item = new QTreeWidgetItem(contents_, {section->title});
        item->setData(0, kFileRole, file);
        for (const QString& child : LinkedFiles(*section)) {
            const HelpPage* topic = library_.byFile(child);
            // Context 0 marks a page that is no topic, so a section's links back to the contents
            // or to other sections give no leaves.
            if (topic == nullptr || topic->context == 0)
                continue;
            auto* leaf = new QTreeWidgetItem(item, {topic->title});
            leaf->setData(0, kFileRole, child);
        }
    }
}

void HelpWindow::fillIndex(const QString& filter) {
    indexList_->clear();
    for (const HelpIndexEntry& entry : library_.index()) {
        // Matches from the start of the keyword only: " pl" finds "Play" but not "Display". The
        // index's sorted order is kept.
        if (entry.keyword.startsWith(filter.trimmed(), Qt::CaseInsensitive))
            ItemFor(entry.keyword, entry.file, indexList_);
    }
}

void HelpWindow::runSearch() {
    searchResults_->clear();
    const std::vector<const HelpPage*> found = library_.search(searchField_->text());
    for (const HelpPage* page : found)
        ItemFor(page->title, page->file, searchResults_);
    // A blank field just empties the list; the message is for a real query without hits.
    if (found.empty() && !searchField_->text().trimmed().isEmpty()) {
        auto* none =
            new QListWidgetItem(QStringLiteral("No page holds these words."), searchResults_);
        // The line stands for no page and carries no file name, so it is shown disabled.
        none->setFlags(Qt::NoItemFlags);
    }
}
