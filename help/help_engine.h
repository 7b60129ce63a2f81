#pragma once

#include "help/help_library.h"
#include "help/help_popup.h"
#include "help/help_port.h"
#include "help/help_window.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QMenu;

// The help engine of the program: the help window on the built-in pages, pop-up topics at
// the pointer, the controls' pop-up help through their windows' tables, and the end of help
// once every window that used it has quit.
//
// One help window serves the whole program; asking again raises it. It is placed beside the
// window that asked first. A context without a topic shows the contents with a note naming
// the missing context, so a gap in the pages is seen, never silent.
//
// GUI thread only. The engine must outlive every window that calls it. The pages are read
// when help is first asked for.
class HelpEngine final : public QObject, public HelpPort {
    Q_OBJECT
public:
    // Shows a menu at a screen point and returns the item chosen, or null.
    using MenuChooser = std::function<QAction*(QMenu& menu, QPoint globalPoint)>;

    // `folder` holds the pages; the program's are built in as ":/help".
    explicit HelpEngine(const QString& folder = QStringLiteral(":/help"));
    ~HelpEngine() override;

    void showContents(QWidget* caller) override;
    void showTopic(QWidget* caller, int context) override;
    void showPopup(QWidget* caller, int context) override;
    void showControlHelp(QWidget* caller, int control, std::span<const ControlHelp> table,
                         bool offerMenu) override;
    void quit(QWidget* caller) override;

    // The pages, read on first use: the start of the program does not wait for them.
    const HelpLibrary& library() const;
    // The help window, once shown; null before and after the last quit.
    HelpWindow* window() const { return window_; }
    // The pop-up topic shown, or null.
    HelpPopup* popup() const { return popup_; }
    // How the one-item "What's this?" menu is shown (tests choose in place of the user).
    void setMenuChooser(MenuChooser chooser) { chooseFromMenu_ = std::move(chooser); }

    // The pop-up's and the menu's text.
    static QString whatsThisText() { return QStringLiteral("What's this?"); }

private:
    void use(QWidget* caller);
    HelpWindow& present(QWidget* caller);
    void showMissing(QWidget* caller, int context);

    QString folder_;
    mutable std::optional<HelpLibrary> library_;
    QPointer<HelpWindow> window_;
    QPointer<HelpPopup> popup_;
    // The windows that have asked for help and not quit; a window destroyed without quitting
    // drops out at the next quit.
    std::vector<QPointer<QWidget>> users_;
    MenuChooser chooseFromMenu_;
};
