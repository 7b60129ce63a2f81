#include "help/help_engine.h"

#include "help/help_popup.h"
#include "help/help_window.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <algorithm>
#include <memory>

HelpEngine::HelpEngine(const QString& folder)
    : folder_(folder), chooseFromMenu_([](QMenu& menu, QPoint point) { return menu.exec(point); }) {
}

const HelpLibrary& HelpEngine::library() const {
    if (!library_)
        library_.emplace(HelpLibrary::load(folder_));
    return *library_;
}

HelpEngine::~HelpEngine() {
    delete popup_;
    delete window_;
}

void HelpEngine::use(QWidget* caller) {
    const bool known =
        std::any_of(users_.begin(), users_.end(),
                    [caller](const QPointer<QWidget>& user) { return user == caller; });
    if (!known)
        users_.emplace_back(caller);
}

HelpWindow& HelpEngine::present(QWidget* caller) {
    if (window_ == nullptr) {
        window_ = new HelpWindow(library());
        if (caller != nullptr) {
            const QWidget* top = caller->window();
            const QScreen* screen = top->screen();
            if (screen != nullptr) {
                window_->setGeometry(PlaceHelpWindow(top->frameGeometry(), window_->size(),
                                                     screen->availableGeometry()));
            }
        }
    }
    window_->show();
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->raise();
    window_->activateWindow();
    return *window_;
}

void HelpEngine::showContents(QWidget* caller) {
    use(caller);
    present(caller).showContents();
}

void HelpEngine::showMissing(QWidget* caller, int context) {
    present(caller).showContents(
        QStringLiteral("There is no help topic for context %1; here are the contents.")
            .arg(context));
}

void HelpEngine::showTopic(QWidget* caller, int context) {
    use(caller);
    const HelpPage* page = library().byContext(context);
    if (page == nullptr) {
        showMissing(caller, context);
        return;
    }
    present(caller).showPage(page->file);
}

void HelpEngine::showPopup(QWidget* caller, int context) {
    use(caller);
    const HelpPage* page = library().byContext(context);
    if (page == nullptr) {
        showMissing(caller, context);
        return;
    }
    if (popup_ != nullptr)
        popup_->close();
    popup_ = new HelpPopup(page->title, page->body, QCursor::pos());
    popup_->show();
}

void HelpEngine::showControlHelp(QWidget* caller, int control, std::span<const ControlHelp> table,
                                 bool offerMenu) {
    const auto entry = std::find_if(table.begin(), table.end(), [control](const ControlHelp& e) {
        return e.control == control;
    });
    if (entry == table.end() || control == 0)
        return;
    if (offerMenu) {
        const QPoint point = QCursor::pos();
        auto menu = std::make_unique<QMenu>();
        menu->addAction(whatsThisText());
        const QPointer<QWidget> guard(caller);
        QAction* chosen = chooseFromMenu_(*menu, point);
        if (chosen == nullptr || guard == nullptr)
            return;
    }
    showPopup(caller, entry->context);
}

void HelpEngine::quit(QWidget* caller) {
    std::erase_if(users_, [caller](const QPointer<QWidget>& user) {
        return user == nullptr || user == caller;
    });
    if (!users_.empty())
        return;
    if (popup_ != nullptr)
        popup_->close();
    if (window_ != nullptr) {
        window_->close();
        window_->deleteLater();
        window_ = nullptr;
    }
}
