// The key tables of the story records: the keys a file gives are found in
// any case, slot keys by the text they hold; every table's dump places run
// from 1 without a gap or a repeat, so that the dump shows every one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "triggers/trigger_keys.h"

namespace {

TEST(TriggerKeys, KeysAreFoundInAnyCaseAndSlotKeysByTheTextTheyHold)
{
    struct Case {
        const StoryRecord *record;
        const char *token;
        const char *key;   // the row's key, null: none
        int rule;
    } cases[] = {
        {&triggerKeys, "TriggerName:", "TriggerName", RULE_NONE},
        {&triggerKeys, "triggername:", "TriggerName", RULE_NONE},
        {&triggerKeys, "TRIGGERCLASS:", "TriggerClass", RULE_TRIGGER_CLASS},
        {&triggerKeys, "Parameter:", "Parameter", RULE_TRIGGER_PARAMETER},
        {&triggerKeys, "ConditionParameter12:", "ConditionParameter", RULE_SLOT_PARAMETER},
        {&triggerKeys, "ConditionProfile3:", "ConditionProfile", RULE_SLOT_PROFILE},
        // a key holding the text is a slot key; its number is checked by the loader
        {&triggerKeys, "xConditionProfile99:", "ConditionProfile", RULE_SLOT_PROFILE},
        // slot keys are matched with their case
        {&triggerKeys, "conditionparameter1:", nullptr, RULE_NONE},
        {&triggerKeys, "TriggerName", nullptr, RULE_NONE},
        {&triggerKeys, "Tagname:", nullptr, RULE_NONE},
        {&conditionKeys, "tagname:", "Tagname", RULE_NONE},
        {&conditionKeys, "MscCounter:", "MscCounter", RULE_ZERO_WHEN_BAD},
        {&conditionKeys, "ConditionParameter1:", nullptr, RULE_NONE},
        {&objectiveKeys, "LastPhase:", "LastPhase", RULE_NONE},
        {&objectiveKeys, "PhaseCompleted:", nullptr, RULE_NONE},
        {&phaseKeys, "PhaseCompleted:", "PhaseCompleted", RULE_NONE},
    };
    for (const Case &c : cases) {
        const StoryKey *k = StoryKeyFind(*c.record, c.token);
        if (!c.key) {
            EXPECT_EQ(k, nullptr) << c.token;
            continue;
        }
        ASSERT_NE(k, nullptr) << c.token;
        EXPECT_STREQ(k->key, c.key) << c.token;
        EXPECT_EQ(k->rule, c.rule) << c.token;
    }
}

TEST(TriggerKeys, DumpPlacesRunFromOneWithoutAGapOrARepeat)
{
    for (const StoryRecord *record : {&phaseKeys, &objectiveKeys, &conditionKeys, &triggerKeys}) {
        std::vector<int> seen(record->count + 1, 0);
        int dumped = 0;
        for (int i = 0; i < record->count; i++) {
            int at = record->keys[i].dumpAt;
            ASSERT_LE(at, record->count) << record->item << " row " << i;
            if (at == 0)
                continue;
            seen[at]++;
            dumped++;
        }
        for (int at = 1; at <= dumped; at++)
            EXPECT_EQ(seen[at], 1) << record->item << " place " << at;
        // a row that only the dump shows has a place there
        for (int i = 0; i < record->count; i++) {
            if (!record->keys[i].key) {
                EXPECT_NE(record->keys[i].dumpAt, 0) << record->item << " row " << i;
            }
        }
    }
}

}  // namespace
