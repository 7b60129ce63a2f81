#pragma once

#include "core/prompter.h"

class QWidget;

// Message boxes owned by the main window, and the application's override cursor. Messages
// do not wait for the user; questions do.
class QtPrompter final : public Prompter {
public:
    void setOwner(QWidget* owner) { owner_ = owner; }

    void showMessage(const QString& text, const QString& caption, PromptIcon icon) override;
    bool ask(const QString& text, const QString& caption) override;
    void beginWait() override;
    void endWait() override;

private:
    QWidget* owner_ = nullptr;
};
