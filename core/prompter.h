#pragma once

#include <QString>

enum class PromptIcon { Information, Warning, Question, Error };

enum class PromptAnswer { Yes, No, Cancel };

// Message boxes, questions and the wait cursor. GUI thread only. The Qt adapter shows real
// dialogs; tests script the answers and read what was shown.
class Prompter {
public:
    virtual ~Prompter() = default;

    virtual void showMessage(const QString& text, const QString& caption, PromptIcon icon) = 0;
    // A yes/no question; true for yes.
    virtual bool ask(const QString& text, const QString& caption) = 0;
    // A question with Yes, No and Cancel; closing the box is Cancel.
    virtual PromptAnswer askYesNoCancel(const QString& text, const QString& caption) = 0;
    // Nested: the arrow comes back when every begin has had its end.
    virtual void beginWait() = 0;
    virtual void endWait() = 0;
};

// Shows the wait cursor for one scope, however it is left.
class WaitCursor {
public:
    explicit WaitCursor(Prompter& prompter) : prompter_(prompter) { prompter_.beginWait(); }
    ~WaitCursor() { prompter_.endWait(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Prompter& prompter_;
};
