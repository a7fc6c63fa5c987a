// The four tables of the trigger engine, their registration and lookups,
// the reset before a file is read and the list of answered questions.
#include "triggers/trigger_tables.h"

#include <cstdio>
#include <cstring>

#include "base/idset.h"
#include "base/saturate.h"
#include "model/asset.h"
#include "model/enterprise.h"
#include "platform/plat_file.h"
#include "platform/plat_timer.h"
#include "scenario/section_helpers.h"
#include "scenario/value_readers.h"
#include "base/fatal.h"
#include "sim/pause_lock.h"
#include "triggers/trigger_pass.h"
#include "triggers/triggers.h"

// An entry's place in its table is its id: triggers hold condition indexes in their slots,
// conditions hold sets of trigger indexes. The Add functions append at the count and nothing here
// removes or moves an entry, so ids and pointers into the tables hold until TriggerSystemInit
// zeroes the counts. Entries past a count are leftovers and must not be read.
Trigger triggerTable[MAX_TRIGGERS_IN_GAME];
Condition conditionTable[MAX_CONDITIONS_IN_GAME];
GameObjective objectiveTable[MAX_OBJECTIVES_IN_GAME];
GamePhase phaseTable[MAX_PHASES_IN_GAME];
int NumTriggersInSystem = 0;
int NumConditionsInSystem = 0;
int NumObjectivesInSystem = 0;
int NumGamePhasesInSystem = 0;

int currentPhase = 0;
GameClockRecord phaseStartClock;
// The phase's start minute as a saved game gives it; -1 means none was given, which
// StartPhaseClock turns into minute 0.
int32_t loadedPhaseStartMinutes = -1;
int showObjectSlots[SHOW_OBJECT_SLOTS];
char answeredList[MAX_ANSWERED][ANSWERED_SIZE];
int answeredCount = 0;
char triggerSaveDir[TAG_SIZE];
char questionDir[TAG_SIZE];
bool firstPassDone = false;
char customConditionFlags[16];
bool exitAtGameEnd = false;
char lastSaveName[TAG_SIZE];

// The position is the kind number, so the order is fixed: inserting or sorting would renumber the
// kinds that other code tests as plain numbers. Entry 0 is a filler that makes kinds start at 1
// and leaves 0 free for "no such kind".
static const char *const triggerKeywords[TRIGGER_KIND_COUNT + 1] = {
    "", "WinTrigger", "LoseTrigger", "AttackTrigger", "TickerTrigger", "MessageTrigger", "BudgetTrigger",
    "LogTrigger", "HappyAdjTrigger", "TrustAdjTrigger", "ProdAdjTrigger", "QuitGameTrigger",
    "ChangeEncyloTrigger", "ChangeAssetUsageTrigger", "UserWhineTrigger", "MaskAttackTrigger", "CashTrigger",
    "SaveGameTrigger", "ResetAssetAttacked", "HelpTipTrigger", "SetObjectiveStatus", "ChangeLabelMotive",
    "SetPhase", "ChangeUserDesc", "ChangeCostMotive", "SetUserThought", "ClearTriggeredThoughts", "Question",
    "SpeakTrigger", "PlayMovie", "ResetEncyclopedia", "ClearMalware", "PauseGame", "ComputerAvailability",
    "LabManual", "CatalogueExists", "HoverComputerAsset", "HoverComputerUser", "InstallMalware", "CameraToUser",
    "WalkToUser", "WalkComputerAsset", "WalkComputerUser", "UserStay", "DescribeAttack",
    "ResetCheckPointFailure", "ResetUser", "ShowObject", "SetCameraToIndex", "SetZoneBlocked",
    "BurnComputerAsset", "BurnComputerUser", "BurnHere", "SetRandom", "InternetDown", "ComputerDiagnostics",
    "Loan", "VPNCA", "HideSite", "VPNLimit", "VPNXCertCA", "XCertCA", "EmailInstallRoot", "ClearRegister",
    "SmokeUser", "MoveUser", "AddZoneAccess", "UserSetClearance", "RemoveAsset", "ObjectTexture",
    "QuestionUser", "ViewpointTab", "ChangeComponentName", "QuestionMult", "SetRegister", "AddSoftware",
    "PacketXform", "AttackerName", "KeyExposed", "ComputerAddUser", "DisablePause", "AttackLog", "PowerOff",
    "RemoveDisk", "CustomTrigger",
};

