// The key tables of the story records (phases, objectives, conditions,
// triggers) and the look-up of a key read from a file.
#include "triggers/trigger_keys.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "scenario/value_readers.h"
#include "triggers/trigger_tables.h"

namespace {

// Code that handles a story record reaches its fields through the byte offsets in these rows,
// without naming a member. StoryKeyFind leads from a file's token to a row, and StoryKeyWithRule
// from a rule to a row; both scan from the first row, so order decides between rows that match
// alike. The value form must agree with the field's C++ type, because the loader and the dump copy
// the field's bytes by that form.
#define FIELD(record, field) (uint32_t) offsetof(record, field)
// Fills two columns, the offset and the size, which is why rows of other forms write a 0 for the
// size by hand. The null pointer stands inside sizeof and is never followed.
#define TEXT_OF(record, field) FIELD(record, field), (uint16_t)sizeof(((record *)nullptr)->field)

// The places in the dump must run from 1 without a gap, since DumpItem stops at the first one it
// cannot find: without a row at 3, a phase's line would end after place 2. They are independent of
// the order of the rows.
const StoryKey phaseRows[] = {
    {"TagName", STORY_TEXT, 0, RULE_NONE, TEXT_OF(GamePhase, TagName), 1, ""},
    {"DisplayName", STORY_TEXT, 0, RULE_NONE, TEXT_OF(GamePhase, DisplayName), 2, " shown "},
    {"CompletedText", STORY_TEXT, 0, RULE_NONE, TEXT_OF(GamePhase, CompletedText), 3, " completed-text "},
    {"UncompletedText", STORY_TEXT, 0, RULE_NONE, TEXT_OF(GamePhase, UncompletedText), 4, " uncompleted-text "},
    {"PhaseCompleted", STORY_FLAG, 0, RULE_NONE, FIELD(GamePhase, completed), 0, 5, " completed "},
};

// Objectives read their two texts as paragraphs, phases as plain text.
const StoryKey objectiveRows[] = {
    {"TagName", STORY_TEXT, 0, RULE_NONE, TEXT_OF(GameObjective, TagName), 1, ""},
    {"DisplayName", STORY_TEXT, 0, RULE_NONE, TEXT_OF(GameObjective, DisplayName), 2, " shown "},
    {"CompletedText", STORY_PARAGRAPHS, 0, RULE_NONE, TEXT_OF(GameObjective, CompletedText), 3, " completed-text "},
    {"UncompletedText", STORY_PARAGRAPHS, 0, RULE_NONE, TEXT_OF(GameObjective, UncompletedText), 4,
     " uncompleted-text "},
    {"Phase", STORY_INT, 0, RULE_NONE, FIELD(GameObjective, Phase), 0, 5, " phases "},
    {"LastPhase", STORY_INT, 0, RULE_NONE, FIELD(GameObjective, LastPhase), 0, 6, ".."},
    {"ObjectiveCompleted", STORY_FLAG, 0, RULE_NONE, FIELD(GameObjective, completed), 0, 7, " completed "},
};

// ConditionClass stands after Parameter, so in a file written in this order "Register" finds
// parameters already read and leaves P1 alone. The row without a key gives the dump a field that
// no file can set.
const StoryKey conditionRows[] = {
    {"Tagname", STORY_TEXT, 0, RULE_NONE, TEXT_OF(Condition, Tagname), 1, ""},
    {"ConditionText", STORY_TEXT, SAVE_IF_TEXT, RULE_NONE, TEXT_OF(Condition, ConditionText), 3, " texts "},
    {"SecondConditionText", STORY_TEXT, SAVE_IF_TEXT, RULE_NONE, TEXT_OF(Condition, SecondConditionText), 4, " "},
    {"ThirdConditionText", STORY_TEXT, SAVE_IF_TEXT, RULE_NONE, TEXT_OF(Condition, ThirdConditionText), 5, " "},
    {"Parameter", STORY_PARAMETERS, 0, RULE_NONE, FIELD(Condition, Parameter), 0, 6, " parameters"},
    {"MostRecentlyTurnedTrue", STORY_LONG, SAVE_IF_POSITIVE | SAVE_TABBED, RULE_ZERO_WHEN_BAD,
     FIELD(Condition, MostRecentlyTurnedTrue), 0, 7, " turned-true "},
    {"MscCounter", STORY_INT, SAVE_IF_POSITIVE | SAVE_TABBED, RULE_ZERO_WHEN_BAD, FIELD(Condition, MscCounter), 0, 8,
     " counter "},
    {"ConditionClass", STORY_INT, 0, RULE_CONDITION_CLASS, FIELD(Condition, kind), 0, 2, " kind "},
    {nullptr, STORY_FLAG, SAVE_NEVER, RULE_NONE, FIELD(Condition, broken), 0, 9, " broken "},
};

// Order matters when a saved file is read back. TriggerClass precedes Parameter because the kind
// decides how a parameter is read, and kind 47 clears P5 to P8. ConditionList precedes
// ConditionParameter because an intrinsic name in the list sets its slot's parameter to 0. Rows at
// place 0 are left out of DumpItem's line; the dump prints the slots on lines of their own. Slave
// gives TAG_SIZE, the size of one name, as its field is an array of names.
const StoryKey triggerRows[] = {
    {"TriggerName", STORY_TEXT, 0, RULE_NONE, TEXT_OF(Trigger, TriggerName), 1, ""},
    {"TriggerText", STORY_PARAGRAPHS, SAVE_BLOCK, RULE_NONE, TEXT_OF(Trigger, TriggerText), 3, " texts "},
    {"SecondTriggerText", STORY_PARAGRAPHS, SAVE_IF_SET, RULE_NONE, TEXT_OF(Trigger, SecondTriggerText), 4, " "},
    {"ThirdTriggerText", STORY_PARAGRAPHS, SAVE_IF_SET, RULE_NONE, TEXT_OF(Trigger, ThirdTriggerText), 5, " "},
    {"SlavedTo", STORY_TEXT, SAVE_IF_TEXT, RULE_NONE, TEXT_OF(Trigger, SlavedTo), 19, " slaved-to "},
    {"FixedDelay", STORY_FLOAT, 0, RULE_FIXED_DELAY, FIELD(Trigger, FixedDelay), 0, 10, " fixed "},
    {nullptr, STORY_FLAG, SAVE_NEVER, RULE_NONE, FIELD(Trigger, firstOnlyDelay), 0, 11, " first-only "},
    {"TimesGoneOff", STORY_INT, 0, RULE_NONE, FIELD(Trigger, TimesGoneOff), 0, 15, " fired "},
    {"RandomDelay", STORY_FLOAT, 0, RULE_NONE, FIELD(Trigger, RandomDelay), 0, 12, " random "},
    {"RunsWhilePaused", STORY_FLAG, 0, RULE_NONE, FIELD(Trigger, RunsWhilePaused), 0, 14, " paused "},
    {"FrequencyInDays", STORY_FLOAT, 0, RULE_NONE, FIELD(Trigger, FrequencyInDays), 0, 8, " frequency "},
    {"TicksTillValid", STORY_INT, 0, RULE_TICKS_TILL_VALID, FIELD(Trigger, TicksTillValid), 0, 9, " valid-ticks "},
    {"TicksTillGoOff", STORY_INT, 0, RULE_TICKS_TILL_GO_OFF, FIELD(Trigger, TicksTillGoOff), 0, 13, " go-off "},
    {"GameMinutesWhenExpressionBecameTrue", STORY_INT, 0, RULE_NONE,
     FIELD(Trigger, GameMinutesWhenExpressionBecameTrue), 0, 16, " became-true "},
    {"GameMinutesLastWentOff", STORY_INT, 0, RULE_NONE, FIELD(Trigger, GameMinutesLastWentOff), 0, 17, " last "},
    {"Valid", STORY_FLAG, 0, RULE_VALID, FIELD(Trigger, pending), 0, 18, " pending "},
    {"Slave", STORY_TEXT, 0, RULE_SLAVE, FIELD(Trigger, slaves), TAG_SIZE, 21, " slaves"},
    {nullptr, STORY_INT, SAVE_NEVER, RULE_NONE, FIELD(Trigger, masterIndex), 0, 20, " master "},
    {"ConditionCounts", STORY_INT, 0, RULE_CONDITION_COUNTS, FIELD(Trigger, conditions), 0, 0, nullptr},
    {"IntrinsicDelays", STORY_INT, 0, RULE_INTRINSIC_DELAYS, FIELD(Trigger, conditions), 0, 0, nullptr},
    {"ConditionList", STORY_INT, 0, RULE_CONDITION_LIST, FIELD(Trigger, conditions), 0, 0, nullptr},
    {"TriggerClass", STORY_INT, 0, RULE_TRIGGER_CLASS, FIELD(Trigger, kind), 0, 2, " kind "},
    {"Parameter", STORY_PARAMETERS, 0, RULE_TRIGGER_PARAMETER, FIELD(Trigger, Parameter), 0, 6, " parameters"},
    {"Profile", STORY_MASK, SAVE_IF_SET, RULE_NONE, FIELD(Trigger, Profile), 0, 7, " profile "},
    {"ConditionParameter", STORY_INT, 0, RULE_SLOT_PARAMETER, FIELD(Trigger, conditions), 0, 0, nullptr},
    {"ConditionProfile", STORY_MASK, 0, RULE_SLOT_PROFILE, FIELD(Trigger, conditions), 0, 0, nullptr},
};

#undef TEXT_OF
#undef FIELD

// These keys carry a slot number before the colon, as in "ConditionProfile3:", so a comparison of
// the whole key cannot match them.
bool IsSlotRule(int rule) { return rule == RULE_SLOT_PARAMETER || rule == RULE_SLOT_PROFILE; }

}  // namespace

