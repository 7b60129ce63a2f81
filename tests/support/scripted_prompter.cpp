/*
 * Answers prompts from two queues that a test fills beforehand, one for yes/no questions and one
 * for three-way choices, and records what was shown. Each prompt is recorded before the
 * whileShown_ hook runs, so the hook can already find it in the record.
 */
#include "support/scripted_prompter.h"

void ScriptedPrompter::queueAnswers(std::initializer_list<bool> answers) {
    answers_.insert(answers_.end(), answers.begin(), answers.end());
}

void ScriptedPrompter::queueChoices(std::initializer_list<PromptAnswer> choices) {
    choices_.insert(choices_.end(), choices.begin(), choices.end());
}

void ScriptedPrompter::clearShown() {
    messages_.clear();
    questions_.clear();
}

void ScriptedPrompter::showMessage(const QString& text, const QString& caption, PromptIcon icon) {
    messages_.push_back(Message{text, caption, icon});
    if (whileShown_)
        whileShown_();
}

bool ScriptedPrompter::ask(const QString& text, const QString& caption) {
    bool answer = defaultAnswer_;
    // Answers are used in the order queued; once they run out, the default answers every further
    // question.
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    questions_.push_back(Question{text, caption, answer});
    if (whileShown_)
        whileShown_();
    return answer;
}

PromptAnswer ScriptedPrompter::askYesNoCancel(const QString& text, const QString& caption) {
    // Without a queued choice the answer is Yes, whatever defaultAnswer_ says.
    PromptAnswer answer = PromptAnswer::Yes;
    if (!choices_.empty()) {
        answer = choices_.front();
        choices_.pop_front();
    }
    // The record holds a bool, so No and Cancel both appear as false here.
    questions_.push_back(Question{text, caption, answer == PromptAnswer::Yes});
    if (whileShown_)
        whileShown_();
    return answer;
}

void ScriptedPrompter::beginWait() {
    ++waitDepth_;
}

void ScriptedPrompter::endWait() {
    // An end without a begin is counted apart and the depth stays at zero, so a test can detect
    // the imbalance.
    if (waitDepth_ == 0) {
        ++unmatchedEnds_;
        return;
    }
    --waitDepth_;
    ++waitPairs_;
}
