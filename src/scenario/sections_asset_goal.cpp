// The ASSETGOAL section: what users must do with which assets, through
// which software and hardware, and the e-mail the goal may send.
#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/enterprise.h"
#include "model/hardware.h"
#include "model/rights_mask.h"
#include "model/software.h"
#include "scenario/parse_errors.h"
#include "scenario/section_handlers.h"
#include "scenario/section_helpers.h"
#include "scenario/software_names.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "scenario/wish_lists.h"
#include "base/fatal.h"

enum { GOAL_LIST_LIMIT = 32 };

struct GoalRecord {
    char name[VALUE_TEXT_SIZE];
    char description[VALUE_TEXT_SIZE];
    bool shared, useAssigned, promisc, visitor, activityLog;
    int32_t availabilityPenalty, integrityMotive, integrityCost;
    bool pkiProtected, locked;
    bool modeReported;             // a bad or dropped access mode was listed already
    char dropKey[32];              // a mistake that drops the goal: its key and value
    char dropValue[VALUE_TEXT_SIZE];
    char emailUser[VALUE_TEXT_SIZE], emailWorkstation[VALUE_TEXT_SIZE];
    char encryptCA[VALUE_TEXT_SIZE], signCA[VALUE_TEXT_SIZE];
    IDSet *assets, *software, *types, *hardware;
    AssetGoalAccess access[GOAL_LIST_LIMIT];
    int accessCount;
    AssetGoalEntry filtered[GOAL_LIST_LIMIT];
    int filteredCount;
    AssetGoalEntry backEnd[GOAL_LIST_LIMIT];
    int backEndCount;
    int currentAsset;
    int filteredAsset;
};

static bool ReadFlag(TextReader *r, bool *flag)
{
    char word[VALUE_WORD_SIZE];
    if (!ReadStrValue(word, r, sdfToken))
        return false;
    *flag = IsTrueText(word);
    return true;
}

static void AddEntry(AssetGoalEntry *list, int *count, int asset, int type, int filtered)
{
    if (*count >= GOAL_LIST_LIMIT) {
        ReportCounted("Asset Goal Loader: too many entries, dropped", sdfToken);
        return;
    }
    list[*count].assetId = asset;
    list[*count].type = type;
    list[*count].filteredAssetId = filtered;
    (*count)++;
}

// A mistake that leaves the goal without its asset or software: the goal is
// not made (the first such mistake is listed at the goal's end).
static void DropGoal(GoalRecord *g, const char *key, const char *value)
{
    if (g->dropKey[0])
        return;
    CopyText(g->dropKey, sizeof g->dropKey, key);
    CopyText(g->dropValue, sizeof g->dropValue, value);
}

