// The loader of the scenario sections CONDITIONS:, OBJECTIVES:, PHASES: and
// TRIGGERS:: one reader per item, filling a loader record that the tables
// register at the item's ":end".  Keys are found in the record's key table
// (trigger_keys.h) and read by the form of their value; the keys with rules
// of their own are read by the code beside each record's walk.
#include "triggers/trigger_loader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scenario/parse_errors.h"
#include "scenario/section_helpers.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "base/fatal.h"
#include "triggers/trigger_keys.h"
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

// Mistakes of the item being read.  Each drops the item: it is listed and
// counted at the item's ":end", where the item's name is known, naming the
// section, the key and the reason.
enum { MAX_ITEM_MISTAKES = 8 };
static struct {
    char key[TEXT_TOKEN_SIZE];
    char reason[160];
} itemMistakes[MAX_ITEM_MISTAKES];
static int itemMistakeCount;

static void ItemMistake(const char *key, const char *reason)
{
    if (itemMistakeCount < MAX_ITEM_MISTAKES) {
        CopyText(itemMistakes[itemMistakeCount].key, sizeof itemMistakes[0].key, key);
        CopyText(itemMistakes[itemMistakeCount].reason, sizeof itemMistakes[0].reason, reason);
    }
    itemMistakeCount++;
}

// Lists the item's mistakes; true when there were any (the item is dropped).
static bool ReportItemMistakes(const char *loader, const char *item, const char *name)
{
    int listed = itemMistakeCount < MAX_ITEM_MISTAKES ? itemMistakeCount : MAX_ITEM_MISTAKES;
    for (int i = 0; i < listed; i++) {
        char message[400];
        snprintf(message, sizeof message, "%.40s: %.63s %.159s, %.20s dropped", loader, itemMistakes[i].key,
                 itemMistakes[i].reason, item);
        ReportCounted(message, name);
    }
    if (itemMistakeCount > listed) {
        char message[160];
        snprintf(message, sizeof message, "%s: %d more mistakes in the same %s", loader, itemMistakeCount - listed,
                 item);
        ReportCounted(message, name);
    }
    bool any = itemMistakeCount > 0;
    itemMistakeCount = 0;
    return any;
}

// A paragraph value cut to the record's text.
static bool ReadParagraphField(TextReader *r, char *out, size_t size, const char *name)
{
    static char text[PARAGRAPH_TEXT_SIZE];
    char key[TEXT_TOKEN_SIZE];
    CopyText(key, sizeof key, sdfToken);
    if (!ReadParagraphs(r, text, name, true)) {
        // The reader has already passed the value's end (or the text ended).
        if (sdfToken[0] != '\0')
            ItemMistake(key, "text too long");
        return sdfToken[0] != '\0';
    }
    CopyText(out, (unsigned)(size), text);
    return true;
}

static bool ReadText(TextReader *r, char *out, int size) { return ReadTextValue(out, r, sdfToken, 1, size); }

static uint64_t MaskValue(const uint32_t mask[2]) { return (uint64_t)mask[0] | ((uint64_t)mask[1] << 32); }

// Parameters read so far in the item.
static int itemParameterCount;

// Reads the current key's value into the record's field by the form the
// row gives.  False when the value could not be read.
static bool ReadStoryValue(TextReader *r, void *record, const StoryKey &k)
{
    char *field = (char *)record + k.member;
    switch (k.value) {
    case STORY_TEXT:
        return ReadText(r, field, k.size);
    case STORY_PARAGRAPHS:
        return ReadParagraphField(r, field, k.size, k.key);
    case STORY_INT: {
        int32_t v;
        memcpy(&v, field, sizeof v);
        if (!ReadIntValue(&v, r, sdfToken) && k.rule == RULE_ZERO_WHEN_BAD)
            v = 0;
        memcpy(field, &v, sizeof v);
        return true;
    }
    case STORY_LONG: {
        // A long of the file has 32 bits; an unreadable one leaves v 0.
        int32_t v = 0;
        if (ReadLongValue(&v, r, sdfToken, false) || k.rule == RULE_ZERO_WHEN_BAD) {
            int64_t wide = v;
            memcpy(field, &wide, sizeof wide);
        }
        return true;
    }
    case STORY_FLOAT: {
        float v;
        memcpy(&v, field, sizeof v);
        ReadFloatValue(&v, r, sdfToken);
        memcpy(field, &v, sizeof v);
        return true;
    }
    case STORY_FLAG: {
        char text[VALUE_TEXT_SIZE];
        if (!ReadText(r, text, sizeof text))
            return false;
        *field = IsTrueText(text) ? 1 : 0;
        return true;
    }
    case STORY_MASK: {
        uint32_t mask[2] = {0, 0};
        if (!ReadAttackMask(mask, r, sdfToken)) {
            char key[80];
            snprintf(key, sizeof key, "%s:", k.key);
            ItemMistake(key, "not an attack mask");
            return sdfToken[0] != '\0';
        }
        uint64_t v = MaskValue(mask);
        memcpy(field, &v, sizeof v);
        return true;
    }
    case STORY_PARAMETERS: {
        if (itemParameterCount >= MAX_PARAMETERS) {
            ItemMistake(sdfToken, "more than 8 parameters");
            return SkipValue(r);
        }
        int32_t v = -1;
        if (!ReadIntValue(&v, r, sdfToken))
            v = -1;
        memcpy(field + sizeof v * (size_t)itemParameterCount++, &v, sizeof v);
        return true;
    }
    default:
        return true;
    }
}

