// The loader of the scenario sections CONDITIONS:, OBJECTIVES:, PHASES: and
// TRIGGERS:: one reader per item, filling a loader record that the tables
// register at the item's ":end".
#include "triggers/trigger_loader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scenario/parse_errors.h"
#include "scenario/section_helpers.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "shell/fatal.h"
#include "triggers/trigger_pass.h"
#include "triggers/trigger_tables.h"

const char *GamePhaseTagName(int index)
{
    if (index < 0 || index >= NumGamePhasesInSystem)
        return "";
    return phaseTable[index].TagName;
}

bool GamePhaseCompleted(int index)
{
    return index >= 0 && index < NumGamePhasesInSystem && phaseTable[index].completed;
}

static void Unmatched(const char *loader)
{
    ReportParseError(loader, sdfToken);
    parseErrorCount++;
}

// A paragraph value cut to the record's text.
static bool ReadParagraphField(TextReader *r, char *out, size_t size, const char *name)
{
    static char text[PARAGRAPH_TEXT_SIZE];
    if (!ReadParagraphs(r, text, name, true))
        return false;
    CopyText(out, (unsigned)(size), text);
    return true;
}

static bool ReadText(TextReader *r, char *out, int size) { return ReadTextValue(out, r, sdfToken, 1, size); }

// The item's keys up to its ":end"; handler returns false to abandon it.
typedef bool (*KeyHandler)(TextReader *r, void *record, bool *handled);

static int ReadItem(TextReader *r, void *record, KeyHandler handler, const char *loader)
{
    if (!NextKey(r))
        return -1;
    while (!TokenIsEnd(sdfToken)) {
        bool handled = false;
        if (!handler(r, record, &handled))
            return -1;
        if (!handled) {
            Unmatched(loader);
            if (!SkipValue(r))
                return -1;
        }
    }
    return 0;
}

// ---- conditions

static int conditionParameterCount;

static bool ConditionKey(TextReader *r, void *record, bool *handled)
{
    Condition *c = (Condition *)record;
    *handled = true;
    if (TextEqualsNoCase(sdfToken, "Tagname:"))
        return ReadText(r, c->Tagname, sizeof c->Tagname);
    if (TextEqualsNoCase(sdfToken, "ConditionText:"))
        return ReadText(r, c->ConditionText, sizeof c->ConditionText);
    if (TextEqualsNoCase(sdfToken, "SecondConditionText:"))
        return ReadText(r, c->SecondConditionText, sizeof c->SecondConditionText);
    if (TextEqualsNoCase(sdfToken, "ThirdConditionText:"))
        return ReadText(r, c->ThirdConditionText, sizeof c->ThirdConditionText);
    if (TextEqualsNoCase(sdfToken, "Parameter:")) {
        if (conditionParameterCount >= MAX_PARAMETERS)
            FatalError("parameterCount < MAX_PARAMETERS", c->Tagname, 0);
        int32_t v = -1;
        if (!ReadIntValue(&v, r, sdfToken))
            v = -1;
        c->Parameter[conditionParameterCount++] = v;
        return true;
    }
    if (TextEqualsNoCase(sdfToken, "MostRecentlyTurnedTrue:")) {
        int32_t v = 0;
        if (!ReadLongValue(&v, r, sdfToken, false))
            v = 0;
        c->MostRecentlyTurnedTrue = v;
        return true;
    }
    if (TextEqualsNoCase(sdfToken, "MscCounter:")) {
        int32_t v = 0;
        if (!ReadIntValue(&v, r, sdfToken))
            v = 0;
        c->MscCounter = v;
        return true;
    }
    if (TextEqualsNoCase(sdfToken, "ConditionClass:")) {
        char name[VALUE_TEXT_SIZE];
        if (!ReadText(r, name, sizeof name))
            return false;
        c->kind = ConditionKindFromKeyword(name, &c->configuration);
        if (c->kind == 0) {
            ReportParseError("Condition Loader: Unknown ConditionClass", name);
            parseErrorCount++;
            CopyText(c->unknownClass, (unsigned)(sizeof c->unknownClass), name);
        }
        if (c->kind == 38 && strcmp(name, "Register") == 0 && conditionParameterCount == 0) {
            c->Parameter[0] = 0;
            conditionParameterCount = 1;
        }
        return true;
    }
    *handled = false;
    return true;
}

