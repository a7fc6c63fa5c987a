// The trigger engine's part of a saved game, in the form its section
// readers take: phases, objectives, conditions and triggers with their
// counters and timings.
#include "triggers/trigger_writers.h"

#include <cstring>
#include <string>

#include "scenario/save_game.h"
#include "triggers/trigger_pass.h"
#include "triggers/trigger_tables.h"

static const char *TrueFalse(bool v) { return v ? "True" : "False"; }

// A stored text that begins with a line feed counts as empty.
static bool HasText(const char *text) { return text[0] && text[0] != '\n'; }

// Floats as "%.9g", which reads back as the same float.
static void WriteFloatLine(FILE *out, const char *key, float value)
{
    fprintf(out, "          %s: %.9g :end\n", key, (double)value);
}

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

void TriggersWritePhasesAndObjectives(FILE *out)
{
    fputs("Phases:\n\n", out);
    for (int i = 0; i < NumGamePhasesInSystem; i++) {
        const GamePhase &p = phaseTable[i];
        fputs("     Phase:\n", out);
        fprintf(out, "          TagName: %s :end\n", p.TagName);
        fprintf(out, "          DisplayName: %s :end\n", p.DisplayName);
        fprintf(out, "          CompletedText: %s :end\n", p.CompletedText);
        fprintf(out, "          UncompletedText: %s :end\n", p.UncompletedText);
        fprintf(out, "          PhaseCompleted: %s :end\n", TrueFalse(p.completed));
        fputs("     :end\n\n", out);
    }
    fputs(":end //Of Phases\n", out);
    fputs("Objectives:\n\n", out);
    for (int i = 0; i < NumObjectivesInSystem; i++) {
        const GameObjective &o = objectiveTable[i];
        fputs("     Objective:\n", out);
        fprintf(out, "          TagName: %s :end\n", o.TagName);
        fprintf(out, "          DisplayName: %s :end\n", o.DisplayName);
        WriteParagraphLine(out, "CompletedText", o.CompletedText);
        WriteParagraphLine(out, "UncompletedText", o.UncompletedText);
        fprintf(out, "          Phase: %d :end\n", o.Phase);
        fprintf(out, "          LastPhase: %d :end\n", o.LastPhase);
        fprintf(out, "          ObjectiveCompleted: %s :end\n", TrueFalse(o.completed));
        fputs("     :end\n\n", out);
    }
    fputs(":end //Of Objectives\n", out);
}

void TriggersWriteConditions(FILE *out)
{
    // A file without conditions has no section, which would bring OneTime;
    // its intrinsic conditions are written as references in the lists.
    if (NumConditionsInSystem == 0 || !TablesHaveOneTime())
        return;
    fputs("Conditions:\n\n", out);
    for (int i = 0; i < NumConditionsInSystem; i++) {
        const Condition &c = conditionTable[i];
        // Every CONDITIONS section registers the built-in OneTime anew.
        if (c.kind == CONDITION_ONE_TIME)
            continue;
        fputs("     Condition:\n", out);
        fprintf(out, "          Tagname: %s :end\n", c.Tagname);
        if (HasText(c.ConditionText))
            fprintf(out, "          ConditionText: %s :end\n", c.ConditionText);
        if (HasText(c.SecondConditionText))
            fprintf(out, "          SecondConditionText: %s :end\n", c.SecondConditionText);
        if (HasText(c.ThirdConditionText))
            fprintf(out, "          ThirdConditionText: %s :end\n", c.ThirdConditionText);
        for (int p = 0; p < MAX_PARAMETERS; p++)
            fprintf(out, "          Parameter: %d :end\n", c.Parameter[p]);
        if (c.MostRecentlyTurnedTrue > 0)
            fprintf(out, "\t\t\t MostRecentlyTurnedTrue: %d :end\n", (int32_t)(uint32_t)c.MostRecentlyTurnedTrue);
        if (c.MscCounter > 0)
            fprintf(out, "\t\t\t MscCounter: %d :end\n", c.MscCounter);
        // A condition whose class the loader did not know is written
        // without one and reloads as it was.
        if (c.kind >= 1 && c.kind <= CONDITION_KIND_COUNT) {
            bool twoBlanks = c.kind == 19 || c.kind == 20 || c.kind == 21;
            fprintf(out, "          ConditionClass: %s%s:end\n", ConditionKindKeyword(c.kind), twoBlanks ? "  " : " ");
        } else if (c.unknownClass[0]) {
            // The keyword the loader did not know, so that the reload lists it.
            fprintf(out, "          ConditionClass: %s :end\n", c.unknownClass);
        }
        fputs("     :end\n\n", out);
    }
    fputs(":end //Of Conditions\n", out);
}