// The reader of a record's keys with rules of their own: true when it read
// the key (its result in *ok), false to read the key by its value's form.
typedef bool (*RuleReader)(TextReader *r, void *record, const StoryKey &k, bool *ok);

static bool NoRules(TextReader *, void *, const StoryKey &, bool *) { return false; }

// The item's keys up to its ":end".  A key whose value could not be read
// becomes a mistake of the item and reading goes on with the next key.  -1
// only at the end of the text.
static int ReadItem(TextReader *r, void *record, const StoryRecord &keys, RuleReader rules, const char *loader)
{
    itemMistakeCount = 0;
    itemParameterCount = 0;
    if (!NextKey(r))
        return -1;
    while (!TokenIsEnd(sdfToken)) {
        char key[TEXT_TOKEN_SIZE];
        CopyText(key, sizeof key, sdfToken);
        const StoryKey *k = StoryKeyFind(keys, sdfToken);
        if (!k) {
            Unmatched(loader);
            if (!SkipValue(r))
                return -1;
            continue;
        }
        bool ok = true;
        if (!rules(r, record, *k, &ok))
            ok = ReadStoryValue(r, record, *k);
        if (!ok) {
            if (sdfToken[0] == '\0')
                return -1;
            // The readers stand after the value's ":end" also when they
            // fail: the next key is current.
            ItemMistake(key, "value cannot be read");
        }
    }
    return 0;
}

// ---- conditions

static bool ConditionRule(TextReader *r, void *record, const StoryKey &k, bool *ok)
{
    Condition *c = (Condition *)record;
    if (k.rule != RULE_CONDITION_CLASS)
        return false;
    char name[VALUE_TEXT_SIZE];
    if (!ReadText(r, name, sizeof name)) {
        *ok = false;
        return true;
    }
    c->kind = ConditionKindFromKeyword(name, &c->configuration);
    if (c->kind == 0) {
        ReportParseError("Condition Loader: Unknown ConditionClass", name);
        parseErrorCount++;
        CopyText(c->unknownClass, (unsigned)(sizeof c->unknownClass), name);
    }
    if (c->kind == 38 && strcmp(name, "Register") == 0 && itemParameterCount == 0) {
        c->Parameter[0] = 0;
        itemParameterCount = 1;
    }
    return true;
}

static int LoadConditions(TextReader *r)
{
    static Condition tag;
    ConditionInit(&tag);
    if (ReadItem(r, &tag, conditionKeys, ConditionRule, "Condition Loader: Unmatched Token") < 0)
        return -1;
    if (NumConditionsInSystem >= MAX_CONDITIONS_IN_GAME)
        ItemMistake("Condition:", "more than 128 conditions in the file");
    if (ReportItemMistakes("Condition Loader", "condition", tag.Tagname))
        return 0;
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
    if (NumConditionsInSystem >= MAX_CONDITIONS_IN_GAME) {
        ReportCounted("Condition Loader: CONDITIONS: no room for the built-in condition OneTime", "OneTime");
        return;
    }
    AddCondition(&tag);
}

// ---- objectives and phases

