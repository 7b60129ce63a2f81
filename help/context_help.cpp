#include "help/context_help.h"

#include <QContextMenuEvent>
#include <QShortcut>
#include <QWhatsThis>
#include <QWidget>

#include <algorithm>

ContextHelp::ContextHelp(QWidget& dialog, HelpPort* help, std::span<const ControlHelp> table,
                         std::vector<Control> controls, Options options, std::function<void()> used)
    : QObject(&dialog), dialog_(dialog), help_(help), table_(table), controls_(std::move(controls)),
      options_(options), used_(std::move(used)) {
    for (const Control& control : controls_)
        watch(control.first);
    // Shortcuts: a control that takes every key (an edit box) still lets F1 through.
    auto* f1 =
        new QShortcut(QKeySequence(Qt::Key_F1), &dialog, nullptr, nullptr, Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &ContextHelp::helpKey);
    if (dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint)) {
        auto* whatsThis = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1), &dialog, nullptr,
                                        nullptr, Qt::WindowShortcut);
        connect(whatsThis, &QShortcut::activated, this, [] { QWhatsThis::enterWhatsThisMode(); });
    }
}

// The control and the widgets it is made of (a combo box's line edit and list, a spin box's
// editor) see the same events.
void ContextHelp::watch(QWidget* widget) {
    if (widget == nullptr)
        return;
    widget->installEventFilter(this);
    for (QWidget* part : widget->findChildren<QWidget*>())
        part->installEventFilter(this);
}

int ContextHelp::controlOf(const QWidget* widget) const {
    for (; widget != nullptr && widget != &dialog_; widget = widget->parentWidget()) {
        const auto found = std::find_if(controls_.begin(), controls_.end(),
                                        [widget](const Control& c) { return c.first == widget; });
        if (found != controls_.end())
            return found->second;
    }
    return 0;
}

bool ContextHelp::inTable(int control) const {
    return control != 0 &&
           std::any_of(table_.begin(), table_.end(),
                       [control](const ControlHelp& e) { return e.control == control; });
}

void ContextHelp::ask(int control, bool offerMenu) {
    if (help_ == nullptr)
        return;
    if (used_)
        used_();
    help_->showControlHelp(&dialog_, control, table_, offerMenu);
}

void ContextHelp::helpKey() {
    const int control =
        options_.f1Control != 0 ? options_.f1Control : controlOf(dialog_.focusWidget());
    ask(control, options_.f1OffersMenu);
}

bool ContextHelp::eventFilter(QObject* watched, QEvent* event) {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    switch (event->type()) {
    case QEvent::ContextMenu: {
        // A control with pop-up help gives its own menu (an edit box's Cut and Paste) up for
        // it; any other keeps its menu.
        const int control = controlOf(widget);
        if (!options_.rightClick || !inTable(control))
            return false;
        ask(control, true);
        return true;
    }
    case QEvent::QueryWhatsThis:
        // The what's-this pointer over a control that has a pop-up.
        event->setAccepted(inTable(controlOf(widget)));
        return true;
    case QEvent::WhatsThis: {
        const int control = controlOf(widget);
        if (!inTable(control))
            return false;
        QWhatsThis::leaveWhatsThisMode();
        ask(control, false);
        event->accept();
        return true;
    }
    default:
        return false;
    }
}
