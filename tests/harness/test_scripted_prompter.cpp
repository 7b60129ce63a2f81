#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

TEST(ScriptedPrompter, AnswersFromTheQueueThenTheDefaultAndRecordsEverything) {
    ScriptedPrompter prompter;
    prompter.queueAnswers({false, true});
    prompter.setDefaultAnswer(false);
    int shown = 0;
    prompter.setWhileShown([&] { ++shown; });

    EXPECT_FALSE(prompter.ask("Save?", "One"));
    prompter.showMessage("Disc error", "OpenCD()", PromptIcon::Warning);
    EXPECT_TRUE(prompter.ask("Again?", "Two"));
    EXPECT_FALSE(prompter.ask("Once more?", "Three")); // queue used up: the default
    EXPECT_EQ(prompter.pendingAnswers(), 0);
    // Messages run the callback as well as questions: 3 questions + 1 message = 4.
    EXPECT_EQ(shown, 4);

    ASSERT_EQ(prompter.questions().size(), 3u);
    EXPECT_EQ(prompter.questions()[1].text, "Again?");
    EXPECT_EQ(prompter.questions()[1].caption, "Two");
    EXPECT_TRUE(prompter.questions()[1].answer);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "Disc error");
    EXPECT_EQ(prompter.messages()[0].caption, "OpenCD()");
    EXPECT_EQ(prompter.messages()[0].icon, PromptIcon::Warning);
    prompter.clearShown();
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_TRUE(prompter.questions().empty());
}

TEST(ScriptedPrompter, CountsNestedWaitsAndEndsWithoutABegin) {
    ScriptedPrompter prompter;
    {
        WaitCursor outer(prompter);
        WaitCursor inner(prompter);
        EXPECT_EQ(prompter.waitDepth(), 2);
    }
    EXPECT_EQ(prompter.waitDepth(), 0);
    EXPECT_EQ(prompter.waitPairs(), 2);
    // The depth is already 0, so this end is tallied apart and must not take the depth to -1.
    prompter.endWait();
    EXPECT_EQ(prompter.waitDepth(), 0);
    EXPECT_EQ(prompter.unmatchedEnds(), 1);
}
