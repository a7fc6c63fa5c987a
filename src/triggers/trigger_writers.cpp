// The trigger engine's part of a saved game, in the form its section
// readers take: phases, objectives, conditions and triggers with their
// counters and timings.  Each item's lines are its key table's rows
// (trigger_keys.h) in order; the keys with rules of their own are written
// by the code beside each record's walk.
#include "triggers/trigger_writers.h"

#include <cstring>
#include <string>

#include "scenario/save_game.h"
#include "triggers/trigger_keys.h"
#include "triggers/trigger_pass.h"
#include "triggers/trigger_tables.h"

static const char *TrueFalse(bool v) { return v ? "True" : "False"; }

// A stored text that begins with a line feed counts as empty.
static bool HasText(const char *text) { return text[0] && text[0] != '\n'; }

// Every CONDITIONS section read registers OneTime first; tables without it
// came from a file without that section and hold only intrinsic conditions.
static bool TablesHaveOneTime()
{
    for (int i = 0; i < NumConditionsInSystem; i++)
        if (conditionTable[i].kind == CONDITION_ONE_TIME)
            return true;
    return false;
}

static void WriteParagraphLine(FILE *out, const char *key, const char *text)
{
    std::string value(strlen(text) * 7 + 1, '\0');
    SaveParagraphValue(value.data(), value.size(), text);
    fprintf(out, "          %s: %s :end\n", key, value.c_str());
}

// The writer of a record's keys with rules of their own: true when it
// wrote the key, false to write it by its value's form.
typedef bool (*RuleWriter)(FILE *out, const void *record, const StoryKey &k);

static bool NoRules(FILE *, const void *, const StoryKey &) { return false; }

// Writes the key's line (or lines) by the form of its value and the row's
// save rules.
static void WriteStoryValue(FILE *out, const void *record, const StoryKey &k)
{
    const char *field = (const char *)record + k.member;
    const char *lead = (k.save & SAVE_TABBED) ? "\t\t\t " : "          ";
    switch (k.value) {
    case STORY_TEXT:
    case STORY_PARAGRAPHS:
        if (((k.save & SAVE_IF_TEXT) && !HasText(field)) || ((k.save & SAVE_IF_SET) && !field[0]))
            return;
        if (k.save & SAVE_BLOCK)
            SaveParagraphText(out, field, k.key);
        else if (k.value == STORY_PARAGRAPHS)
            WriteParagraphLine(out, k.key, field);
        else
            fprintf(out, "%s%s: %s :end\n", lead, k.key, field);
        return;
    case STORY_INT:
    case STORY_LONG: {
        int64_t v = 0;
        if (k.value == STORY_INT) {
            int32_t narrow;
            memcpy(&narrow, field, sizeof narrow);
            v = narrow;
        } else {
            memcpy(&v, field, sizeof v);
        }
        if ((k.save & SAVE_IF_POSITIVE) && v <= 0)
            return;
        // a long as its low 32 bits
        fprintf(out, "%s%s: %d :end\n", lead, k.key, (int32_t)(uint32_t)v);
        return;
    }
    case STORY_FLOAT: {
        float v;
        memcpy(&v, field, sizeof v);
        // "%.9g" reads back as the same float
        fprintf(out, "%s%s: %.9g :end\n", lead, k.key, (double)v);
        return;
    }
    case STORY_FLAG:
        fprintf(out, "%s%s: %s :end\n", lead, k.key, TrueFalse(*field != 0));
        return;
    case STORY_MASK: {
        uint64_t v;
        memcpy(&v, field, sizeof v);
        char mask[600];
        FormatMaskBits(v, mask, sizeof mask);
        if ((k.save & SAVE_IF_SET) && !mask[0])
            return;
        fprintf(out, "%s%s: %s :end\n", lead, k.key, mask);
        return;
    }
    case STORY_PARAMETERS:
        for (int p = 0; p < MAX_PARAMETERS; p++) {
            int32_t v;
            memcpy(&v, field + sizeof v * (size_t)p, sizeof v);
            fprintf(out, "%s%s: %d :end\n", lead, k.key, v);
        }
        return;
    default:
        return;
    }
}

// One item: its keyword line, its keys, its ":end" and a blank line.
static void WriteItem(FILE *out, const void *record, const StoryRecord &keys, RuleWriter rules)
{
    fprintf(out, "     %s:\n", keys.item);
    for (int i = 0; i < keys.count; i++) {
        const StoryKey &k = keys.keys[i];
        if ((k.save & SAVE_NEVER) || rules(out, record, k))
            continue;
        WriteStoryValue(out, record, k);
    }
    fputs("     :end\n\n", out);
}

void TriggersWritePhasesAndObjectives(FILE *out)
{
    fputs("Phases:\n\n", out);
    for (int i = 0; i < NumGamePhasesInSystem; i++)
        WriteItem(out, &phaseTable[i], phaseKeys, NoRules);
    fputs(":end //Of Phases\n", out);
    fputs("Objectives:\n\n", out);
    for (int i = 0; i < NumObjectivesInSystem; i++)
        WriteItem(out, &objectiveTable[i], objectiveKeys, NoRules);
    fputs(":end //Of Objectives\n", out);
}