// rows must be the array itself, as the count comes from its size: phaseRows gives 5. A pointer
// would compile and give a wrong count.
#define RECORD(item, rows) {item, rows, (int)(sizeof rows / sizeof rows[0])}
// Const objects at namespace scope are local to their file by default; the extern declarations in
// the header make these four visible to the walkers.
const StoryRecord phaseKeys = RECORD("Phase", phaseRows);
const StoryRecord objectiveKeys = RECORD("Objective", objectiveRows);
const StoryRecord conditionKeys = RECORD("Condition", conditionRows);
const StoryRecord triggerKeys = RECORD("Trigger", triggerRows);
#undef RECORD

const StoryKey *StoryKeyFind(const StoryRecord &record, const char *token)
{
    for (int i = 0; i < record.count; i++) {
        const StoryKey &k = record.keys[i];
        // Rows without a key are passed over before the key is formatted, as a null must not reach
        // "%s".
        if (!k.key || IsSlotRule(k.rule))
            continue;
        // The table's keys have no colon, so one is added: "tagname:" finds TagName, "TagName"
        // alone does not. A key of more than 78 characters would be cut here and never match.
        char key[80];
        snprintf(key, sizeof key, "%s:", k.key);
        if (TextEqualsNoCase(token, key))
            return &k;
    }
    // Runs second, so that a key matched exactly by another row is not caught by the text it
    // contains. Unlike the first pass it heeds case: "ConditionParameter5:" finds its row,
    // "conditionparameter5:" none. The number is not judged here; the loader's SlotOfKey does
    // that.
    for (int i = 0; i < record.count; i++)
        if (IsSlotRule(record.keys[i].rule) && strstr(token, record.keys[i].key))
            return &record.keys[i];
    // The loader takes null as an unmatched token: it reports the key and skips its value.
    return nullptr;
}

const StoryKey *StoryKeyWithRule(const StoryRecord &record, int rule)
{
    // Meant for a rule held by one row. RULE_ZERO_WHEN_BAD stands in two condition rows, and only
    // MostRecentlyTurnedTrue, the first, would be found.
    for (int i = 0; i < record.count; i++)
        if (record.keys[i].rule == rule)
            return &record.keys[i];
    return nullptr;
}