static int LoadConditions(TextReader *r)
{
    static Condition tag;
    ConditionInit(&tag);
    conditionParameterCount = 0;
    if (ReadItem(r, &tag, ConditionKey, "Condition Loader: Unmatched Token") < 0)
        return -1;
    AddCondition(&tag);
    return 0;
}

static void RegisterOneTime()
{
    static Condition tag;
    ConditionInit(&tag);
    snprintf(tag.Tagname, sizeof tag.Tagname, "OneTime");
    tag.kind = CONDITION_ONE_TIME;
    tag.configuration = 1;
    tag.Parameter[0] = 1;
    tag.Parameter[1] = 9999;
    AddCondition(&tag);
}

// ---- objectives and phases

static bool ObjectiveKey(TextReader *r, void *record, bool *handled)
{
    GameObjective *o = (GameObjective *)record;
    *handled = true;
    if (TextEqualsNoCase(sdfToken, "TagName:"))
        return ReadText(r, o->TagName, sizeof o->TagName);
    if (TextEqualsNoCase(sdfToken, "DisplayName:"))
        return ReadText(r, o->DisplayName, sizeof o->DisplayName);
    if (TextEqualsNoCase(sdfToken, "CompletedText:"))
        return ReadParagraphField(r, o->CompletedText, sizeof o->CompletedText, "CompletedText");
    if (TextEqualsNoCase(sdfToken, "UncompletedText:"))
        return ReadParagraphField(r, o->UncompletedText, sizeof o->UncompletedText, "UncompletedText");
    int32_t *intOut = TextEqualsNoCase(sdfToken, "Phase:")       ? &o->Phase
                      : TextEqualsNoCase(sdfToken, "LastPhase:") ? &o->LastPhase
                                                                 : nullptr;
    if (intOut) {
        ReadIntValue(intOut, r, sdfToken);
        return true;
    }
    if (TextEqualsNoCase(sdfToken, "ObjectiveCompleted:")) {
        char text[VALUE_TEXT_SIZE];
        if (!ReadText(r, text, sizeof text))
            return false;
        o->completed = IsTrueText(text) ? 1 : 0;
        return true;
    }
    *handled = false;
    return true;
}

static bool PhaseKey(TextReader *r, void *record, bool *handled)
{
    GamePhase *p = (GamePhase *)record;
    *handled = true;
    if (TextEqualsNoCase(sdfToken, "TagName:"))
        return ReadText(r, p->TagName, sizeof p->TagName);
    if (TextEqualsNoCase(sdfToken, "DisplayName:"))
        return ReadText(r, p->DisplayName, sizeof p->DisplayName);
    if (TextEqualsNoCase(sdfToken, "CompletedText:"))
        return ReadText(r, p->CompletedText, sizeof p->CompletedText);
    if (TextEqualsNoCase(sdfToken, "UncompletedText:"))
        return ReadText(r, p->UncompletedText, sizeof p->UncompletedText);
    if (TextEqualsNoCase(sdfToken, "PhaseCompleted:")) {
        char text[VALUE_TEXT_SIZE];
        if (!ReadText(r, text, sizeof text))
            return false;
        p->completed = IsTrueText(text) ? 1 : 0;
        return true;
    }
    *handled = false;
    return true;
}