// A condition kind's keyword, an optional second spelling of the same kind (nullptr for none), and
// the flag that new conditions of the kind carry.
struct ConditionKeyword {
    const char *keyword;
    const char *second;
    // AddCondition gives conditions without this flag a throttle of 5 (kind 61 excepted) and those
    // with it a throttle of 0.
    char configuration;
};

// Indexed by kind like triggerKeywords, with the same filler at 0. Kind 96 has an empty keyword:
// it keeps its number so that the kinds after it do not shift.
static const ConditionKeyword conditionKeywords[CONDITION_KIND_COUNT + 1] = {
    {"", nullptr, 0},
    {"MinCashOnHand", nullptr, 0}, {"MaxCashOnHand", nullptr, 0}, {"TimeCondition", nullptr, 0},
    {"UserHappiness", nullptr, 0}, {"UserProductivity", nullptr, 0}, {"UserTraining", nullptr, 1},
    {"UserAccessToAG", nullptr, 1}, {"AvgUserHappiness", nullptr, 0}, {"AvgUserProd", nullptr, 0},
    {"AvgCash", nullptr, 0}, {"AllAssetGoalsMeet", nullptr, 0}, {"UserFailsGoal", "ZoneFailsGoal", 1},
    {"AssignedComputerHas", nullptr, 1}, {"CompanyHasComputers", nullptr, 1}, {"CompanyHasDevices", nullptr, 1},
    {"CompanyHasMACComputers", nullptr, 1}, {"GameOnScreen", nullptr, 1}, {"AssetAttacked", nullptr, 0},
    {"TriggerGoneOff", nullptr, 1}, {"ObjectiveCompleted", nullptr, 1}, {"PhaseCompleted", nullptr, 1},
    {"ZoneHasSecurityValue", nullptr, 1}, {"ZoneHasPolicy", nullptr, 1}, {"NumComputersOnNetwork", nullptr, 1},
    {"AssetInZone", nullptr, 0}, {"AssetComputerHasPolicy", nullptr, 1}, {"AssetComputerHasMAC", nullptr, 0},
    {"AssetZoneHasPolicy", nullptr, 1}, {"AssetZoneHasGuard", nullptr, 1},
    {"AssignedComputerZoneHasPolicy", nullptr, 1}, {"UserHasAssignedComputer", nullptr, 1},
    {"AssetToNetworkByFilterType", nullptr, 1}, {"Custom", nullptr, 0}, {"GameStateInfo", nullptr, 1},
    {"ItSecStatus", nullptr, 1}, {"VirusPresent", nullptr, 1}, {"VirusPresentAsset", nullptr, 1},
    {"Register", nullptr, 1}, {"AwaitClick", nullptr, 1}, {"AssetToNetworkFilterCount", nullptr, 1},
    {"ZoneClearanceAccess", nullptr, 1}, {"ZoneGroupAccess", nullptr, 1}, {"ZoneUserAccess", nullptr, 1},
    {"AssetZoneHasSecurity", nullptr, 1}, {"AssetZoneClearanceAccess", nullptr, 1},
    {"AssetZoneUserAccess", nullptr, 1}, {"NumLinkEncryptOnNetwork", nullptr, 1}, {"NumVPNOnNetwork", nullptr, 1},
    {"CompanyHasLinkEncrypt", nullptr, 1}, {"CompanyHasVPN", nullptr, 1}, {"NetworkKeyLife", nullptr, 1},
    {"AssetToInternetNoVPN", nullptr, 1}, {"GoalSoftware", nullptr, 1}, {"UserMeetsUser", "StaffMeetsUser", 1},
    {"UserAtAssetComputer", "StaffAtAssetComputer", 1}, {"RandomValue", nullptr, 1},
    {"UserAssignedZone", nullptr, 1}, {"AssetMissingUser", nullptr, 1}, {"AssetMissingGroup", nullptr, 1},
    {"ZoneHasEquip", nullptr, 1}, {"CheckPointFail", nullptr, 0}, {"CompareTriggerCounts", nullptr, 0},
    {"UserInZone", nullptr, 0}, {"UserWsHasIdDevice", "WSHasIdDevice", 1}, {"AssetWsHasIdDevice", nullptr, 1},
    {"UnaccountableAssetAccess", nullptr, 1}, {"UnaccountableWSAccess", nullptr, 1}, {"AssetToNetwork", nullptr, 1},
    {"WsUserHasValProfile", nullptr, 1}, {"UserCheckpointAnim", nullptr, 1}, {"EventSequence", nullptr, 1},
    {"ComputersAreConnected", nullptr, 1}, {"AssetComputerVPNNeedsMeasuredBoot", nullptr, 1},
    {"UserAnimation", nullptr, 1}, {"AssetAttackCount", nullptr, 1}, {"UserTrust", nullptr, 1},
    {"EmailProtected", nullptr, 1}, {"AssetVulnerable", nullptr, 1}, {"AssetInference", nullptr, 1},
    {"SSLProtection", nullptr, 1}, {"CompanyHasWorkstations", nullptr, 1}, {"AssetComputerSLNet", nullptr, 1},
    {"AssetComputerMLNet", nullptr, 1}, {"DomainHasCA", nullptr, 1}, {"FilterNamesComponent", nullptr, 1},
    {"ComputerDiagnosticUser", nullptr, 1}, {"ComputerHasVPNClient", nullptr, 1}, {"GoalUsedVPN", nullptr, 1},
    {"CrossCert", nullptr, 1}, {"GoalUsesSSL", nullptr, 1}, {"GoalHasRoot", nullptr, 1},
    {"AssetsOnSameComputer", nullptr, 1}, {"AssetSuffersDoS", nullptr, 1}, {"GoalFailsCRL", nullptr, 1},
    {"IdsOnNetwork", nullptr, 1}, {"", nullptr, 1}, {"ComputerOff", nullptr, 1}, {"ReimageCount", nullptr, 1},
    {"ReplaceDriveCount", nullptr, 1},
};

