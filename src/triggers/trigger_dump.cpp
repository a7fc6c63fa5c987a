// The four tables as text, one line per record with every field that a
// saved game keeps, for sdfdump and the round-trip tests.  A record's line
// is its key table's rows (trigger_keys.h) in the order of their places in
// the dump; the keys with rules of their own are written by the code
// beside the walk, and a trigger's condition slots follow its line.
#include <cstdio>
#include <cstring>

#include "triggers/trigger_keys.h"
#include "triggers/trigger_pass.h"

// Line breaks shown as "\n" so that one record stays one line.
static void PutText(FILE *out, const char *text)
{
    fputc('"', out);
    for (const char *p = text; *p; p++) {
        if (*p == '\n')
            fputs("\\n", out);
        else
            fputc(*p, out);
    }
    fputc('"', out);
}

// The dump of a record's keys with rules of their own: true when it wrote
// the key, false to write it by its value's form.
typedef bool (*RuleDump)(FILE *out, const void *record, const StoryKey &k);

static bool NoRules(FILE *, const void *, const StoryKey &) { return false; }

static void DumpStoryValue(FILE *out, const void *record, const StoryKey &k)
{
    const char *field = (const char *)record + k.member;
    fputs(k.dumpLabel, out);
    switch (k.value) {
    case STORY_TEXT:
    case STORY_PARAGRAPHS:
        PutText(out, field);
        break;
    case STORY_INT: {
        int32_t v;
        memcpy(&v, field, sizeof v);
        fprintf(out, "%d", v);
        break;
    }
    case STORY_LONG: {
        int64_t v;
        memcpy(&v, field, sizeof v);
        fprintf(out, "%lld", (long long)v);
        break;
    }
    case STORY_FLOAT: {
        float v;
        memcpy(&v, field, sizeof v);
        fprintf(out, "%.6f", (double)v);
        break;
    }
    case STORY_FLAG:
        fprintf(out, "%d", *field);
        break;
    case STORY_MASK: {
        uint64_t v;
        memcpy(&v, field, sizeof v);
        char mask[600];
        FormatMaskBits(v, mask, sizeof mask);
        fprintf(out, "{%s}", mask);
        break;
    }
    case STORY_PARAMETERS:
        for (int p = 0; p < MAX_PARAMETERS; p++) {
            int32_t v;
            memcpy(&v, field + sizeof v * (size_t)p, sizeof v);
            fprintf(out, " %d", v);
        }
        break;
    default:
        break;
    }
}

// "Item N: " and the keys by their places in the dump, without the line end.
static void DumpItem(FILE *out, int index, const void *record, const StoryRecord &keys, RuleDump rules)
{
    fprintf(out, "%s %d: ", keys.item, index);
    for (int at = 1;; at++) {
        const StoryKey *k = nullptr;
        for (int i = 0; i < keys.count && !k; i++)
            if (keys.keys[i].dumpAt == at)
                k = &keys.keys[i];
        if (!k)
            return;
        if (!rules(out, record, *k))
            DumpStoryValue(out, record, *k);
    }
}

static bool ConditionRule(FILE *out, const void *record, const StoryKey &k)
{
    const Condition &c = *(const Condition *)record;
    if (k.rule != RULE_CONDITION_CLASS)
        return false;
    fprintf(out, "%s%d %s (%s)", k.dumpLabel, c.kind, ConditionKindKeyword(c.kind), c.configuration ? "C" : "S");
    return true;
}

static bool TriggerRule(FILE *out, const void *record, const StoryKey &k)
{
    const Trigger &t = *(const Trigger *)record;
    switch (k.rule) {
    case RULE_TRIGGER_CLASS:
        fprintf(out, "%s%d %s", k.dumpLabel, t.kind, TriggerKindKeyword(t.kind));
        return true;
    case RULE_SLAVE:
        fputs(k.dumpLabel, out);
        for (int s = 0; s < t.slaveCount; s++) {
            fputc(' ', out);
            PutText(out, t.slaves[s]);
        }
        return true;
    default:
        return false;
    }
}

void DumpTriggerTables(FILE *out)
{
    fprintf(out, "Trigger tables: %d phases, %d objectives, %d conditions, %d triggers, current phase %d\n",
            NumGamePhasesInSystem, NumObjectivesInSystem, NumConditionsInSystem, NumTriggersInSystem, currentPhase);
    for (int i = 0; i < NumGamePhasesInSystem; i++) {
        DumpItem(out, i, &phaseTable[i], phaseKeys, NoRules);
        fputc('\n', out);
    }
    for (int i = 0; i < NumObjectivesInSystem; i++) {
        DumpItem(out, i, &objectiveTable[i], objectiveKeys, NoRules);
        fputc('\n', out);
    }
    for (int i = 0; i < NumConditionsInSystem; i++) {
        DumpItem(out, i, &conditionTable[i], conditionKeys, ConditionRule);
        fputc('\n', out);
    }
    for (int i = 0; i < NumTriggersInSystem; i++) {
        const Trigger &t = triggerTable[i];
        DumpItem(out, i, &t, triggerKeys, TriggerRule);
        fputc('\n', out);
        // the condition slots: list, counts, delays and slot keys together
        for (int s = 0; s < t.NumConditions; s++) {
            const ConditionSlot &slot = t.conditions[s];
            char mask[600];
            FormatMaskBits(slot.ConditionProfile, mask, sizeof mask);
            const Condition *c = ConditionGet(slot.index);
            fprintf(out, "  slot %d: condition %d ", s, slot.index);
            PutText(out, c ? c->Tagname : "");
            fprintf(out, " connective %d depth %d count %d parameter %d profile {%s} delay %d\n", slot.connective,
                    slot.depth, slot.Count, slot.ConditionParameter, mask, slot.IntrinsicDelay);
        }
    }
}