static bool ConditionRule(FILE *out, const void *record, const StoryKey &k)
{
    const Condition &c = *(const Condition *)record;
    if (k.rule != RULE_CONDITION_CLASS)
        return false;
    // A condition whose class the loader did not know is written without
    // one and reloads as it was.
    if (c.kind >= 1 && c.kind <= CONDITION_KIND_COUNT) {
        bool twoBlanks = c.kind == 19 || c.kind == 20 || c.kind == 21;
        fprintf(out, "          %s: %s%s:end\n", k.key, ConditionKindKeyword(c.kind), twoBlanks ? "  " : " ");
    } else if (c.unknownClass[0]) {
        // The keyword the loader did not know, so that the reload lists it.
        fprintf(out, "          %s: %s :end\n", k.key, c.unknownClass);
    }
    return true;
}

void TriggersWriteConditions(FILE *out)
{
    // A file without conditions has no section, which would bring OneTime;
    // its intrinsic conditions are written as references in the lists.
    if (NumConditionsInSystem == 0 || !TablesHaveOneTime())
        return;
    fputs("Conditions:\n\n", out);
    for (int i = 0; i < NumConditionsInSystem; i++) {
        // Every CONDITIONS section registers the built-in OneTime anew.
        if (conditionTable[i].kind != CONDITION_ONE_TIME)
            WriteItem(out, &conditionTable[i], conditionKeys, ConditionRule);
    }
    fputs(":end //Of Conditions\n", out);
}

static bool TriggerRule(FILE *out, const void *record, const StoryKey &k)
{
    const Trigger &t = *(const Trigger *)record;
    char mask[600];
    switch (k.rule) {
    case RULE_FIXED_DELAY:
        fprintf(out, "          %s: %.9g :end\n", k.key, (double)(t.firstOnlyDelay ? -t.FixedDelay : t.FixedDelay));
        return true;
    case RULE_VALID:
        if (!t.pending)
            fprintf(out, "          %s: false :end\n", k.key);
        return true;
    case RULE_SLAVE:
        for (int i = 0; i < t.slaveCount; i++)
            fprintf(out, "\t%s: %s :end\n", k.key, t.slaves[i]);
        return true;
    case RULE_CONDITION_COUNTS:
        fprintf(out, "          %s: \n", k.key);
        for (int i = 0; i < t.NumConditions; i++)
            if (t.conditions[i].Count != 0)
                fprintf(out, "\t\t\tIndex: %d :end\n\t\t\tCount: %d :end\n", i, t.conditions[i].Count);
        fputs("          :end // condition counts\n", out);
        return true;
    case RULE_INTRINSIC_DELAYS:
        fprintf(out, "          %s: \n", k.key);
        for (int i = 0; i < t.NumConditions; i++)
            if (t.conditions[i].IntrinsicDelay != -1)
                fprintf(out, "\t\t\tIndex: %d :end\n\t\t\tIntrinsicDelay: %d :end\n", i,
                        t.conditions[i].IntrinsicDelay);
        fputs("          :end // intrinsic delays\n", out);
        return true;
    case RULE_CONDITION_LIST: {
        static char list[MAX_CONDITION_SLOTS * (TAG_SIZE + 32)];
        FormatSavedConditionList(&t, list, sizeof list, !TablesHaveOneTime());
        fprintf(out, "          %s: %s:end\n", k.key, list);
        return true;
    }
    case RULE_TRIGGER_CLASS:
        if (t.kind >= 1 && t.kind <= TRIGGER_KIND_COUNT)
            fprintf(out, "          %s: %s :end\n", k.key, TriggerKindKeyword(t.kind));
        else if (t.unknownClass[0])
            fprintf(out, "          %s: %s :end\n", k.key, t.unknownClass);
        return true;
    case RULE_TRIGGER_PARAMETER:
        if (t.kind != 70)
            return false;
        for (int p = 0; p < MAX_PARAMETERS; p++) {
            int v = t.Parameter[p];
            // QuestionUser reads its parameters as characters: a number of
            // one digit is written with two, which reads back as that number.
            if (v > 32 && v < 127)
                fprintf(out, "          %s: %c :end\n", k.key, (char)v);
            else if (v >= 0 && v <= 9)
                fprintf(out, "          %s: %02d :end\n", k.key, v);
            else
                fprintf(out, "          %s: %d :end\n", k.key, v);
        }
        return true;
    case RULE_SLOT_PARAMETER: {
        // each slot's parameter and profile, slot by slot
        const char *profileKey = StoryKeyWithRule(triggerKeys, RULE_SLOT_PROFILE)->key;
        for (int i = 0; i < MAX_CONDITION_SLOTS; i++) {
            fprintf(out, "          %s%d: %d :end\n", k.key, i + 1, t.conditions[i].ConditionParameter);
            FormatMaskBits(t.conditions[i].ConditionProfile, mask, sizeof mask);
            fprintf(out, "          %s%d: %s :end\n", profileKey, i + 1, mask);
        }
        return true;
    }
    case RULE_SLOT_PROFILE:
        return true;   // written with the slot's parameter
    default:
        return false;
    }
}

void TriggersWriteTriggers(FILE *out)
{
    fputs("Triggers:\n", out);
    for (int i = 0; i < NumTriggersInSystem; i++)
        WriteItem(out, &triggerTable[i], triggerKeys, TriggerRule);
    fputs(":end //Of Triggers\n", out);
}