static void WriteTrigger(FILE *out, const Trigger &t)
{
    fputs("     Trigger:\n", out);
    fprintf(out, "          TriggerName: %s :end\n", t.TriggerName);
    SaveParagraphText(out, t.TriggerText, "TriggerText");
    // Paragraph texts may begin with a break.
    if (t.SecondTriggerText[0])
        WriteParagraphLine(out, "SecondTriggerText", t.SecondTriggerText);
    if (t.ThirdTriggerText[0])
        WriteParagraphLine(out, "ThirdTriggerText", t.ThirdTriggerText);
    if (HasText(t.SlavedTo))
        fprintf(out, "          SlavedTo: %s :end\n", t.SlavedTo);
    WriteFloatLine(out, "FixedDelay", t.firstOnlyDelay ? -t.FixedDelay : t.FixedDelay);
    fprintf(out, "          TimesGoneOff: %d :end\n", t.TimesGoneOff);
    WriteFloatLine(out, "RandomDelay", t.RandomDelay);
    fprintf(out, "          RunsWhilePaused: %s :end\n", TrueFalse(t.RunsWhilePaused));
    WriteFloatLine(out, "FrequencyInDays", t.FrequencyInDays);
    fprintf(out, "          TicksTillValid: %d :end\n", t.TicksTillValid);
    fprintf(out, "          TicksTillGoOff: %d :end\n", t.TicksTillGoOff);
    fprintf(out, "          GameMinutesWhenExpressionBecameTrue: %d :end\n", t.GameMinutesWhenExpressionBecameTrue);
    fprintf(out, "          GameMinutesLastWentOff: %d :end\n", t.GameMinutesLastWentOff);
    if (!t.pending)
        fputs("          Valid: false :end\n", out);
    for (int i = 0; i < t.slaveCount; i++)
        fprintf(out, "\tSlave: %s :end\n", t.slaves[i]);
    fputs("          ConditionCounts: \n", out);
    for (int i = 0; i < t.NumConditions; i++)
        if (t.conditions[i].Count != 0)
            fprintf(out, "\t\t\tIndex: %d :end\n\t\t\tCount: %d :end\n", i, t.conditions[i].Count);
    fputs("          :end // condition counts\n", out);
    fputs("          IntrinsicDelays: \n", out);
    for (int i = 0; i < t.NumConditions; i++)
        if (t.conditions[i].IntrinsicDelay != -1)
            fprintf(out, "\t\t\tIndex: %d :end\n\t\t\tIntrinsicDelay: %d :end\n", i, t.conditions[i].IntrinsicDelay);
    fputs("          :end // intrinsic delays\n", out);
    static char list[MAX_CONDITION_SLOTS * (TAG_SIZE + 32)];
    FormatSavedConditionList(&t, list, sizeof list, !TablesHaveOneTime());
    fprintf(out, "          ConditionList: %s:end\n", list);
    if (t.kind >= 1 && t.kind <= TRIGGER_KIND_COUNT)
        fprintf(out, "          TriggerClass: %s :end\n", TriggerKindKeyword(t.kind));
    else if (t.unknownClass[0])
        fprintf(out, "          TriggerClass: %s :end\n", t.unknownClass);
    for (int p = 0; p < MAX_PARAMETERS; p++) {
        int v = t.Parameter[p];
        // QuestionUser reads its parameters as characters: a number of one
        // digit is written with two, which reads back as that number.
        if (t.kind == 70 && v > 32 && v < 127)
            fprintf(out, "          Parameter: %c :end\n", (char)v);
        else if (t.kind == 70 && v >= 0 && v <= 9)
            fprintf(out, "          Parameter: %02d :end\n", v);
        else
            fprintf(out, "          Parameter: %d :end\n", v);
    }
    char mask[600];
    FormatMaskBits(t.Profile, mask, sizeof mask);
    if (mask[0])
        fprintf(out, "          Profile: %s :end\n", mask);
    for (int i = 0; i < MAX_CONDITION_SLOTS; i++) {
        fprintf(out, "          ConditionParameter%d: %d :end\n", i + 1, t.conditions[i].ConditionParameter);
        FormatMaskBits(t.conditions[i].ConditionProfile, mask, sizeof mask);
        fprintf(out, "          ConditionProfile%d: %s :end\n", i + 1, mask);
    }
    fputs("     :end\n\n", out);
}

void TriggersWriteTriggers(FILE *out)
{
    fputs("Triggers:\n", out);
    for (int i = 0; i < NumTriggersInSystem; i++)
        WriteTrigger(out, triggerTable[i]);
    fputs(":end //Of Triggers\n", out);
}