const char *TriggerKindKeyword(int kind)
{
    return kind >= 1 && kind <= TRIGGER_KIND_COUNT ? triggerKeywords[kind] : "";
}

// Gives the first spelling even for a condition read under its second: "ZoneFailsGoal" is kind 12
// and comes back as "UserFailsGoal".
const char *ConditionKindKeyword(int kind)
{
    return kind >= 1 && kind <= CONDITION_KIND_COUNT ? conditionKeywords[kind].keyword : "";
}

// Kinds whose keyword matches in any letter case: 57 (VPNCA), 58 (HideSite) and 60 upward. The
// rest, 59 (VPNLimit) among them, must be spelled exactly.
static bool TriggerKeywordAnyCase(int kind) { return kind == 57 || kind == 58 || kind >= 60; }

int TriggerKindFromKeyword(const char *keyword)
{
    for (int kind = 1; kind <= TRIGGER_KIND_COUNT; kind++) {
        bool same = TriggerKeywordAnyCase(kind) ? TextEqualsNoCase(keyword, triggerKeywords[kind])
                                                : strcmp(keyword, triggerKeywords[kind]) == 0;
        if (same)
            return kind;
    }
    return 0;
}

// Both spellings are compared with exact case. The configuration flag is written just on a match,
// so a caller must not read it after a result of 0.
int ConditionKindFromKeyword(const char *keyword, char *configuration)
{
    for (int kind = 1; kind <= CONDITION_KIND_COUNT; kind++) {
        const ConditionKeyword &k = conditionKeywords[kind];
        // Without this skip an empty keyword would match the nameless kind 96.
        if (!k.keyword[0])
            continue;
        if (strcmp(keyword, k.keyword) == 0 || (k.second && strcmp(keyword, k.second) == 0)) {
            if (configuration)
                *configuration = k.configuration;
            return kind;
        }
    }
    return 0;
}


// Blank record for a loader to fill. Parameters start at -1 rather than 0, so that one left out
// can be told from a given zero.
void ConditionInit(Condition *tag)
{
    memset(tag, 0, sizeof *tag);
    CopyText(tag->Tagname, sizeof tag->Tagname, "NotSet");
    for (int i = 0; i < MAX_PARAMETERS; i++)
        tag->Parameter[i] = -1;
}

