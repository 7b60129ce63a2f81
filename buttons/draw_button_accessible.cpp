#include "buttons/draw_button_accessible.h"

#include "buttons/draw_button.h"

#include <QKeySequence>

#include <map>

namespace {

// The buttons whose interface exists now. GUI thread only.
std::map<const TDrawButton*, TDrawButtonAccessible*>& Live() {
    static std::map<const TDrawButton*, TDrawButtonAccessible*> live;
    return live;
}

QAccessibleInterface* MakeDrawButtonAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("TDrawButton"))
        return nullptr;
    return new TDrawButtonAccessible(static_cast<TDrawButton*>(object));
}

} // namespace

QString WithoutMnemonic(const QString& text) {
    QString spoken;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        else if (text[i] == QLatin1Char('&'))
            continue;
        spoken += text[i];
    }
    return spoken;
}

TDrawButtonAccessible::TDrawButtonAccessible(TDrawButton* button)
    : QAccessibleWidget(button, QAccessible::Button), button_(button),
      reportedUsable_(button->isUsable()) {
    Live()[button] = this;
}

TDrawButtonAccessible::~TDrawButtonAccessible() {
    Live().erase(button_);
}

void TDrawButtonAccessible::NoteDrawing(TDrawButton* button, bool usable) {
    const auto found = Live().find(button);
    if (found == Live().end() || found->second->reportedUsable_ == usable)
        return;
    found->second->reportedUsable_ = usable;
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}

TDrawButton* TDrawButtonAccessible::button() const {
    return button_;
}

QString TDrawButtonAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name:
        return WithoutMnemonic(button()->text());
    case QAccessible::Accelerator:
        return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State TDrawButtonAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.disabled = state.disabled || !button()->isUsable();
    state.pressed = button()->isDown() && button()->pressGate();
    return state;
}

QStringList TDrawButtonAccessible::actionNames() const {
    return {pressAction()};
}

void TDrawButtonAccessible::doAction(const QString& actionName) {
    // A press goes the way of a click, which runs the command behind its own gate.
    if (actionName == pressAction())
        button()->click();
}

QStringList TDrawButtonAccessible::keyBindingsForAction(const QString& actionName) const {
    const QString key = text(QAccessible::Accelerator);
    if (actionName != pressAction() || key.isEmpty())
        return {};
    return {key};
}

void InstallDrawButtonAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(MakeDrawButtonAccessible);
        return true;
    }();
    (void)installed;
}
