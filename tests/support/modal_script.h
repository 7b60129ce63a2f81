#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

// Drives the next modal dialog: `drive` runs on it from inside the dialog's own event loop,
// once it shows, and is to close it. A script that never met a dialog fails the test when it
// goes; a dialog left open by `drive` is rejected and fails the test. Scripts nest: a drive
// that opens a dialog of its own sets up the next script first.
class ModalScript {
public:
    explicit ModalScript(std::function<void(QDialog&)> drive) : drive_(std::move(drive)) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { run(); });
        timer_.start(0);
    }
    ~ModalScript() { EXPECT_TRUE(ran_) << "no modal dialog showed"; }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

private:
    void run() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no modal dialog is showing";
            return;
        }
        ran_ = true;
        drive_(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            dialog->reject();
        }
    }

    std::function<void(QDialog&)> drive_;
    QTimer timer_;
    bool ran_ = false;
};