static int LoadObjective(TextReader *r)
{
    static GameObjective o;
    memset(&o, 0, sizeof o);
    snprintf(o.TagName, sizeof o.TagName, "GameObjective");
    snprintf(o.DisplayName, sizeof o.DisplayName, "GameObjective");
    snprintf(o.CompletedText, sizeof o.CompletedText, "This objective has been completed");
    snprintf(o.UncompletedText, sizeof o.UncompletedText, "This objective has not been completed");
    o.LastPhase = -1;
    if (ReadItem(r, &o, ObjectiveKey, "Condition Loader: Unmatched Token") < 0)
        return -1;
    AddObjective(&o);
    return 0;
}

static int LoadPhase(TextReader *r)
{
    static GamePhase p;
    memset(&p, 0, sizeof p);
    snprintf(p.TagName, sizeof p.TagName, "GamePhase");
    snprintf(p.DisplayName, sizeof p.DisplayName, "GamePhase");
    snprintf(p.CompletedText, sizeof p.CompletedText, "This phase has been completed");
    snprintf(p.UncompletedText, sizeof p.UncompletedText, "This phase has not been completed");
    if (ReadItem(r, &p, PhaseKey, "Condition Loader: Unmatched Token") < 0)
        return -1;
    AddPhase(&p);
    return 0;
}

// ---- triggers

static int triggerParameterCount;
static bool ticksTillGoOffRead;

static bool IsConnective(const char *token, int *connective)
{
    static const char *const words[] = {"and", "or", "and_not", "or_not"};
    for (int i = 0; i < 4; i++)
        if (strcmp(token, words[i]) == 0) {
            *connective = i;
            return true;
        }
    return false;
}

// One condition token of a list into the next slot.
static void AddListToken(Trigger *t, const char *token, int *depth)
{
    if (t->NumConditions >= MAX_CONDITION_SLOTS)
        FatalError("More than 25 conditions in the condition list of trigger ", t->TriggerName, 0);
    for (const char *p = token; *p; p++) {
        if (*p == '(')
            (*depth)++;
        else if (*p == ')')
            (*depth)--;
    }
    if (*depth < 0)
        FatalError("Mismatch parens in trigger ", t->TriggerName, 0);
    if (*depth > MAX_CONDITION_DEPTH)
        FatalError("Condition list nested deeper than 7 in trigger ", t->TriggerName, 0);
    // An intrinsic name must fit in one saved token ("name_intrinsic").
    if (strlen(token) >= TEXT_TOKEN_SIZE - 1 && strchr(token, '['))
        FatalError("Trigger name too long for a condition token in trigger ", t->TriggerName, 0);
    ConditionSlot &s = t->conditions[t->NumConditions];
    int delay = -1, flag = 0;
    s.index = FindCondition(token, &delay, &flag);
    if (flag) {
        s.ConditionParameter = 0;
        if (delay != -1)
            s.IntrinsicDelay = delay;
        const Condition *c = ConditionGet(s.index);
        if (c && strlen(c->Tagname) > INTRINSIC_NAME_MAX + 10)
            FatalError("Trigger name too long for a condition token in trigger ", t->TriggerName, 0);
    }
    s.depth = *depth;
    t->NumConditions++;
}

// The list's tokens up to ":end" (the key is current); leaves ":end" current.
static bool ReadConditionList(TextReader *r, Trigger *t)
{
    int depth = 0;
    bool wantCondition = true;
    int connective = CONNECTIVE_AND;
    for (;;) {
        if (NextToken(r, sdfToken) < 0)
            return false;
        if (TokenIsEnd(sdfToken))
            break;
        if (wantCondition) {
            if (strcmp(sdfToken, "not") == 0) {
                if (t->NumConditions != 0)
                    FatalError("ttag.NumConditions == 0", t->TriggerName, 0);
                connective = CONNECTIVE_AND_NOT;
                continue;
            }
            int slot = t->NumConditions;
            AddListToken(t, sdfToken, &depth);
            t->conditions[slot].connective = connective;
            connective = CONNECTIVE_AND;
            wantCondition = false;
        } else {
            if (!IsConnective(sdfToken, &connective))
                connective = CONNECTIVE_AND;
            wantCondition = true;
        }
    }
    if (depth != 0)
        FatalError("Mismatch parens in trigger ", t->TriggerName, 0);
    return true;
}

