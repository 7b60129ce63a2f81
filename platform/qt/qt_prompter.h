#pragma once

#include "core/prompter.h"

#include <QPointer>

#include <deque>

class QMessageBox;
class QWidget;

// Message boxes owned by the main window, and the application's override cursor. Messages
// do not wait for the user; questions do. One message box at a time: a later message waits
// until the one before it is closed, so none hides another.
class QtPrompter final : public Prompter {
public:
    ~QtPrompter() override;

    void setOwner(QWidget* owner) { owner_ = owner; }

    void showMessage(const QString& text, const QString& caption, PromptIcon icon) override;
    bool ask(const QString& text, const QString& caption) override;
    PromptAnswer askYesNoCancel(const QString& text, const QString& caption) override;
    void beginWait() override;
    void endWait() override;

private:
    void showNext();

    QWidget* owner_ = nullptr;
    QPointer<QMessageBox> shown_;
    std::deque<QPointer<QMessageBox>> waiting_;
};
