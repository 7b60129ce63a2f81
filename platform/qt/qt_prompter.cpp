#include "platform/qt/qt_prompter.h"

#include <QApplication>
#include <QMessageBox>

namespace {
QMessageBox::Icon toQt(PromptIcon icon) {
    switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void QtPrompter::showMessage(const QString& text, const QString& caption, PromptIcon icon) {
    QMessageBox box(toQt(icon), caption, text, QMessageBox::Ok, owner_);
    box.exec();
}

bool QtPrompter::ask(const QString& text, const QString& caption) {
    return QMessageBox::question(owner_, caption, text) == QMessageBox::Yes;
}

void QtPrompter::beginWait() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtPrompter::endWait() { QApplication::restoreOverrideCursor(); }