void ParseConditionListText(Trigger *t, const char *text)
{
    static char buffer[8192];
    snprintf(buffer, sizeof buffer, "%s :end", text);
    static TextReader reader;
    TextReaderInit(&reader, buffer, (int32_t)strlen(buffer));
    t->NumConditions = 0;
    ReadConditionList(&reader, t);
}

// "Index:" / "Count:" (or "IntrinsicDelay:") pairs up to the block's ":end".
static bool ReadSlotBlock(TextReader *r, Trigger *t, bool counts)
{
    const char *label = counts ? "Count:" : "IntrinsicDelay:";
    if (!NextKey(r))
        return false;
    while (!TokenIsEnd(sdfToken)) {
        if (!TextEqualsNoCase(sdfToken, "Index:")) {
            Unmatched("Trigger Loader: Unmatched Token");
            if (!SkipValue(r))
                return false;
            continue;
        }
        int32_t index = 0, value = 0;
        if (!ReadIntValue(&index, r, sdfToken))
            FatalError("error in condition count index", t->TriggerName, 0);
        if (!TextEqualsNoCase(sdfToken, label))
            FatalError(counts ? "error in condition count labels" : "error in condition delay labels", t->TriggerName,
                       0);
        bool ok = counts ? ReadUnsignedValue(&value, r, sdfToken, false) : ReadIntValue(&value, r, sdfToken);
        if (!ok)
            FatalError(counts ? "error in condition count" : "error in condition delay", t->TriggerName, 0);
        if (index < 0 || index >= MAX_CONDITION_SLOTS) {
            ReportParseError("Trigger Loader: Slot index out of range", t->TriggerName);
            parseErrorCount++;
            continue;
        }
        if (counts)
            t->conditions[index].Count = value;
        else
            t->conditions[index].IntrinsicDelay = value;
    }
    return NextKey(r);
}

static uint64_t MaskValue(const uint32_t mask[2]) { return (uint64_t)mask[0] | ((uint64_t)mask[1] << 32); }

// The slot of a "ConditionParameterN:" / "ConditionProfileN:" key, -1 bad.
static int SlotOfKey(const char *key, const char *prefix)
{
    const char *p = strstr(key, prefix);
    if (!p)
        return -1;
    p += strlen(prefix);
    if (*p < '0' || *p > '9')
        return -1;
    int n = *p++ - '0';
    if (*p >= '0' && *p <= '9')
        n = n * 10 + (*p++ - '0');
    if (*p != ':' || n < 1 || n > MAX_CONDITION_SLOTS)
        return -1;
    return n - 1;
}

static bool TriggerParameter(TextReader *r, Trigger *t)
{
    if (triggerParameterCount >= MAX_PARAMETERS)
        FatalError("parameterCount < MAX_PARAMETERS", t->TriggerName, 0);
    int32_t v = -1;
    if (t->kind == 55) {
        uint32_t mask[2] = {(uint32_t)t->Profile, (uint32_t)(t->Profile >> 32)};
        if (!ReadAttackMask(mask, r, sdfToken))
            FatalError("Bad profile mask syntax in ", t->TriggerName, 0);
        t->Profile = MaskValue(mask);
        triggerParameterCount++;
        return true;
    }
    if (t->kind == 70) {
        // One character gives its code; the saved form writes unset ones as a
        // number, which reads back as that number.
        char text[VALUE_TEXT_SIZE];
        if (!ReadText(r, text, sizeof text))
            return false;
        if (strlen(text) == 1) {
            v = (unsigned char)text[0];
        } else {
            char *end = nullptr;
            long n = strtol(text, &end, 10);
            if (end && end != text && *end == '\0') {
                v = (int32_t)n;
            } else {
                ReportParseError("Trigger Loader: One CHAR expected", text);
                parseErrorCount++;
            }
        }
        t->Parameter[triggerParameterCount++] = v;
        return true;
    }
    if (!ReadIntValue(&v, r, sdfToken))
        v = -1;
    t->Parameter[triggerParameterCount++] = v;
    return true;
}

