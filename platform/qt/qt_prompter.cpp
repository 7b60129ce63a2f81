/*
 * Messages pass through a queue: showMessage appends a box, showNext opens the front one, and
 * closing it calls showNext again. When the queue runs dry, runIfAllSeen fires the callback stored
 * by whenAllSeen. Questions bypass the queue and block in their own modal loop until answered.
 */
#include "platform/qt/qt_prompter.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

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

QtPrompter::~QtPrompter() {
    // A box already destroyed with its owner reads as null here, so it is not deleted twice.
    for (const QPointer<QMessageBox>& box : waiting_)
        delete box.data();
}

void QtPrompter::showMessage(const QString& text, const QString& caption, PromptIcon icon) {
    auto* box = new QMessageBox(toQt(icon), caption, text, QMessageBox::Ok, owner_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The user closed it: the next one comes.
    QObject::connect(box, &QDialog::finished, box, [this] {
        // Cleared first: the box is still alive during this signal, and showNext returns at once
        // while shown_ is set.
        shown_ = nullptr;
        showNext();
    });
    waiting_.push_back(box);
    // Only the first box in an idle queue schedules showNext; later ones are reached as the boxes
    // before them close.
    if (!shown_ && waiting_.size() == 1) {
        // Shown from the event loop, not here: a report can come from inside a paint or a
        // timer tick, where a nested modal loop would re-enter the code that reported it.
        QMetaObject::invokeMethod(
            box, [this] { showNext(); }, Qt::QueuedConnection);
    }
}

void QtPrompter::showNext() {
    if (shown_)
        return;
    // A box destroyed while it waited comes out as null, which leaves shown_ null, and the loop
    // moves on to the next.
    while (!waiting_.empty() && !shown_) {
        shown_ = waiting_.front();
        waiting_.pop_front();
    }
    if (shown_)
        shown_->open();
    else
        runIfAllSeen();
}

void QtPrompter::whenAllSeen(std::function<void()> then) {
    whenAllSeen_ = std::move(then);
    runIfAllSeen();
}

void QtPrompter::runIfAllSeen() {
    // Destroyed boxes are dropped first, or their null entries would hold the callback back.
    std::erase_if(waiting_, [](const QPointer<QMessageBox>& box) { return box.isNull(); });
    if (shown_ || !waiting_.empty() || !whenAllSeen_)
        return;
    // Emptied before the call, so the callback runs once and may itself register another.
    std::exchange(whenAllSeen_, {})();
}

bool QtPrompter::ask(const QString& text, const QString& caption) {
    return QMessageBox::question(owner_, caption, text) == QMessageBox::Yes;
}

PromptAnswer QtPrompter::askYesNoCancel(const QString& text, const QString& caption) {
    const auto answer = QMessageBox::question(
        owner_, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
        QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        return PromptAnswer::Yes;
    // Closing the box without choosing a button also lands on Cancel.
    return answer == QMessageBox::No ? PromptAnswer::No : PromptAnswer::Cancel;
}

void QtPrompter::beginWait() {
    // Qt stacks override cursors, so each beginWait needs its own endWait: after two, one endWait
    // still leaves the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtPrompter::endWait() {
    QApplication::restoreOverrideCursor();
}