static int LoadObjective(TextReader *r)
{
    static GameObjective o;
    memset(&o, 0, sizeof o);
    snprintf(o.TagName, sizeof o.TagName, "GameObjective");
    snprintf(o.DisplayName, sizeof o.DisplayName, "GameObjective");
    snprintf(o.CompletedText, sizeof o.CompletedText, "This objective has been completed");
    snprintf(o.UncompletedText, sizeof o.UncompletedText, "This objective has not been completed");
    o.LastPhase = -1;
    if (ReadItem(r, &o, objectiveKeys, NoRules, "Condition Loader: Unmatched Token") < 0)
        return -1;
    if (NumObjectivesInSystem >= MAX_OBJECTIVES_IN_GAME)
        ItemMistake("Objective:", "more than 64 objectives in the file");
    if (ReportItemMistakes("Objective Loader", "objective", o.TagName))
        return 0;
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
    if (ReadItem(r, &p, phaseKeys, NoRules, "Condition Loader: Unmatched Token") < 0)
        return -1;
    if (NumGamePhasesInSystem >= MAX_PHASES_IN_GAME)
        ItemMistake("Phase:", "more than 64 phases in the file");
    if (ReportItemMistakes("Phase Loader", "phase", p.TagName))
        return 0;
    AddPhase(&p);
    return 0;
}

// ---- triggers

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

// One condition token of a list into the next slot; false (with the
// reason) for a token the list cannot hold.
static bool AddListToken(Trigger *t, const char *token, int *depth, const char **why)
{
    if (t->NumConditions >= MAX_CONDITION_SLOTS) {
        *why = "more than 25 conditions";
        return false;
    }
    for (const char *p = token; *p; p++) {
        if (*p == '(')
            (*depth)++;
        else if (*p == ')')
            (*depth)--;
    }
    if (*depth < 0) {
        *why = "a closing parenthesis without its opening one";
        return false;
    }
    if (*depth > MAX_CONDITION_DEPTH) {
        *why = "parentheses nested deeper than 7";
        return false;
    }
    // An intrinsic name must fit in one saved token ("name_intrinsic").
    if (strlen(token) >= TEXT_TOKEN_SIZE - 1 && strchr(token, '[')) {
        *why = "a trigger name too long for a condition token";
        return false;
    }
    ConditionSlot &s = t->conditions[t->NumConditions];
    int delay = -1, flag = 0;
    s.index = FindConditionForList(token, &delay, &flag, why);
    if (s.index < 0)
        return false;
    if (flag) {
        s.ConditionParameter = 0;
        if (delay != -1)
            s.IntrinsicDelay = delay;
        const Condition *c = ConditionGet(s.index);
        if (c && strlen(c->Tagname) > INTRINSIC_NAME_MAX + 10) {
            *why = "a trigger name too long for a condition token";
            return false;
        }
    }
    s.depth = *depth;
    t->NumConditions++;
    return true;
}

// The list's tokens up to ":end" (the key is current); leaves ":end" current.
// A mistake in the list is reported through report (the token and why);
// the rest of the list is still read.  False at the end of the text.
static bool ReadConditionList(TextReader *r, Trigger *t, void (*report)(const char *token, const char *why))
{
    int depth = 0;
    bool wantCondition = true;
    bool failed = false;
    int connective = CONNECTIVE_AND;
    for (;;) {
        if (NextToken(r, sdfToken) < 0)
            return false;
        if (TokenIsEnd(sdfToken))
            break;
        if (failed)
            continue;
        const char *why = nullptr;
        if (wantCondition) {
            if (strcmp(sdfToken, "not") == 0) {
                if (t->NumConditions != 0) {
                    report(sdfToken, "\"not\" after the first condition");
                    failed = true;
                    continue;
                }
                connective = CONNECTIVE_AND_NOT;
                continue;
            }
            int slot = t->NumConditions;
            if (!AddListToken(t, sdfToken, &depth, &why)) {
                report(sdfToken, why);
                failed = true;
                continue;
            }
            t->conditions[slot].connective = connective;
            connective = CONNECTIVE_AND;
            wantCondition = false;
        } else {
            if (!IsConnective(sdfToken, &connective))
                connective = CONNECTIVE_AND;
            wantCondition = true;
        }
    }
    if (!failed && depth != 0)
        report("", "an opening parenthesis without its closing one");
    return true;
}

static void ListMistake(const char *token, const char *why)
{
    char reason[160];
    if (token[0])
        snprintf(reason, sizeof reason, "%s at %.40s", why, token);
    else
        snprintf(reason, sizeof reason, "%s", why);
    ItemMistake("ConditionList:", reason);
}