static bool TriggerKey(TextReader *r, void *record, bool *handled)
{
    Trigger *t = (Trigger *)record;
    *handled = true;
    if (TextEqualsNoCase(sdfToken, "TriggerName:"))
        return ReadText(r, t->TriggerName, sizeof t->TriggerName);
    if (TextEqualsNoCase(sdfToken, "SlavedTo:"))
        return ReadText(r, t->SlavedTo, sizeof t->SlavedTo);
    if (TextEqualsNoCase(sdfToken, "RunsWhilePaused:")) {
        char text[VALUE_TEXT_SIZE];
        if (!ReadText(r, text, sizeof text))
            return false;
        t->RunsWhilePaused = IsTrueText(text) ? 1 : 0;
        return true;
    }
    if (TextEqualsNoCase(sdfToken, "TriggerText:"))
        return ReadParagraphField(r, t->TriggerText, sizeof t->TriggerText, "TriggerText");
    if (TextEqualsNoCase(sdfToken, "SecondTriggerText:"))
        return ReadParagraphField(r, t->SecondTriggerText, sizeof t->SecondTriggerText, "SecondTriggerText");
    if (TextEqualsNoCase(sdfToken, "ThirdTriggerText:"))
        return ReadParagraphField(r, t->ThirdTriggerText, sizeof t->ThirdTriggerText, "ThirdTriggerText");
    float *floatOut = nullptr;
    if (TextEqualsNoCase(sdfToken, "FixedDelay:"))
        floatOut = &t->FixedDelay;
    else if (TextEqualsNoCase(sdfToken, "RandomDelay:"))
        floatOut = &t->RandomDelay;
    else if (TextEqualsNoCase(sdfToken, "FrequencyInDays:"))
        floatOut = &t->FrequencyInDays;
    if (floatOut) {
        ReadFloatValue(floatOut, r, sdfToken);
        return true;
    }
    int32_t *intOut = nullptr;
    int32_t ignored = 0;
    if (TextEqualsNoCase(sdfToken, "TimesGoneOff:"))
        intOut = &t->TimesGoneOff;
    else if (TextEqualsNoCase(sdfToken, "GameMinutesWhenExpressionBecameTrue:"))
        intOut = &t->GameMinutesWhenExpressionBecameTrue;
    else if (TextEqualsNoCase(sdfToken, "GameMinutesLastWentOff:"))
        intOut = &t->GameMinutesLastWentOff;
    else if (TextEqualsNoCase(sdfToken, "TicksTillValid:"))
        intOut = &ignored;
    else if (TextEqualsNoCase(sdfToken, "TicksTillGoOff:")) {
        intOut = &t->TicksTillGoOff;
        ticksTillGoOffRead = true;
    }
    if (intOut) {
        ReadIntValue(intOut, r, sdfToken);
        return true;
    }
    if (TextEqualsNoCase(sdfToken, "Valid:")) {
        char text[VALUE_TEXT_SIZE];
        if (!ReadText(r, text, sizeof text))
            return false;
        if (TextEqualsNoCase(text, "false"))
            t->pending = 0;
        return true;
    }
    if (TextEqualsNoCase(sdfToken, "Slave:")) {
        char text[VALUE_TEXT_SIZE];
        if (!ReadText(r, text, sizeof text))
            return false;
        if (t->slaveCount >= MAX_SLAVES) {
            ReportParseError("Trigger Loader: More than 10 slaves", t->TriggerName);
            parseErrorCount++;
            return true;
        }
        CopyText(t->slaves[t->slaveCount++], (unsigned)(TAG_SIZE), text);
        return true;
    }
    if (TextEqualsNoCase(sdfToken, "ConditionCounts:"))
        return ReadSlotBlock(r, t, true);
    if (TextEqualsNoCase(sdfToken, "IntrinsicDelays:"))
        return ReadSlotBlock(r, t, false);
    if (TextEqualsNoCase(sdfToken, "ConditionList:")) {
        t->NumConditions = 0;
        return ReadConditionList(r, t) && NextKey(r);
    }
    if (TextEqualsNoCase(sdfToken, "TriggerClass:")) {
        char name[VALUE_TEXT_SIZE];
        if (!ReadText(r, name, sizeof name))
            return false;
        t->kind = TriggerKindFromKeyword(name);
        if (t->kind == 0) {
            ReportParseError("Trigger Loader: Unknown TriggerClass", name);
            parseErrorCount++;
            CopyText(t->unknownClass, (unsigned)(sizeof t->unknownClass), name);
        }
        if (t->kind == 47)
            for (int i = 4; i < 8; i++)
                t->Parameter[i] = 0;
        return true;
    }
    if (TextEqualsNoCase(sdfToken, "Parameter:"))
        return TriggerParameter(r, t);
    if (TextEqualsNoCase(sdfToken, "Profile:")) {
        uint32_t mask[2] = {0, 0};
        if (!ReadAttackMask(mask, r, sdfToken))
            FatalError("Bad profile mask syntax in ", t->TriggerName, 0);
        t->Profile = MaskValue(mask);
        return true;
    }
    if (strstr(sdfToken, "ConditionParameter") || strstr(sdfToken, "ConditionProfile")) {
        bool parameter = strstr(sdfToken, "ConditionParameter") != nullptr;
        int slot = SlotOfKey(sdfToken, parameter ? "ConditionParameter" : "ConditionProfile");
        if (slot < 0) {
            ReportParseError("Trigger Loader: Slot number out of range", sdfToken);
            parseErrorCount++;
            return SkipValue(r);
        }
        ConditionSlot &s = t->conditions[slot];
        uint32_t mask[2] = {(uint32_t)s.ConditionProfile, (uint32_t)(s.ConditionProfile >> 32)};
        bool ok = parameter ? ReadIntOrAttackMask(&s.ConditionParameter, mask, r, sdfToken)
                            : ReadAttackMask(mask, r, sdfToken);
        if (!ok)
            return false;
        s.ConditionProfile = MaskValue(mask);
        return true;
    }
    *handled = false;
    return true;
}