// Blank trigger: a frequency of one day, empty condition slots (index -1), no delays and no
// master. The -1 marks must be set after the memset, because 0 is a valid index.
void TriggerTagInit(Trigger *ttag)
{
    memset(ttag, 0, sizeof *ttag);
    CopyText(ttag->TriggerName, sizeof ttag->TriggerName, "NotSet");
    ttag->FrequencyInDays = 1.0f;
    for (int i = 0; i < MAX_CONDITION_SLOTS; i++) {
        ConditionSlot &s = ttag->conditions[i];
        s.index = -1;
        s.ConditionParameter = -1;
        s.IntrinsicDelay = -1;
    }
    for (int i = 0; i < MAX_PARAMETERS; i++)
        ttag->Parameter[i] = -1;
    ttag->masterIndex = -1;
}

// Copies the record into the next free entry and returns its index. What belongs to a running game
// (times, change counters, effect state) is cleared whatever the record held; a loader that
// restores such values has to set them after this call.
int AddTrigger(const Trigger *ttag)
{
    if (NumTriggersInSystem >= MAX_TRIGGERS_IN_GAME)
        FatalError("too many triggers in game", "TriggerSystem", 0);
    int index = NumTriggersInSystem;
    Trigger *t = &triggerTable[index];
    memcpy(t, ttag, sizeof *t);
    // The master's index is unknown until all triggers are read; LinkSlavedTriggers finds it from
    // the SlavedTo name.
    t->masterIndex = -1;
    t->lastEvalMinute = 0;
    t->becameTrueTime = 0;
    t->effectHandle = 0;
    t->effectSet = 0;
    t->lastFiredTime = 0;
    t->evalChange = 0;
    t->recheckChange = 0;
    t->lastCertChange = 0;
    t->compromisesSeen = 0;
    t->firing = 0;
    // The sign of FixedDelay carries a flag: -3 is stored as a delay of 3 with firstOnlyDelay 1,
    // and 3 as a delay of 3 with the flag 0. The flag is taken from ttag before the sign is
    // dropped below.
    t->firstOnlyDelay = ttag->FixedDelay < 0 ? 1 : 0;
    if (t->FixedDelay < 0)
        t->FixedDelay = -t->FixedDelay;
    // Builds the way back from condition to trigger. The conditions must already be in their
    // table: a slot index outside it, such as the -1 of an empty slot, is skipped and gets no
    // link.
    for (int i = 0; i < MAX_CONDITION_SLOTS; i++) {
        int c = t->conditions[i].index;
        if (c >= 0 && c < NumConditionsInSystem)
            IDSetAdd(conditionTable[c].triggers, index);
    }
    // A normal trigger's frequency is turned from days into minutes: 1.0 gives 1440, 0.5 gives
    // 720. One that runs while paused uses the number as it stands, without the factor. The
    // conversion saturates, so a huge frequency cannot overflow the 32-bit counter.
    if (!t->RunsWhilePaused)
        t->TicksTillValid = SaturateToInt32((double)(t->FrequencyInDays * 24 * 60));
    else if (t->FrequencyInDays == 999.0f)
        t->TicksTillValid = 9999999;
    else
        t->TicksTillValid = SaturateToInt32((double)t->FrequencyInDays);
    NumTriggersInSystem++;
    return index;
}

// An AssetAttacked condition watches its asset (or every asset).
static void WatchAssets(int index, const Condition *c)
{
    // With a text, just the named asset gets the condition's index. The asset must exist by now,
    // since the name is looked up once, here.
    if (c->ConditionText[0]) {
        int asset = AssetFind(c->ConditionText);
        Asset *a = asset >= 0 ? AssetGetById(asset) : nullptr;
        if (a && a->watchingConditions)
            IDSetAdd(a->watchingConditions, index);
        // A name that matches no asset ends here too; it does not fall through to watching all
        // assets.
        return;
    }
    // Covers the assets the enterprise holds at this moment, so the assets have to be loaded
    // before the conditions.
    for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++) {
        Asset *a = AssetGetById(IDSetGet(Enterprise.assetIds, i));
        if (a && a->watchingConditions)
            IDSetAdd(a->watchingConditions, index);
    }
}

