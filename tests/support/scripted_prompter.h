#pragma once

#include "core/prompter.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

// A Prompter for tests: shows nothing, records every message and question, and answers
// questions from a queue of scripted answers, then with the default answer.
class ScriptedPrompter final : public Prompter {
public:
    struct Message {
        QString text;
        QString caption;
        PromptIcon icon;
    };
    struct Question {
        QString text;
        QString caption;
        bool answer;
    };

    // Answers for the next questions, in order.
    void queueAnswers(std::initializer_list<bool> answers);
    // Answers for the next Yes/No/Cancel questions, in order; then Yes. They are recorded
    // among questions() with `answer` true for Yes.
    void queueChoices(std::initializer_list<PromptAnswer> choices);
    // The answer once the queue is empty (yes unless told otherwise).
    void setDefaultAnswer(bool yes) { defaultAnswer_ = yes; }
    int pendingAnswers() const { return static_cast<int>(answers_.size()); }

    // Runs while a message or question is "on screen", as a modal box would let the event
    // loop run; a test can advance time or act on the program from here.
    void setWhileShown(std::function<void()> action) { whileShown_ = std::move(action); }

    const std::vector<Message>& messages() const { return messages_; }
    const std::vector<Question>& questions() const { return questions_; }
    // Forgets what was shown; the answer queue, default and wait counts are kept.
    void clearShown();

    int waitDepth() const { return waitDepth_; }
    // begin/end pairs completed so far.
    int waitPairs() const { return waitPairs_; }
    // endWait calls with no begin to match: a fault in the caller.
    int unmatchedEnds() const { return unmatchedEnds_; }

    void showMessage(const QString& text, const QString& caption, PromptIcon icon) override;
    bool ask(const QString& text, const QString& caption) override;
    PromptAnswer askYesNoCancel(const QString& text, const QString& caption) override;
    void beginWait() override;
    void endWait() override;

private:
    std::vector<Message> messages_;
    std::vector<Question> questions_;
    std::deque<bool> answers_;
    std::deque<PromptAnswer> choices_;
    bool defaultAnswer_ = true;
    std::function<void()> whileShown_;
    int waitDepth_ = 0;
    int waitPairs_ = 0;
    int unmatchedEnds_ = 0;
};