static int LoadTrigger(TextReader *r)
{
    static Trigger ttag;
    TriggerTagInit(&ttag);
    triggerParameterCount = 0;
    ticksTillGoOffRead = false;
    if (ReadItem(r, &ttag, TriggerKey, "Trigger Loader: Unmatched Token") < 0)
        return -1;
    int index = AddTrigger(&ttag);
    if (!ticksTillGoOffRead)
        ComputeTriggerDelay(index);
    return 0;
}

// ---- sections

static int LoadSection(TextReader *r, const char *itemKeyword, int (*item)(TextReader *), bool fatalOnFailure)
{
    for (;;) {
        if (NextToken(r, sdfToken) < 0)
            return -1;
        if (TokenIsEnd(sdfToken))
            return 0;
        if (!TextEqualsNoCase(sdfToken, itemKeyword))
            continue;
        if (item(r) < 0) {
            if (fatalOnFailure)
                FatalError(" bad condition text ", sdfToken, 0);
            if (sdfToken[0] == '\0')
                return -1;
        }
    }
}

int LoadConditionsSection(TextReader *r)
{
    RegisterOneTime();
    return LoadSection(r, "Condition:", LoadConditions, true);
}

int LoadObjectivesSection(TextReader *r) { return LoadSection(r, "Objective:", LoadObjective, false); }
int LoadPhasesSection(TextReader *r) { return LoadSection(r, "Phase:", LoadPhase, false); }
int LoadTriggersSection(TextReader *r) { return LoadSection(r, "Trigger:", LoadTrigger, false); }
