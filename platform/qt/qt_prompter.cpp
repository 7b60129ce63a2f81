#include "platform/qt/qt_prompter.h"

#include <QApplication>
#include <QMessageBox>

namespace {
QMessageBox::Icon toQt(PromptIcon icon) {
    switch (icon) {
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void QtPrompter::showMessage(const QString& text, const QString& caption, PromptIcon icon) {
    // Shown from the event loop, not here: a report can come from inside a paint or a timer
    // tick, where a nested modal loop would re-enter the code that reported it.
    auto* box = new QMessageBox(toQt(icon), caption, text, QMessageBox::Ok, owner_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QMetaObject::invokeMethod(
        box, [box] { box->open(); }, Qt::QueuedConnection);
}

bool QtPrompter::ask(const QString& text, const QString& caption) {
    return QMessageBox::question(owner_, caption, text) == QMessageBox::Yes;
}

void QtPrompter::beginWait() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtPrompter::endWait() {
    QApplication::restoreOverrideCursor();
}
