// The users' thought bubbles: the tables of event and idle thoughts with
// their placeholders, the five-bubble queue of each user, random and daily
// moods, and the hiding and return of users without work.
#pragma once
#include <cstddef>
#include <cstdint>

struct User;

enum {
    THOUGHT_EVENT_COUNT = 60,
    THOUGHT_IDLE_COUNT = 53,
    THOUGHT_TABLE_SIZE = THOUGHT_EVENT_COUNT + THOUGHT_IDLE_COUNT,
    THOUGHT_TEXT_SIZE = 256,
    THOUGHT_MAX_ARGS = 10,
    // Placeholder kinds.
    THOUGHT_ARG_USER = 1,
    THOUGHT_ARG_COMPUTER = 2,
    THOUGHT_ARG_NETWORK = 3,
    THOUGHT_ARG_ZONE = 4,
    THOUGHT_ARG_ASSET = 5,
    THOUGHT_ARG_GOAL = 6,
    THOUGHT_ARG_SOFTWARE = 7,
    THOUGHT_ARG_HARDWARE = 8,
    THOUGHT_ARG_OS = 9,
    THOUGHT_ARG_GROUP = 10,
    THOUGHT_ARG_RIGHTS = 11,
    THOUGHT_ARG_DEVICE = 12,
    THOUGHT_ARG_SETTING = 14,
    THOUGHT_ARG_NUMBER = 15,
    // Categories.
    THOUGHT_CONTENT = 0,
    THOUGHT_RESIGNED = 1,
    THOUGHT_UNHAPPY = 4,
    THOUGHT_COMPLAINT = 6,
    THOUGHT_VISITOR = 11,
    WORKPLACE_WEIGHT = 97,
};

typedef bool (*ThoughtCondition)(int userId);

struct ThoughtDef {
    int32_t argCount;
    int32_t argKinds[THOUGHT_MAX_ARGS];
    ThoughtCondition condition;    // none: always
    char text[THOUGHT_TEXT_SIZE];  // placeholders turned into "%s"
    int32_t category;
    int32_t thoughtId;
    int32_t weight;
};

// Builds the thought tables once (later calls do nothing).
void ThoughtTablesInit();
// The table sorted by category (event rows before idle rows in each).
const ThoughtDef *ThoughtTableRow(int index);

// Formats a text with '#' placeholders (a letter of either case names the
// argument's kind) from the argument ids; a '#' before any other character
// stays.
void ThoughtFormatText(const char *text, const int *args, char *out, size_t outSize);

// Shows event thought thoughtId with the argument ids; false when there is
// no such thought or its condition fails.
bool UserSetThought(User *user, int thoughtId, const int *args);
// A random thought of the category through UserSetThought (no retry).
bool ThoughtPickRandom(User *user, int category, const int *args);
// Queues a random thought of the category.
void UserThinkCategory(User *user, int category);
// Queues a free text (a trigger passes its trigger index as computerId).
void UserSay(User *user, const char *text, int weight, int category, int computerId);
// Queues a free text tagged with the trigger that set it; the clear drops
// only the bubbles of that trigger.
void UserSayForTrigger(User *user, const char *text, int weight, int category, int triggerIndex);
void UserClearTriggerThought(User *user, int triggerIndex);

// The bubble queue.
void UserQueueBubble(const char *text, User *user, int weight, int category, int computerId);
void UserPickBubble(User *user);
void UserDropBubble(User *user, int slot);
void UserClearThought(User *user, int category);
void UserClearComputerThought(User *user, int computerId);
void UserDropFreeBubbles(User *user);
// The shown text, "hmmmm" when none is shown.
const char *UserGetBubbleText(User *user);

// Hides a user without work, or brings a hidden one back (option HideUsers).
void UserUpdatePresence(User *user);
// Daily moods and workplace complaints of every live user with a character.
void UsersCheckWorkplaces();
// The marker above the user's character.
void UserAttachMarker(User *user);
