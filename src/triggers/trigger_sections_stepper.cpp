// Least body until the trigger loader lands: the four sections are stepped
// over by their grammar (items, keys with values up to ":end", and the
// ConditionCounts: and IntrinsicDelays: blocks inside triggers); only the
// phases' tag names and completed flags are kept, for the loader's count.
#include "triggers/trigger_sections_stepper.h"

#include <cstdio>
#include <cstring>

#include "scenario/text_reader.h"
#include "scenario/value_readers.h"

enum { STEPPER_MAX_PHASES = 64, STEPPER_NAME_SIZE = 64 };

int NumGamePhasesInSystem = 0;
int currentPhase = 0;

struct SteppedPhase {
    char TagName[STEPPER_NAME_SIZE];
    bool completed;
};
static SteppedPhase steppedPhases[STEPPER_MAX_PHASES];

const char *GamePhaseTagName(int index)
{
    if (index < 0 || index >= NumGamePhasesInSystem)
        return "";
    return steppedPhases[index].TagName;
}

bool GamePhaseCompleted(int index)
{
    return index >= 0 && index < NumGamePhasesInSystem && steppedPhases[index].completed;
}

// The tokens of a value up to ":end" (the key is current), joined into text.
static bool StepValue(TextReader *r, char *text, int size)
{
    int n = 0;
    if (size > 0)
        text[0] = '\0';
    for (;;) {
        if (NextToken(r, sdfToken) < 0)
            return false;
        if (TokenIsEnd(sdfToken))
            return true;
        int len = (int)strlen(sdfToken);
        if (text && n + len + 2 < size) {
            if (n > 0)
                text[n++] = ' ';
            memcpy(text + n, sdfToken, (size_t)len + 1);
            n += len;
        }
    }
}

// One item: keys up to the item's ":end"; a ConditionCounts: or
// IntrinsicDelays: block holds pairs of keys up to its own ":end".
static bool StepItem(TextReader *r, bool phase)
{
    SteppedPhase record = {"GamePhase", false};
    char value[STEPPER_NAME_SIZE];
    for (;;) {
        if (NextToken(r, sdfToken) < 0)
            return false;
        if (TokenIsEnd(sdfToken))
            break;
        if (TextEqualsNoCase(sdfToken, "ConditionCounts:") || TextEqualsNoCase(sdfToken, "IntrinsicDelays:")) {
            for (;;) {
                if (NextToken(r, sdfToken) < 0)
                    return false;
                if (TokenIsEnd(sdfToken))
                    break;
                if (!StepValue(r, value, sizeof value))
                    return false;
            }
            continue;
        }
        bool tag = TextEqualsNoCase(sdfToken, "TagName:");
        bool completed = TextEqualsNoCase(sdfToken, "PhaseCompleted:");
        if (!StepValue(r, value, sizeof value))
            return false;
        if (phase && tag)
            snprintf(record.TagName, sizeof record.TagName, "%s", value);
        if (phase && completed)
            record.completed = TextEqualsNoCase(value, "true");
    }
    if (phase && NumGamePhasesInSystem < STEPPER_MAX_PHASES)
        steppedPhases[NumGamePhasesInSystem++] = record;
    return true;
}

static int StepSection(TextReader *r, const char *itemKeyword, bool phase)
{
    for (;;) {
        if (NextToken(r, sdfToken) < 0)
            return -1;
        if (TokenIsEnd(sdfToken))
            return 0;
        if (TextEqualsNoCase(sdfToken, itemKeyword) && !StepItem(r, phase))
            return -1;
    }
}

int LoadConditionsSection(TextReader *r) { return StepSection(r, "Condition:", false); }
int LoadObjectivesSection(TextReader *r) { return StepSection(r, "Objective:", false); }
int LoadPhasesSection(TextReader *r) { return StepSection(r, "Phase:", true); }
int LoadTriggersSection(TextReader *r) { return StepSection(r, "Trigger:", false); }
