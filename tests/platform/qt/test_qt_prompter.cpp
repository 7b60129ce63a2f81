#include "platform/qt/qt_prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QList<QMessageBox*> VisibleBoxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

// Messages that come together are shown one after the other, in their order, each when the
// one before it has been closed; none opens inside the call that reports it.
TEST(QtPrompter, MessageBoxesNeverStack) {
    QWidget owner;
    owner.show();
    QtPrompter prompter;
    prompter.setOwner(&owner);
    prompter.showMessage("The store cannot be read.", "Spindlo", PromptIcon::Warning);
    prompter.showMessage("The image is missing.", "Spindlo", PromptIcon::Error);
    EXPECT_TRUE(VisibleBoxes().isEmpty()) << "shown inside the report";

    for (const char* text : {"The store cannot be read.", "The image is missing."}) {
        SCOPED_TRACE(text);
        QApplication::processEvents();
        const QList<QMessageBox*> boxes = VisibleBoxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.front()->text(), text);
        boxes.front()->accept();
        QApplication::processEvents();
    }
    QApplication::processEvents();
    EXPECT_TRUE(VisibleBoxes().isEmpty());

    // With nothing shown, the next message comes at once again.
    prompter.showMessage("Again.", "Spindlo", PromptIcon::Information);
    QApplication::processEvents();
    ASSERT_EQ(VisibleBoxes().size(), 1);
    EXPECT_EQ(VisibleBoxes().front()->text(), "Again.");
}

// The program's end waits for the messages of its final save: a failure told after the
// event loop ended would never be seen.
TEST(QtPrompter, TheEndWaitsUntilEveryMessageIsClosed) {
    QWidget owner;
    owner.show();
    QtPrompter prompter;
    prompter.setOwner(&owner);
    int ends = 0;
    prompter.whenAllSeen([&] { ++ends; });
    EXPECT_EQ(ends, 1) << "nothing to read: the end comes at once";

    prompter.showMessage("Your settings could not be saved.", "Spindlo", PromptIcon::Warning);
    prompter.showMessage("The disc record could not be saved.", "Spindlo", PromptIcon::Warning);
    prompter.whenAllSeen([&] { ++ends; });
    for (int box = 0; box < 2; ++box) {
        QApplication::processEvents();
        EXPECT_EQ(ends, 1) << "ended with a message unread";
        ASSERT_EQ(VisibleBoxes().size(), 1);
        VisibleBoxes().front()->accept();
        QApplication::processEvents();
    }
    EXPECT_EQ(ends, 2);
}

} // namespace