// Copies the record, then starts its evaluation state afresh and creates its own two sets, so
// nothing is shared with the caller's record, which may be reused. Conditions must be added before
// the triggers that refer to them.
int AddCondition(const Condition *tag)
{
    if (NumConditionsInSystem >= MAX_CONDITIONS_IN_GAME)
        FatalError("NumConditionsInSystem < MAX_CONDITIONS_IN_GAME", "TriggerSystem", 0);
    int index = NumConditionsInSystem;
    Condition *c = &conditionTable[index];
    memcpy(c, tag, sizeof *c);
    c->truth = 0;
    // Marks that no evaluation has given an answer yet, which the plain truth value of 0 cannot
    // tell from a false one.
    c->EvalAnswer = EVAL_ANSWER_UNSET;
    c->ticks = -1;
    // MinCashOnHand (configuration 0) gets 5, ObjectiveCompleted (configuration 1) gets 0, and
    // kind 61, CheckPointFail, gets 0 although its flag is 0.
    c->throttle = (!c->configuration && c->kind != 61) ? 5 : 0;
    c->evalChange = 0;
    c->changeStamp = 0;
    c->configStamp = -1;
    c->minuteCounter = 0;
    c->mask = 0;
    // New sets replace whatever pointers the memcpy brought over from the record.
    c->drawnValues = IDSetCreate(0);
    c->triggers = IDSetCreate(0);
    NumConditionsInSystem++;
    // Kind 18 is AssetAttacked. The assets store the condition's index, so this has to follow the
    // choice of the entry.
    if (c->kind == 18)
        WatchAssets(index, c);
    return index;
}

int AddObjective(const GameObjective *record)
{
    if (NumObjectivesInSystem >= MAX_OBJECTIVES_IN_GAME)
        FatalError("NumObjectivesInSystem < MAX_OBJECTIVES_IN_GAME", "TriggerSystem", 0);
    GameObjective *o = &objectiveTable[NumObjectivesInSystem];
    *o = *record;
    // An objective without a last phase belongs to its own phase alone: Phase 2 with LastPhase -1
    // becomes LastPhase 2.
    if (o->LastPhase == -1)
        o->LastPhase = o->Phase;
    return NumObjectivesInSystem++;
}

int AddPhase(const GamePhase *record)
{
    if (NumGamePhasesInSystem >= MAX_PHASES_IN_GAME)
        FatalError("NumGamePhasesInSystem < MAX_PHASES_IN_GAME", "TriggerSystem", 0);
    phaseTable[NumGamePhasesInSystem] = *record;
    return NumGamePhasesInSystem++;
}

// Gives nullptr outside the filled part of the table, so an unset index of -1 may be passed, but
// the result needs a check.
Trigger *TriggerGet(int index)
{
    return index >= 0 && index < NumTriggersInSystem ? &triggerTable[index] : nullptr;
}

Condition *ConditionGet(int index)
{
    return index >= 0 && index < NumConditionsInSystem ? &conditionTable[index] : nullptr;
}

// Names match in any letter case and the first of equal names wins. Not found is -2 here but -1 in
// the other three lookups, so test for a negative result rather than for -1.
int TriggerFindByName(const char *name)
{
    for (int i = 0; i < NumTriggersInSystem; i++)
        if (TextEqualsNoCase(triggerTable[i].TriggerName, name))
            return i;
    return -2;
}

int ConditionFindByName(const char *name)
{
    for (int i = 0; i < NumConditionsInSystem; i++)
        if (TextEqualsNoCase(conditionTable[i].Tagname, name))
            return i;
    return -1;
}

int ObjectiveFindByName(const char *name)
{
    for (int i = 0; i < NumObjectivesInSystem; i++)
        if (TextEqualsNoCase(objectiveTable[i].TagName, name))
            return i;
    return -1;
}

int PhaseFindByName(const char *name)
{
    for (int i = 0; i < NumGamePhasesInSystem; i++)
        if (TextEqualsNoCase(phaseTable[i].TagName, name))
            return i;
    return -1;
}

