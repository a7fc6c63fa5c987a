// Thoughts: the tables and their placeholders, the five-bubble queue and
// its random pick, moods and workplace complaints.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/policy.h"
#include "model/user_thoughts.h"
#include "objects_support.h"

using namespace objtest;

namespace {

// Each test works on one user, Ann, made afresh by SetUp, and watches her bubble queue. Texts
// enter as numbered table rows through UserSetThought or as free words through UserSay, and each
// bubble keeps a weight and a category. The queue is packed against the end of its arrays, so the
// newest bubble sits at USER_BUBBLE_COUNT - bubbleCount and the oldest at the last index, which is
// where Newest, NewestCategory and the direct checks look. Which bubble is shown is a separate
// choice by weight, read back with UserGetBubbleText.
class ThoughtTest : public ObjectsTest {
protected:
    int ann = 0;
    void SetUp() override
    {
        ObjectsTest::SetUp();
        ann = NewUser("Ann");
    }
    User *Ann() { return U(ann); }
    std::string Newest()
    {
        User *u = Ann();
        // An empty queue must be caught first: with bubbleCount 0 the index would be
        // USER_BUBBLE_COUNT, one past the end.
        return u->bubbleCount ? u->bubbleText[USER_BUBBLE_COUNT - u->bubbleCount] : "";
    }
    int NewestCategory()
    {
        User *u = Ann();
        // The -1 for an empty queue cannot be mistaken for category 0, which is a real one.
        return u->bubbleCount ? u->bubbleCategory[USER_BUBBLE_COUNT - u->bubbleCount] : -1;
    }
};

TEST_F(ThoughtTest, TheTableIsSortedWithEventRowsFirst)
{
    // Starting at -1 lets a first row of category 0 pass the comparison.
    int previous = -1;
    for (int i = 0; i < THOUGHT_TABLE_SIZE; i++) {
        const ThoughtDef *row = ThoughtTableRow(i);
        EXPECT_GE(row->category, previous);
        previous = row->category;
    }
    EXPECT_STREQ(ThoughtTableRow(0)->text, "I like working here.");
    // Double blanks are the system's own.
    bool found = false;
    for (int i = 0; i < THOUGHT_TABLE_SIZE; i++)
        found |= strcmp(ThoughtTableRow(i)->text, "I am so jet-lagged  I can't put two thoughts together.") == 0;
    EXPECT_TRUE(found);
    EXPECT_TRUE(UserSetThought(Ann(), 0, nullptr));
    EXPECT_EQ(Newest(), "I like working here.");
    EXPECT_FALSE(UserSetThought(Ann(), 60, nullptr));
}

TEST_F(ThoughtTest, PlaceholdersBecomeNames)
{
    int desk = NewComputer("Desk");
    int eng = NewGroup("Eng");
    int plans = NewAsset("Plans");
    // The ids are used up in the order the placeholders stand in the row: computer, group, asset.
    // Swapped ids would be looked up in the wrong tables.
    int args[3] = {desk, eng, plans};
    ASSERT_TRUE(UserSetThought(Ann(), 14, args));
    EXPECT_EQ(Newest(), "Hey, Desk does not know about the Eng group, so I can't access Plans");
    EXPECT_EQ(NewestCategory(), 6);
    // With a single bubble queued the last index is also the newest. The weight comes from the
    // table row, as the caller gives none.
    EXPECT_EQ(Ann()->bubbleWeight[USER_BUBBLE_COUNT - 1], 98);

    char out[256];
    // One letter is written per right, so two set bits out of four give Y in the first and third
    // places.
    int rights[1] = {RIGHTS_READ | RIGHTS_CONTROL};
    ThoughtFormatText("rights #R now", rights, out, sizeof out);
    EXPECT_STREQ(out, "rights YNYN now");
    // No arguments are needed when nothing is replaced: an unknown letter after # and a bare
    // percent sign are both copied through.
    ThoughtFormatText("#x stays, 100% too", nullptr, out, sizeof out);
    EXPECT_STREQ(out, "#x stays, 100% too");
    // The full stop in the expected text comes with the setting's wording, not from the format
    // passed in.
    int setting[2] = {PolicyFind("UseOneTimePasswordToken:"), 7};
    ThoughtFormatText("I don't like #p", setting, out, sizeof out);
    EXPECT_STREQ(out, "I don't like one time passwords.");
}

TEST_F(ThoughtTest, TheQueueHoldsFiveAndNoDuplicates)
{
    for (int i = 1; i <= 5; i++) {
        char text[16];
        snprintf(text, sizeof text, "thought %d", i);
        UserSay(Ann(), text, 10, 6, -1);
    }
    EXPECT_EQ(Ann()->bubbleCount, 5);
    // A text already queued adds nothing and drops nothing, even when full.
    UserSay(Ann(), "thought 1", 10, 6, -1);
    EXPECT_EQ(Ann()->bubbleCount, 5);
    // The repeated text also keeps its old place at the end and does not become the newest.
    EXPECT_STREQ(Ann()->bubbleText[USER_BUBBLE_COUNT - 1], "thought 1");
    // A sixth text drops the oldest.
    UserSay(Ann(), "thought 6", 10, 6, -1);
    EXPECT_EQ(Ann()->bubbleCount, 5);
    EXPECT_STREQ(Ann()->bubbleText[USER_BUBBLE_COUNT - 1], "thought 2");
    EXPECT_EQ(Newest(), "thought 6");
    // Clearing by category and by computer re-picks.
    UserSay(Ann(), "about the desk", 99, 2, 7);
    // Weight 99 beats the 10 of the others, and the new text shows without a separate call to
    // UserPickBubble.
    EXPECT_STREQ(UserGetBubbleText(Ann()), "about the desk");
    UserClearComputerThought(Ann(), 7);
    // The queue was full, so the desk text had pushed out thought 2. Removing it leaves thoughts 3
    // to 6, all of category 6, which the next call clears.
    EXPECT_EQ(Ann()->bubbleCount, 4);
    UserClearThought(Ann(), 6);
    EXPECT_EQ(Ann()->bubbleCount, 0);
    EXPECT_STREQ(UserGetBubbleText(Ann()), "hmmmm");
    // Free texts go, table texts stay.
    UserSay(Ann(), "free words", 5, 6, -1);
    UserSetThought(Ann(), 0, nullptr);
    UserDropFreeBubbles(Ann());
    EXPECT_EQ(Ann()->bubbleCount, 1);
    EXPECT_STREQ(UserGetBubbleText(Ann()), "I like working here.");
}

TEST_F(ThoughtTest, OwnNameBecomesI)
{
    UserSay(Ann(), "Ann could not reach the server", 50, 6, -1);
    EXPECT_EQ(Newest(), "I could not reach the server");
    UserSay(Ann(), "Ann lacks a disk", 50, 6, -1);
    // Just the name is swapped; the verb after it is left as it was.
    EXPECT_EQ(Newest(), "I lacks a disk");
    // A text longer than a bubble holds is cut where the bubble ends, and
    // then the name is replaced.
    std::string tail(2000, 'x');
    UserSay(Ann(), ("Ann could not reach " + tail).c_str(), 50, 6, -1);
    // This is the bubble's capacity without its terminator. The text is cut to that length while
    // it still begins with Ann, then three letters become one, so the result is two characters
    // shorter than the capacity.
    size_t holds = THOUGHT_TEXT_SIZE * 4 + USER_NAME_SIZE - 1;
    EXPECT_EQ(Newest(), ("I could not reach " + tail).substr(0, holds - 2));
}

TEST_F(ThoughtTest, TiesOfTheHighestWeightArePickedEvenly)
{
    UserSay(Ann(), "heavy one", 98, 6, -1);
    UserSay(Ann(), "heavy two", 98, 6, -1);
    UserSay(Ann(), "light", 15, 6, -1);
    // A fixed seed makes the 2000 draws the same on each run.
    ovSrand(99);
    int one = 0, two = 0, other = 0;
    for (int i = 0; i < 2000; i++) {
        UserPickBubble(Ann());
        std::string shown = UserGetBubbleText(Ann());
        if (shown == "heavy one")
            one++;
        else if (shown == "heavy two")
            two++;
        else
            other++;
    }
    EXPECT_EQ(other, 0);
    // An even pick gives about 1000 each with a deviation near 22, so 850 leaves wide room yet
    // still catches a biased choice.
    EXPECT_GT(one, 850);
    EXPECT_GT(two, 850);
}

TEST_F(ThoughtTest, MoodsByHappinessAndVisitors)
{
    struct Row {
        int happiness;
        // The rows sit on both sides of each limit: 50 and 51, 75 and 76, 10 and 9. From 10 to 50
        // no mood is queued.
        int category;   // -1 none
    } rows[] = {{50, -1}, {51, 1}, {75, 1}, {76, 0}, {100, 0}, {10, -1}, {9, 4}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.happiness);
        // The rows share Ann, so a mood left by the row before would be read as the newest where
        // none is expected.
        UserClearThought(Ann(), 0);
        UserClearThought(Ann(), 1);
        UserClearThought(Ann(), 4);
        Ann()->Happiness = r.happiness;
        // Any value but zero will do; it shows that the check resets the ticker.
        Ann()->tickerId = 5;
        UsersCheckWorkplaces();
        EXPECT_EQ(NewestCategory(), r.category);
        EXPECT_EQ(Ann()->tickerId, 0);
    }
    int guest = NewUser("Guest", USERJOB_VISITOR);
    UsersCheckWorkplaces();
    User *g = U(guest);
    ASSERT_EQ(g->bubbleCount, 1);
    EXPECT_EQ(g->bubbleCategory[USER_BUBBLE_COUNT - 1], 11);
}