// One "asset:" block up to its own ":end".
static bool ReadGoalAsset(TextReader *r, GoalRecord *g)
{
    if (!NextKey(r))
        return false;
    while (!TokenIsEnd(sdfToken)) {
        char text[VALUE_TEXT_SIZE];
        if (TextEqualsNoCase(sdfToken, "Name:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            g->currentAsset = AssetFind(text);
            if (g->currentAsset < 0)
                DropGoal(g, "asset: Name:", text);
            else
                IDSetAdd(g->assets, g->currentAsset);
        } else if (TextEqualsNoCase(sdfToken, "AccessMode:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            char rights[VALUE_TEXT_SIZE];
            snprintf(rights, sizeof rights, strlen(text) == 2 ? "%.2sXX" : "%.4095s", text);
            if (!IsRightsWord(rights)) {
                ReportCounted("Asset Goal Loader: bad access mode", text);
                g->modeReported = true;
            } else if (g->accessCount >= GOAL_LIST_LIMIT) {
                ReportCounted("Asset Goal Loader: too many entries, dropped", text);
                g->modeReported = true;
            } else {
                AssetGoalAccess *a = &g->access[g->accessCount++];
                a->assetId = g->currentAsset;
                a->AccessMode = RightsStringToMask(rights, 0);
                a->shared = 0;
            }
        } else if (TextEqualsNoCase(sdfToken, "shared:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            if (IsTrueText(text) && g->accessCount > 0)
                g->access[g->accessCount - 1].shared = 1;
        } else if (TextEqualsNoCase(sdfToken, "filtered:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            if (IsTrueText(text)) {
                g->filteredAsset = g->currentAsset;
            } else if (text[0] && !TextEqualsNoCase(text, "false")) {
                int type = SoftwareTypeFind(text);
                if (type == INVALID_ID) {
                    DropGoal(g, "filtered:", text);
                    continue;
                }
                AddEntry(g->filtered, &g->filteredCount, g->currentAsset, type, INVALID_ID);
                g->filteredAsset = g->currentAsset;
            }
        } else if (TextEqualsNoCase(sdfToken, "backEnd:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            if (text[0]) {
                int type = SoftwareTypeFind(text);
                if (type == INVALID_ID) {
                    DropGoal(g, "backEnd:", text);
                    continue;
                }
                AddEntry(g->backEnd, &g->backEndCount, g->currentAsset, type, g->filteredAsset);
            }
        } else {
            ReportCounted("Asset Goal Loader: Unmatched Token\n", sdfToken);
            if (!SkipValue(r))
                return false;
        }
    }
    return NextKey(r);
}

static bool ReadGoalKeys(TextReader *r, GoalRecord *g)
{
    struct FlagKey {
        const char *key;
        bool *flag;
    };
    const FlagKey flags[] = {
        {"Shared:", &g->shared},         {"UseAssignedComputers:", &g->useAssigned},
        {"PromiscDocs:", &g->promisc},   {"Visitor:", &g->visitor},
        {"ActivityLog:", &g->activityLog},
    };
    struct TextKey {
        const char *key;
        char *out;
    };
    const TextKey texts[] = {
        {"Description:", g->description},      {"EmailUser:", g->emailUser},
        {"EmailWorkstation:", g->emailWorkstation}, {"EmailEncryptCA:", g->encryptCA},
        {"EmailSignCA:", g->signCA},
    };
    if (!NextKey(r))
        return false;
    while (!TokenIsEnd(sdfToken)) {
        bool done = false;
        for (const FlagKey &k : flags) {
            if (!TextEqualsNoCase(sdfToken, k.key))
                continue;
            if (!ReadFlag(r, k.flag))
                return false;
            done = true;
            break;
        }
        for (const TextKey &k : texts) {
            if (done || !TextEqualsNoCase(sdfToken, k.key))
                continue;
            if (!ReadTextValue(k.out, r, sdfToken, 1))
                return false;
            done = true;
        }
        if (done)
            continue;
        char text[VALUE_TEXT_SIZE];
        if (TextEqualsNoCase(sdfToken, "Name:")) {
            if (!ReadTextValue(g->name, r, sdfToken, 1))
                return false;
            debugPrint("Reading Asset Goal: %s\n", g->name);
        } else if (TextEqualsNoCase(sdfToken, "AvailabilityCostPenalty:")) {
            if (!ReadIntValue(&g->availabilityPenalty, r, sdfToken))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "IntegrityMotive:")) {
            if (!ReadIntValue(&g->integrityMotive, r, sdfToken))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "IntegrityCost:")) {
            if (!ReadIntValue(&g->integrityCost, r, sdfToken))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "asset:")) {
            if (!ReadGoalAsset(r, g))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "Software:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            EnsureSoftwareCatalogue();
            int id = SoftwareFind(text);
            if (id == INVALID_ID) {
                ReportCounted("Asset Goal Loader: unknown software", text);
            } else {
                IDSetAdd(g->software, id);
                int type = SoftwareGetById(id)->SoftwareType;
                if (type >= 0)
                    IDSetAdd(g->types, type);
            }
        } else if (TextEqualsNoCase(sdfToken, "SoftwareType:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            int type = SoftwareTypeFind(text);
            if (type == INVALID_ID)
                ReportCounted("Asset Goal Loader: unknown software type", text);
            else
                IDSetAdd(g->types, type);
        } else if (TextEqualsNoCase(sdfToken, "FilteredSoftwareType:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            int type = SoftwareTypeFind(text);
            if (type == INVALID_ID)
                ReportCounted("Asset Goal Loader: unknown software type", text);
            else if (g->filteredAsset >= 0)
                AddEntry(g->filtered, &g->filteredCount, g->filteredAsset, type, INVALID_ID);
        } else if (TextEqualsNoCase(sdfToken, "HwBase:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            int id = HardwareFind(text);
            if (id == INVALID_ID)
                ReportCounted("Asset Goal Loader: unknown hardware", text);
            else
                IDSetAdd(g->hardware, id);
        } else if (TextEqualsNoCase(sdfToken, "PKIProtected:")) {
            bool value;
            if (!ReadFlag(r, &value))
                return false;
            if (value)
                g->pkiProtected = true;
        } else if (TextEqualsNoCase(sdfToken, "locked:")) {
            bool value;
            if (!ReadFlag(r, &value))
                return false;
            if (value)
                g->locked = true;
        } else {
            ReportCounted("Asset Goal Loader: Unmatched Token\n", sdfToken);
            if (!SkipValue(r))
                return false;
        }
    }
    return true;
}

// AssetGoalFillAssetSet: every type of the filtered list joins the goal's
// software-type set.
static void AssetGoalFillAssetSet(AssetGoal *goal)
{
    for (int i = 0; i < goal->filteredList.count; i++)
        if (goal->filteredList.items[i].type >= 0)
            IDSetAdd(goal->SoftwareType, goal->filteredList.items[i].type);
}

static void CreateGoal(GoalRecord *g)
{
    AssetGoal *goal = AssetGoalCreate();
    int id = AssetGoalGetId(goal);
    CopyText(goal->name, sizeof goal->name, g->name);
    goal->Description = textStrCopy(g->description);
    goal->Shared = g->shared;
    goal->UseAssignedComputers = g->useAssigned;
    goal->PromiscDocs = g->promisc;
    goal->Visitor = g->visitor;
    goal->ActivityLog = g->activityLog;
    goal->AvailabilityCostPenalty = g->availabilityPenalty;
    goal->IntegrityMotive = g->integrityMotive;
    goal->IntegrityCost = g->integrityCost;
    for (int i = 0; i < IDSetSize(g->assets); i++)
        AssetGoalAddAsset(goal, IDSetGet(g->assets, i));
    for (int i = 0; i < g->accessCount; i++)
        AssetGoalSetAccessMode(goal, g->access[i].assetId, g->access[i].AccessMode, g->access[i].shared != 0);
    // The goal check needs the access mode of every asset of the goal.
    int modeless = AssetGoalMissingAccessMode(goal);
    if (modeless != INVALID_ID && !g->modeReported)
        ReportCounted("Asset Goal Loader: no AccessMode for asset", AssetGetById(modeless)->name);
    for (int i = 0; i < g->filteredCount; i++)
        AssetGoalAddFiltered(goal, g->filtered[i].assetId, g->filtered[i].type);
    for (int i = 0; i < g->backEndCount; i++)
        AssetGoalAddBackEnd(goal, g->backEnd[i].assetId, g->backEnd[i].type, g->backEnd[i].filteredAssetId);
    goal->EmailEncryptCA = INVALID_ID;
    goal->EmailSignCA = INVALID_ID;
    goal->EmailWorkstation = INVALID_ID;
    goal->locked = 0;
    if (goal->emailComponents)
        IDSetClear(goal->emailComponents);
    if (g->pkiProtected) {
        goal->PKIProtected = 1;
        // A locked goal keeps its lock also without a user.
        if ((g->emailUser[0] || g->locked) && g->emailWorkstation[0]) {
            EmailGoalWish *w = Wishes.emailGoals.Add();
            w->goalId = id;
            CopyText(w->user, sizeof w->user, g->emailUser);
            CopyText(w->workstation, sizeof w->workstation, g->emailWorkstation);
            CopyText(w->encryptCA, sizeof w->encryptCA, g->encryptCA);
            CopyText(w->signCA, sizeof w->signCA, g->signCA);
            w->locked = g->locked ? 1 : 0;
        }
    }
    IDSetUnion(g->software, nullptr, goal->Software);
    IDSetUnion(g->types, nullptr, goal->SoftwareType);
    IDSetUnion(g->hardware, nullptr, goal->HwBase);
    AssetGoalFillAssetSet(goal);
    debugPrint("done reading asset goal\n");
}

int ReadAssetGoal(TextReader *r)
{
    static GoalRecord g;
    memset(&g, 0, sizeof g);
    g.assets = IDSetCreate(1);
    g.software = IDSetCreate(1);
    g.types = IDSetCreate(1);
    g.hardware = IDSetCreate(1);
    g.currentAsset = -1;
    g.filteredAsset = -1;
    bool ok = ReadGoalKeys(r, &g);
    if (ok && g.dropKey[0]) {
        char message[VALUE_TEXT_SIZE + 96];
        snprintf(message, sizeof message, "Asset Goal Loader: %s %s in goal %.2000s, goal dropped",
                 g.dropKey, strcmp(g.dropKey, "asset: Name:") == 0 ? "no such asset" : "no such software type",
                 g.name);
        ReportCounted(message, g.dropValue);
    } else if (ok) {
        CreateGoal(&g);
    }
    IDSetDestroy(g.assets);
    IDSetDestroy(g.software);
    IDSetDestroy(g.types);
    IDSetDestroy(g.hardware);
    return ok ? 0 : -1;
}