// Parses a token; fatal for malformed ones.  The searched name goes to
// name (TAG_SIZE), the bare trigger name of an intrinsic to bare.
static void ParseConditionToken(const char *token, char *name, char *bare, int *delay, int *flag)
{
    *flag = 0;
    *delay = -1;
    // A null token counts as empty. The 16 characters held back leave room for the "_intrinsic"
    // suffix (10 characters) and the terminator.
    size_t len = token ? strlen(token) : 0;
    if (len == 0 || len > TAG_SIZE - 16)
        FatalError("bad condition name", token ? token : "", 0);
    char text[TAG_SIZE];
    size_t n = 0;
    // Drops parentheses wherever they stand, so "((Alarm)" is searched as "Alarm". The grouping
    // itself is not reported; a caller that needs it must read it from the token.
    for (size_t i = 0; i < len; i++)
        if (token[i] != '(' && token[i] != ')')
            text[n++] = token[i];
    text[n] = '\0';
    if (n == 0)
        FatalError("bad conditon name? ", token, 0);
    bare[0] = '\0';
    // Brackets name a trigger instead of a condition. "[Alarm{30}]" gives flag 1, delay 30, bare
    // name "Alarm" and searched name "Alarm_intrinsic".
    if (text[0] == '[' && text[n - 1] == ']' && n >= 2) {
        *flag = 1;
        text[n - 1] = '\0';
        char *inner = text + 1;
        char *brace = strchr(inner, '{');
        if (brace) {
            if (!strchr(brace, '}'))
                FatalError("Bad syntax ", inner, 0);
            // Braces without a number, as in "[Alarm{}]", leave the delay at the -1 set above. The
            // number must be read before the text is cut at the brace.
            sscanf(brace + 1, "%d", delay);
            *brace = '\0';
        }
        CopyText(bare, TAG_SIZE, inner);
        snprintf(name, TAG_SIZE, "%.4000s_intrinsic", inner);
        return;
    }
    CopyText(name, TAG_SIZE, text);
}

// Recognises by shape the conditions that CreateIntrinsic makes: kind 19 whose tag is its text
// plus "_intrinsic". With text "Alarm" (5 characters) the tag must have 15. The comparison is
// case-sensitive, and a scenario's own condition of the same shape counts as well.
bool IsIntrinsicCondition(const Condition *c)
{
    if (!c || c->kind != 19)
        return false;
    size_t n = strlen(c->ConditionText), m = strlen(c->Tagname);
    return n > 0 && m == n + 10 && strncmp(c->Tagname, c->ConditionText, n) == 0 &&
           strcmp(c->Tagname + n, "_intrinsic") == 0;
}

// Makes the condition behind a "[trigger]" token: kind 19, TriggerGoneOff, with the trigger's name
// as its text. The trigger need not exist yet, as nothing here looks it up.
static int CreateIntrinsic(const char *name, const char *bare)
{
    // Static to keep a large record off the stack. Each call resets it, and AddCondition takes a
    // copy, so no call sees the values of the one before.
    static Condition tag;
    ConditionInit(&tag);
    CopyText(tag.Tagname, sizeof tag.Tagname, name);
    CopyText(tag.ConditionText, sizeof tag.ConditionText, bare);
    tag.kind = 19;
    // Set by hand to match the TriggerGoneOff row of conditionKeywords, since this record does not
    // pass through the keyword lookup.
    tag.configuration = 1;
    tag.Parameter[0] = 1;
    tag.Parameter[1] = 9999;
    return AddCondition(&tag);
}

// Returns -1 for an unknown plain name instead of stopping; a malformed token or a full table is
// still fatal. Both out pointers must be valid, because the parser writes through them;
// FindCondition is the form that accepts null.
int FindConditionQuiet(const char *token, int *intrinsicDelayOut, int *slotFlagOut)
{
    static char name[TAG_SIZE], bare[TAG_SIZE];
    ParseConditionToken(token, name, bare, intrinsicDelayOut, slotFlagOut);
    int found = ConditionFindByName(name);
    // A second "[Alarm]" finds the condition made by the first. The delay goes back to the caller
    // and is not stored in the condition, so triggers can share one condition with different
    // delays.
    if (found >= 0)
        return found;
    if (*slotFlagOut)
        return CreateIntrinsic(name, bare);
    return -1;
}