static void ListTextFatal(const char *token, const char *why)
{
    char text[200];
    snprintf(text, sizeof text, "Bad condition list: %s ", why);
    FatalError(text, token, 0);
}

void ParseConditionListText(Trigger *t, const char *text)
{
    static char buffer[8192];
    snprintf(buffer, sizeof buffer, "%s :end", text);
    static TextReader reader;
    TextReaderInit(&reader, buffer, (int32_t)strlen(buffer));
    t->NumConditions = 0;
    ReadConditionList(&reader, t, ListTextFatal);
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
        const char *block = counts ? "ConditionCounts:" : "IntrinsicDelays:";
        int32_t index = 0, value = 0;
        if (!ReadIntValue(&index, r, sdfToken)) {
            if (sdfToken[0] == '\0')
                return false;
            ItemMistake(block, "an Index: that is no number");
            continue;
        }
        if (!TextEqualsNoCase(sdfToken, label)) {
            ItemMistake(block, counts ? "an Index: not followed by Count:" : "an Index: not followed by IntrinsicDelay:");
            if (TokenIsEnd(sdfToken))
                break;
            if (!SkipValue(r))
                return false;
            continue;
        }
        bool ok = counts ? ReadUnsignedValue(&value, r, sdfToken, false) : ReadIntValue(&value, r, sdfToken);
        if (!ok) {
            if (sdfToken[0] == '\0')
                return false;
            ItemMistake(block, counts ? "a Count: that is no number" : "an IntrinsicDelay: that is no number");
            continue;
        }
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

// Kinds 55 and 70 read their parameters in their own way; false for the
// others, whose parameters are numbers.
static bool TriggerParameter(TextReader *r, Trigger *t, bool *ok)
{
    if (itemParameterCount >= MAX_PARAMETERS || (t->kind != 55 && t->kind != 70))
        return false;
    if (t->kind == 55) {
        uint32_t mask[2] = {(uint32_t)t->Profile, (uint32_t)(t->Profile >> 32)};
        if (!ReadAttackMask(mask, r, sdfToken)) {
            ItemMistake("Parameter:", "not an attack mask");
            *ok = sdfToken[0] != '\0';
            return true;
        }
        t->Profile = MaskValue(mask);
        itemParameterCount++;
        return true;
    }
    // One character gives its code; the saved form writes unset ones as a
    // number, which reads back as that number.
    char text[VALUE_TEXT_SIZE];
    if (!ReadText(r, text, sizeof text)) {
        *ok = false;
        return true;
    }
    int32_t v = -1;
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
    t->Parameter[itemParameterCount++] = v;
    return true;
}

// A "ConditionParameterN:" or "ConditionProfileN:" key.
static bool ReadSlotKey(TextReader *r, Trigger *t, bool parameter)
{
    int slot = SlotOfKey(sdfToken, parameter ? "ConditionParameter" : "ConditionProfile");
    if (slot < 0) {
        ReportParseError("Trigger Loader: Slot number out of range", sdfToken);
        parseErrorCount++;
        return SkipValue(r);
    }
    ConditionSlot &s = t->conditions[slot];
    uint32_t mask[2] = {(uint32_t)s.ConditionProfile, (uint32_t)(s.ConditionProfile >> 32)};
    char key[TEXT_TOKEN_SIZE];
    CopyText(key, sizeof key, sdfToken);
    bool ok = parameter ? ReadIntOrAttackMask(&s.ConditionParameter, mask, r, sdfToken)
                        : ReadAttackMask(mask, r, sdfToken);
    if (!ok) {
        // The reader stands after the value.
        ItemMistake(key, parameter ? "neither a number nor an attack mask" : "not an attack mask");
        return sdfToken[0] != '\0';
    }
    s.ConditionProfile = MaskValue(mask);
    return true;
}

static bool TriggerRule(TextReader *r, void *record, const StoryKey &k, bool *ok)
{
    Trigger *t = (Trigger *)record;
    switch (k.rule) {
    case RULE_TICKS_TILL_VALID: {
        // the registration derives it
        int32_t ignored = 0;
        ReadIntValue(&ignored, r, sdfToken);
        return true;
    }
    case RULE_TICKS_TILL_GO_OFF:
        ticksTillGoOffRead = true;
        return false;
    case RULE_VALID: {
        char text[VALUE_TEXT_SIZE];
        if (!ReadText(r, text, sizeof text))
            *ok = false;
        else if (TextEqualsNoCase(text, "false"))
            t->pending = 0;
        return true;
    }
    case RULE_SLAVE: {
        char text[VALUE_TEXT_SIZE];
        if (!ReadText(r, text, sizeof text)) {
            *ok = false;
        } else if (t->slaveCount >= MAX_SLAVES) {
            ReportParseError("Trigger Loader: More than 10 slaves", t->TriggerName);
            parseErrorCount++;
        } else {
            CopyText(t->slaves[t->slaveCount++], (unsigned)(TAG_SIZE), text);
        }
        return true;
    }
    case RULE_CONDITION_COUNTS:
    case RULE_INTRINSIC_DELAYS:
        *ok = ReadSlotBlock(r, t, k.rule == RULE_CONDITION_COUNTS);
        return true;
    case RULE_CONDITION_LIST:
        t->NumConditions = 0;
        *ok = ReadConditionList(r, t, ListMistake) && NextKey(r);
        return true;
    case RULE_TRIGGER_CLASS: {
        char name[VALUE_TEXT_SIZE];
        if (!ReadText(r, name, sizeof name)) {
            *ok = false;
            return true;
        }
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
    case RULE_TRIGGER_PARAMETER:
        return TriggerParameter(r, t, ok);
    case RULE_SLOT_PARAMETER:
    case RULE_SLOT_PROFILE:
        *ok = ReadSlotKey(r, t, k.rule == RULE_SLOT_PARAMETER);
        return true;
    default:
        return false;
    }
}

// The kinds whose action works on a condition named by one of its texts
// (the first or the second): the name must be a condition of the file (or
// an intrinsic one) when the trigger is read, not when it fires.
static void CheckConditionText(Trigger *t)
{
    static const int firstText[] = {18, 45, 53, 63, 74};
    static const int secondText[] = {27, 73, 84};
    const char *key = nullptr, *text = nullptr;
    for (int k : firstText)
        if (t->kind == k) {
            key = "TriggerText:";
            text = t->TriggerText;
        }
    for (int k : secondText)
        if (t->kind == k) {
            key = "SecondTriggerText:";
            text = t->SecondTriggerText;
        }
    if (t->kind == 73 && !t->TriggerText[0])
        ItemMistake("TriggerText:", "a question of no text");
    if (!key)
        return;
    int delay, flag;
    const char *why = nullptr;
    if (FindConditionForList(text, &delay, &flag, &why) < 0) {
        char reason[200];
        snprintf(reason, sizeof reason, "names no condition (%s)", why);
        ItemMistake(key, reason);
    }
}

static int LoadTrigger(TextReader *r)
{
    static Trigger ttag;
    TriggerTagInit(&ttag);
    ticksTillGoOffRead = false;
    if (ReadItem(r, &ttag, triggerKeys, TriggerRule, "Trigger Loader: Unmatched Token") < 0)
        return -1;
    if (ttag.kind == 20 && ObjectiveFindByName(ttag.TriggerText) < 0)
        ItemMistake("TriggerText:", "names no objective of the OBJECTIVES section");
    CheckConditionText(&ttag);
    if (NumTriggersInSystem >= MAX_TRIGGERS_IN_GAME)
        ItemMistake("Trigger:", "more than 256 triggers in the file");
    if (ReportItemMistakes("Trigger Loader", "trigger", ttag.TriggerName))
        return 0;
    int index = AddTrigger(&ttag);
    if (!ticksTillGoOffRead)
        ComputeTriggerDelay(index);
    return 0;
}

// ---- sections

// An item's failure leaves the reader at its ":end" (the item is dropped
// and listed); only the end of the text ends the section early.
static int LoadSection(TextReader *r, const char *itemKeyword, int (*item)(TextReader *))
{
    for (;;) {
        if (NextToken(r, sdfToken) < 0)
            return -1;
        if (TokenIsEnd(sdfToken))
            return 0;
        if (!TextEqualsNoCase(sdfToken, itemKeyword))
            continue;
        if (item(r) < 0)
            return -1;
    }
}

int LoadConditionsSection(TextReader *r)
{
    RegisterOneTime();
    return LoadSection(r, "Condition:", LoadConditions);
}

int LoadObjectivesSection(TextReader *r) { return LoadSection(r, "Objective:", LoadObjective); }
int LoadPhasesSection(TextReader *r) { return LoadSection(r, "Phase:", LoadPhase); }
int LoadTriggersSection(TextReader *r) { return LoadSection(r, "Trigger:", LoadTrigger); }
