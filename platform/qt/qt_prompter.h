#pragma once

#include "core/prompter.h"

#include <QPointer>

#include <deque>
#include <functional>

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

    // Runs `then` once no message is shown or waiting: at once when none is, else when the
    // user has closed the last one. The program's end goes through here, so a message from
    // its final save (a store that could not be written) is read before the process ends.
    void whenAllSeen(std::function<void()> then);

private:
    void showNext();
    void runIfAllSeen();

    QWidget* owner_ = nullptr;
    QPointer<QMessageBox> shown_;
    std::deque<QPointer<QMessageBox>> waiting_;
    std::function<void()> whenAllSeen_;
};