// Applies the parser's rules without its fatal errors: nullptr when the token is well formed, else
// a constant text for the message. The two must be changed together, or a token passed here could
// still stop the program in ParseConditionToken.
const char *ConditionTokenProblem(const char *token)
{
    size_t len = token ? strlen(token) : 0;
    if (len == 0 || len > TAG_SIZE - 16)
        return "a condition name of no length or too long";
    size_t n = 0;
    const char *first = nullptr, *last = nullptr;
    // Finds the first and last characters that are not parentheses, which stand for the ends of
    // the parser's stripped copy. In "([Alarm])" they are the two brackets.
    for (size_t i = 0; i < len; i++)
        if (token[i] != '(' && token[i] != ')') {
            if (!first)
                first = token + i;
            last = token + i;
            n++;
        }
    if (n == 0)
        return "parentheses without a condition name";
    if (*first == '[' && *last == ']' && n >= 2) {
        const char *brace = strchr(first, '{');
        // The closing brace has to come before the final bracket, since the parser cuts that
        // bracket off before it looks.
        if (brace && brace < last && !memchr(brace, '}', (size_t)(last - brace)))
            return "an intrinsic delay without its closing brace";
    }
    return nullptr;
}

// The forgiving form: a bad token, an unknown name or a full table gives -1 with the reason in
// *why, which is nullptr on success. For a malformed token the delay and flag are left unwritten.
int FindConditionForList(const char *token, int *intrinsicDelayOut, int *slotFlagOut, const char **why)
{
    *why = ConditionTokenProblem(token);
    if (*why)
        return -1;
    static char name[TAG_SIZE], bare[TAG_SIZE];
    ParseConditionToken(token, name, bare, intrinsicDelayOut, slotFlagOut);
    int found = ConditionFindByName(name);
    if (found >= 0)
        return found;
    if (!*slotFlagOut) {
        *why = "no condition of this name";
        return -1;
    }
    // Tested here because AddCondition treats a full table as fatal. It comes after the search, so
    // a token whose condition already exists still works when the table is full.
    if (NumConditionsInSystem >= MAX_CONDITIONS_IN_GAME) {
        *why = "no room for the trigger's own condition (128 conditions in all)";
        return -1;
    }
    return CreateIntrinsic(name, bare);
}

// The strict form: an unknown name is fatal. The delay and flag go through locals so that either
// out pointer may be null.
int FindCondition(const char *token, int *intrinsicDelayOut, int *slotFlagOut)
{
    int delay, flag;
    int found = FindConditionQuiet(token, &delay, &flag);
    if (intrinsicDelayOut)
        *intrinsicDelayOut = delay;
    if (slotFlagOut)
        *slotFlagOut = flag;
    if (found < 0)
        FatalError("Bad condition name: ", token, 0);
    return found;
}

// Entries have the form "question:answer". The result is the character code of the answer, not its
// number: "Q1:2" gives 50, the code of '2'. 0 means no answer is recorded.
int AnsweredFor(const char *question)
{
    if (!question || !question[0])
        return 0;
    for (int i = 0; i < answeredCount; i++) {
        const char *entry = answeredList[i];
        // The last colon divides the entry, so a question may contain colons itself: "a:b:2" is
        // question "a:b" with answer '2'.
        const char *colon = strrchr(entry, ':');
        if (!colon)
            return 0;
        size_t len = (size_t)(colon - entry);
        // The length is compared first, so that "Q1" does not match an entry for "Q12". The
        // unsigned cast keeps codes above 127 from turning negative.
        if (strlen(question) == len && strncmp(entry, question, len) == 0)
            return (unsigned char)colon[1];
    }
    return 0;
}

static void ReadAnsweredList(const char *dataDir)
{
    // Cleared before the file is opened, so a missing file means no answers rather than those of
    // the previous game.
    answeredCount = 0;
    char path[TAG_SIZE];
    if (dataDir && dataDir[0])
        snprintf(path, sizeof path, "%s/answered.txt", dataDir);
    else
        snprintf(path, sizeof path, "answered.txt");
    FILE *f = PlatFileOpen(path, "r");
    if (!f)
        return;
    char word[1024];
    // The widest entry kept is 49 characters; longer words are cut.
    while (answeredCount < MAX_ANSWERED && fscanf(f, "%1023s", word) == 1)
        CopyText(answeredList[answeredCount++], (unsigned)(ANSWERED_SIZE), word);
    fclose(f);
}