TEST_F(ThoughtTest, ConditionsAndWorkplaceComplaints)
{
    // A guard remark in an office without guards shows nothing.
    EXPECT_FALSE(UserSetThought(Ann(), 28, nullptr));
    EXPECT_EQ(Ann()->bubbleCount, 0);
    // Hidden pseudo-users are passed over, and so is a user in no zone.
    NewUser("ZoneA", USERJOB_ZONE);
    NewUser("Attacker", USERJOB_ATTACKER);
    int goal = NewGoal("Work");
    UserAddAssetUsage(Ann(), goal, 50, 0, 0);
    // Ann has a goal she uses and fails, and the test gives her no computer, so the complaint is
    // about lacking one.
    IDSetAdd(Ann()->failedGoals, goal);
    UsersCheckWorkplaces();
    EXPECT_EQ(Newest(), "It would be nice to have a computer I could work on.");
    EXPECT_EQ(Ann()->bubbleWeight[USER_BUBBLE_COUNT - 1], WORKPLACE_WEIGHT);
    EXPECT_EQ(NewestCategory(), 6);
}

TEST_F(ThoughtTest, RandomThoughtsOfACategory)
{
    ovSrand(7);
    UserThinkCategory(Ann(), 1);
    ASSERT_EQ(Ann()->bubbleCount, 1);
    EXPECT_EQ(NewestCategory(), 1);
    EXPECT_EQ(Ann()->bubbleWeight[USER_BUBBLE_COUNT - 1], 3);
    // A category of rows with placeholders never shows a raw placeholder.
    for (int i = 0; i < 20; i++)
        UserThinkCategory(Ann(), 2);
    // Just the occupied slots are read, newest to oldest. Twenty draws can leave no more than five
    // bubbles to look at.
    for (int i = USER_BUBBLE_COUNT - Ann()->bubbleCount; i < USER_BUBBLE_COUNT; i++)
        EXPECT_EQ(strstr(Ann()->bubbleText[i], "%s"), nullptr);
    UserThinkCategory(Ann(), 77);   // no such category
    EXPECT_FALSE(ThoughtPickRandom(Ann(), 77, nullptr));
}

}  // namespace
