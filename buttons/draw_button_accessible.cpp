/*
 * Presents the drawn buttons to Qt's accessibility layer. The factory, installed by the first
 * button's constructor, wraps a TDrawButton in an interface that reads text and usability from the
 * button whenever it is asked, so it stores no copy that could grow stale. Changes go the other
 * way: the button's painting calls ReportUsabilityChange.
 */
#include "buttons/draw_button_accessible.h"

#include "buttons/draw_button.h"

#include <QKeySequence>

namespace {

QAccessibleInterface* MakeDrawButtonAccessible(const QString& className, QObject* object) {
    // Null tells Qt that this factory does not serve the class, so it goes on looking elsewhere.
    if (className != QLatin1String("TDrawButton"))
        return nullptr;
    return new TDrawButtonAccessible(static_cast<TDrawButton*>(object));
}

} // namespace

QString WithoutMnemonic(const QString& text) {
    QString spoken;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after a marker is taken as it stands, which keeps the second "&" of "&&".
        // A lone marker at the end is dropped.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        else if (text[i] == QLatin1Char('&'))
            continue;
        spoken += text[i];
    }
    return spoken;
}

TDrawButtonAccessible::TDrawButtonAccessible(TDrawButton* button)
    : QAccessibleWidget(button, QAccessible::Button) {}

TDrawButton* TDrawButtonAccessible::button() const {
    return static_cast<TDrawButton*>(widget());
}

void ReportUsabilityChange(TDrawButton* button) {
    // Without a listener Qt drops the event; not building it keeps the drawing as it was.
    if (!QAccessible::isActive())
        return;
    // The set bit says which state changed, not its new value; a listener reads that from state().
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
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
    // isUsable() can ask the device for its track count, so a query here may reach the drive code.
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
    // The static's initialiser runs once, so many buttons still install one factory.
    static const bool installed = [] {
        QAccessible::installFactory(MakeDrawButtonAccessible);
        return true;
    }();
    (void)installed;
}