// The conditions' sets belong to the model's set pool, which the model
// releases with its tables: the engine only forgets them.
static void ForgetConditionSets()
{
    // Runs up to the current count, so it has to be called before that count is set to zero.
    for (int i = 0; i < NumConditionsInSystem; i++)
        conditionTable[i].drawnValues = conditionTable[i].triggers = nullptr;
}

// Empties the engine before a file is read. Null folders become empty strings, which the path
// builders take as "not given". Only the counts are reset, as the Add functions overwrite old
// entries whole.
void TriggerSystemInit(const char *saveGameDir, const char *workspacePath, int batch, const char *gameDataDir,
                       int reloading)
{
    CopyText(triggerSaveDir, sizeof triggerSaveDir, saveGameDir ? saveGameDir : "");
    CopyText(questionDir, sizeof questionDir, workspacePath ? workspacePath : "");
    exitAtGameEnd = batch != 0;
    // Must come before the next line, which zeroes the count this loop depends on.
    ForgetConditionSets();
    NumTriggersInSystem = NumConditionsInSystem = NumObjectivesInSystem = NumGamePhasesInSystem = 0;
    currentPhase = 0;
    memset(customConditionFlags, 0, sizeof customConditionFlags);
    memset(showObjectSlots, 0, sizeof showObjectSlots);
    lastSaveName[0] = '\0';
    // A reloaded game is marked as having had its first pass already; a new one is not.
    firstPassDone = reloading != 0;
    // The phase clock starts with the game read (LinkSlavedTriggers), never
    // with the clock of the game it replaces.
    memset(&phaseStartClock, 0, sizeof phaseStartClock);
    loadedPhaseStartMinutes = -1;
    TriggerEngineResetState();
    ReadAnsweredList(gameDataDir);
}

// After a file is read, with the game clock it gave: the phase in force
// began at the minute the saved game names, else at the start of the game.
static void StartPhaseClock()
{
    phaseStartClock = GameClock;
    int32_t minutes = loadedPhaseStartMinutes;
    // A start later than the clock is pulled back to it, so the time spent in the phase cannot be
    // negative: saved minute 5000 on a clock at 3000 becomes 3000.
    if (minutes > GameClock.elapsedMinutes)
        minutes = GameClock.elapsedMinutes;
    if (minutes < 0)
        minutes = 0;
    // Both counters must agree: minute 90 gives 5400 seconds. The other fields stay as copied from
    // the game clock.
    phaseStartClock.elapsedMinutes = minutes;
    phaseStartClock.elapsedSeconds = (uint32_t)minutes * 60u;
}

// Called once the whole file is read, because a trigger may name a master that comes later and the
// phase clock needs the loaded game clock.
void LinkSlavedTriggers()
{
    StartPhaseClock();
    for (int i = 0; i < NumTriggersInSystem; i++) {
        triggerTable[i].masterIndex = -1;
        // Unlike TriggerFindByName this compares with exact case, and without a break the last of
        // equal names becomes the master. A trigger cannot be its own master, and an empty
        // SlavedTo leaves -1.
        for (int j = 0; j < NumTriggersInSystem; j++)
            if (j != i && triggerTable[i].SlavedTo[0] && strcmp(triggerTable[i].SlavedTo, triggerTable[j].TriggerName) == 0)
                triggerTable[i].masterIndex = j;
    }
    CheckConditionNames();
}

const char *LastSaveName() { return lastSaveName; }

// A negative value means that no fake time is set; 0 is a usable fake time.
static int64_t fakeRealSeconds = -1;

void TriggerSetFakeRealSeconds(int64_t seconds) { fakeRealSeconds = seconds; }

// A fake time goes before the virtual clock, and that before the system's monotonic one. The
// sources have different starting points, so compare just readings taken from the same source.
int64_t TriggerRealSeconds()
{
    if (fakeRealSeconds >= 0)
        return fakeRealSeconds;
    // On the virtual clock its seconds, so a batch game's timings repeat.
    if (PlatClockIsVirtual()) {
        int64_t seconds;
        int ms;
        PlatGetTime(&seconds, &ms);
        return seconds;
    }
    return PlatMonotonicSeconds();
}
