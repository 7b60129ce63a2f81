#pragma once

#include <QWidget>

class HelpLibrary;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QToolButton;

// Where a help window of `size` stands beside the window `caller` on `screen` (frame
// geometries): to the right where it fits, else to the left, else narrower on the roomier
// side, else at the screen's right edge over the caller; the top edges level, on the screen.
QRect PlaceHelpWindow(const QRect& caller, QSize size, const QRect& screen);

// The help window: the contents tree, the keyword index and the search on the left, the page
// with its links on the right, and Back, Forward and Contents above it. It draws with the
// desktop's palette and font (the pages carry no colours or fonts of their own).
//
// GUI thread only. The library must outlive the window.
class HelpWindow final : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const HelpLibrary& library, QWidget* parent = nullptr);

    // Shows the page `file` of the library; `notice`, when not empty, stands above the page
    // until the next page is shown.
    void showPage(const QString& file, const QString& notice = {});
    void showContents(const QString& notice = {}) { showPage(contentsFile(), notice); }

    // The file of the page shown, relative to the library's folder.
    QString currentFile() const;
    QString notice() const;

    // The parts a test or a keyboard user drives.
    QTextBrowser* browser() const { return browser_; }
    QTabWidget* tabs() const { return tabs_; }
    QLineEdit* indexField() const { return indexField_; }
    QListWidget* indexList() const { return indexList_; }
    QLineEdit* searchField() const { return searchField_; }
    QListWidget* searchResults() const { return searchResults_; }
    QTreeWidget* contentsTree() const { return contents_; }

    // Runs the search of the search field's text and lists the pages found.
    void runSearch();

private:
    QString contentsFile() const;
    QUrl urlOf(const QString& file) const;
    void buildContents();
    void fillIndex(const QString& filter);
    void pageChanged(const QUrl& url);

    const HelpLibrary& library_;
    QTabWidget* tabs_;
    QTreeWidget* contents_;
    QLineEdit* indexField_;
    QListWidget* indexList_;
    QLineEdit* searchField_;
    QListWidget* searchResults_;
    QToolButton* back_;
    QToolButton* forward_;
    QLabel* notice_;
    QTextBrowser* browser_;
    bool keepNotice_ = false;
};
