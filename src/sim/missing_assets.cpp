// The creation of missing assets.
//
// Trial placements leave the model as it was when they do not succeed: the
// asset's access lists are restored and the change counter is not moved,
// so that an asset that cannot be created does not keep the goal check
// running on every pass.
#include "sim/missing_assets.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

#include "base/check.h"
#include "base/debug.h"
#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/clearance.h"
#include "model/computer_access.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/pki_records.h"
#include "model/recipe.h"
#include "model/rights.h"
#include "model/rights_mask.h"
#include "model/user.h"
#include "model/user_thoughts.h"
#include "model/zones.h"
#include "scenario/organization_options.h"
#include "base/screen_calls.h"
#include "shell/command_line.h"
#include "base/event_log.h"
#include "sim/email_goal_kinds.h"
#include "sim/email_goal_profiles.h"
#include "sim/email_goals.h"

namespace {

enum {
    LOG_TYPE_ASSET = 5,
    LOG_CODE_ASSET_CREATED = 12,
    LOG_TYPE_GOAL = 6,
    LOG_CODE_GOAL_FAILURE = 14,
    CREATION_THOUGHT_CATEGORY = 8,
    // InitialTraining is compared strictly with both thresholds: at 30 a user ignores recipes, at
    // 40 he heeds the recipe's access rules, and at 60 he heeds the label ranges too.
    KNOWS_RECIPES = 30,
    KNOWS_LABELS = 50,
};

const char MISSING_SOURCE[] = "game\\economy";

// One user who may create the asset, with the access modes that all of his goals in the entry ask
// for, or-ed together. A user found through several goals still has a single record.
struct Creator {
    int userId;
    int modes;
};

// A null set counts as empty, so loops over optional sets simply do not run.
int Size(IDSet *set)
{
    return set ? IDSetSize(set) : 0;
}

// Gives null for an id outside 0..totalComputers-1 and for a component that no longer exists, so
// callers need only one null test.
Computer *LiveComputer(int id)
{
    if (id < 0 || id >= Enterprise.totalComputers)
        return nullptr;
    Computer *computer = ComputerGetById(id);
    return computer && computer->exists ? computer : nullptr;
}

// The user's complaint is the third text of the event, so it must be composed before this call.
void LogGoalFailure(AssetGoal *goal, User *user)
{
    LogEvent event;
    event.type = LOG_TYPE_GOAL;
    event.code = LOG_CODE_GOAL_FAILURE;
    ClearLogEvent(&event);
    event.texts[0] = goal->name;
    event.texts[1] = user->Name;
    event.texts[2] = user->complaint;
    LogGameEvent(&event);
}

bool Labelled(const Asset *asset)
{
    return asset->rights && (asset->rights->secrecyLabel != RIGHTS_NO_LABEL ||
                             asset->rights->integrityLabel != RIGHTS_NO_LABEL);
}

const Recipe *RecipeOf(const Computer *computer)
{
    return (const Recipe *)computer->recipe;
}

// True without a recipe, or when all four label bounds are unset. One set bound is enough to make
// it false.
bool HasNoLabelRange(const Computer *computer)
{
    const Recipe *recipe = RecipeOf(computer);
    return !recipe || (recipe->minSecrecyLabel == RECIPE_NO_LABEL && recipe->maxSecrecyLabel == RECIPE_NO_LABEL &&
                       recipe->minIntegrityLabel == RECIPE_NO_LABEL && recipe->maxIntegrityLabel == RECIPE_NO_LABEL);
}

// An asset without a label fits everywhere, while a labelled one needs both bounds set. The range
// set is created for this one question and must be destroyed here.
bool LabelWithin(int label, int minId, int maxId)
{
    if (label == RIGHTS_NO_LABEL)
        return true;
    if (minId == RECIPE_NO_LABEL || maxId == RECIPE_NO_LABEL)
        return false;
    IDSet *range = ClearanceGetRangeSet(minId, maxId);
    bool inside = range && IDSetIsMember(range, label);
    if (range)
        IDSetDestroy(range);
    return inside;
}

// Reads asset->rights without a test, so ask only after Labelled has returned true. A component
// without a recipe never fits a labelled asset.
bool LabelsFit(const Computer *computer, const Asset *asset)
{
    const Recipe *recipe = RecipeOf(computer);
    if (!recipe)
        return false;
    return LabelWithin(asset->rights->secrecyLabel, recipe->minSecrecyLabel, recipe->maxSecrecyLabel) &&
           LabelWithin(asset->rights->integrityLabel, recipe->minIntegrityLabel, recipe->maxIntegrityLabel);
}

int ZoneOfPseudoUser(int userId)
{
    for (int i = 0; i < Size(Enterprise.zoneIds); i++) {
        int id = IDSetGet(Enterprise.zoneIds, i);
        Zone *zone = ZoneGetById(id);
        if (zone && zone->zoneUser == userId)
            return id;
    }
    return INVALID_ID;
}

bool ReceivesEmail(AssetGoal *goal)
{
    return AssetGoalReceivedEmail(goal) != INVALID_ID;
}

// The rights of an asset before a trial placement.
struct RightsSnapshot {
    Rights rights, wish, actual;
    // These tell which of the three lists existed. Only those copies were initialised, so only
    // those may be copied back or freed.
    bool haveRights, haveWish, haveActual;
    uint8_t hasActual;
};

void Save(const Rights *from, Rights *to, bool *have)
{
    *have = from != nullptr;
    if (from) {
        // The copy is set up with the source's owner and component before the entries are copied
        // in.
        RightsInit(to, from->ownerId, from->ownerKind, from->computerId);
        RightsCopy(to, from);
    }
}

// Writes the saved rights back and frees the copy, which is freed even when the asset no longer
// has the list. After this the snapshot must not be used again.
void Restore(Rights *into, Rights *from, bool have)
{
    if (into && have)
        RightsCopy(into, from);
    if (have)
        RightsFree(from);
}

// Each snapshot must end in exactly one Rollback or Discard, since both free the copies: Rollback
// after a failed trial, Discard after a successful one.
void Snapshot(Asset *asset, RightsSnapshot *s)
{
    Save(asset->rights, &s->rights, &s->haveRights);
    Save(asset->AccessList, &s->wish, &s->haveWish);
    Save(asset->ActualAccessList, &s->actual, &s->haveActual);
    s->hasActual = asset->hasActualAccessList;
}

void Rollback(Asset *asset, RightsSnapshot *s)
{
    Restore(asset->rights, &s->rights, s->haveRights);
    Restore(asset->AccessList, &s->wish, s->haveWish);
    Restore(asset->ActualAccessList, &s->actual, s->haveActual);
    asset->hasActualAccessList = s->hasActual;
}

void Discard(RightsSnapshot *s)
{
    if (s->haveRights)
        RightsFree(&s->rights);
    if (s->haveWish)
        RightsFree(&s->wish);
    if (s->haveActual)
        RightsFree(&s->actual);
}

bool UserHasGoal(User *user, int goalId)
{
    return user->assetGoals && IDSetIsMember(user->assetGoals, goalId);
}

// Rates one creator on one component: 0 when he cannot create the asset there, 2 on the component
// assigned to him if he may log in, 1 on others. CreateOne adds up the creators, so a component
// that suits two users and is assigned to one of them scores 2 + 1 = 3.
int ScoreFor(Computer *computer, int componentId, const Creator &creator, Asset *asset, bool recipesOnly)
{
    User *user = UserGetById(creator.userId);
    bool mayLogIn = ComputerUserMayLogIn(computer, creator.userId, ACCESS_LOCAL) ||
                    ComputerUserMayLogIn(computer, creator.userId, ACCESS_REMOTE);
    bool own = computer->assignedUser == creator.userId && mayLogIn;
    AssetCostEntry *cost = AssetFindCostEntry(asset, creator.userId, creator.modes);
    // A cost entry for this user and these modes rules him out unless its access reads "Public",
    // in upper or lower case.
    if (cost && strcasecmp(cost->Access, "Public") != 0)
        return 0;
    // E-mail kept on a server can be created without logging in to that component; everything else
    // needs a local or remote login.
    if (!AssetIsEmailOnServer(asset, componentId) && !mayLogIn)
        return 0;
    const Recipe *recipe = RecipeOf(computer);
    bool fits;
    // With recipesOnly set, only components with no recipe or an empty one count, whatever the
    // modes. Otherwise the recipe must grant the modes to the user himself or to one of his
    // groups; the masks of several groups are not added together.
    if (recipesOnly) {
        fits = !recipe || RecipeIsEmpty(recipe);
    } else {
        fits = recipe && RightsMaskSatisfies(creator.modes, RecipeGetUserMask(recipe, creator.userId));
        for (int d = 0; !fits && recipe && d < Size(user->DACGroups); d++)
            fits = RightsMaskSatisfies(creator.modes, RecipeGetGroupMask(recipe, IDSetGet(user->DACGroups, d)));
    }
    if (!fits)
        return 0;
    return own ? 2 : 1;
}

// One entry of the missing list; true when its asset was created.
bool CreateOne(const MissingAssetEntry &entry, MissingAssetList *missing)
{
    // Works in three stages: collect the components where some goal's user could place the asset,
    // score them, then place it on trial from the best score down until a goal check succeeds.
    // Success leaves the asset in place; failure restores the model and reports through the first
    // goal's first user.
    int assetId = entry.assetId;
    Asset *asset = AssetGetById(assetId);
    std::vector<Creator> creators;
    IDSet *candidates = IDSetCreate(4);
    IDSet *fallback = IDSetCreate(4);
    bool labelled = Labelled(asset);

    for (int goalId : entry.goals) {
        AssetGoal *goal = AssetGoalGetById(goalId);
        // Goals that receive e-mail are passed over, so their users never become creators here.
        if (!goal || ReceivesEmail(goal))
            continue;
        const AssetGoalAccess *access = AssetGoalFindAccess(goal, assetId);
        // Without an access entry for the asset the goal counts as asking for mode 1.
        int modes = access ? access->AccessMode : 1;
        // Remembers the size so that, after the users' loop, it shows whether this goal added a
        // candidate.
        int before = IDSetSize(candidates);
        bool several = Size(goal->assetSet) > 1;
        for (int u = 0; u < Size(goal->users); u++) {
            int userId = IDSetGet(goal->users, u);
            User *user = UserGetById(userId);
            if (!user || !user->exists)
                continue;
            // Merges the modes of a user met before: mode 1 from one goal and mode 2 from another
            // give 3, and the recipe must then satisfy both.
            auto known = std::find_if(creators.begin(), creators.end(),
                                      [&](const Creator &c) { return c.userId == userId; });
            if (known == creators.end())
                creators.push_back({userId, modes});
            else
                known->modes |= modes;
            IDSet *computers = MissingAssetComputers(goal, user, assetId);
            int zoneId = user->jobDesc == USERJOB_ZONE ? ZoneOfPseudoUser(userId) : INVALID_ID;
            for (int c = 0; c < IDSetSize(computers); c++) {
                int id = IDSetGet(computers, c);
                Computer *computer = LiveComputer(id);
                if (!computer || computer->isTemporary)
                    continue;
                // A zone's pseudo user creates assets only on components of his own zone.
                if (user->jobDesc == USERJOB_ZONE && computer->zone != zoneId)
                    continue;
                if (user->InitialTraining > KNOWS_RECIPES) {
                    const Recipe *recipe = RecipeOf(computer);
                    if (recipe && asset->AccessList && !RecipeSatisfiedBy(recipe, asset->AccessList))
                        continue;
                    // Notes components without any label range before the label test below can
                    // reject them. They serve only if a labelled asset finds no better place.
                    if (HasNoLabelRange(computer) && ComputerHasDisk(computer) &&
                        !FilterPairMissingType(goal, assetId, id) && (!several || UserCheckGoalPair(goal, id)))
                        IDSetAdd(fallback, id);
                    if (user->InitialTraining > KNOWS_LABELS && labelled && !LabelsFit(computer, asset))
                        continue;
                }
                if (!ComputerHasDisk(computer) || FilterPairMissingType(goal, assetId, id))
                    continue;
                // The complaint is only written down here; the failure report at the end passes it
                // on if no component works out.
                if (EmailRecipientAccountMissing(goal, id)) {
                    snprintf(user->complaint, sizeof user->complaint, "%s",
                             "An email server says the recipient has no email account.");
                    continue;
                }
                // A goal with several assets also needs the holders of its other placed assets to
                // reach this component.
                if (!several || UserCheckGoalPair(goal, id))
                    IDSetAdd(candidates, id);
            }
            IDSetDestroy(computers);
        }
        // A labelled asset for which this goal added no component may go to one without label
        // ranges. The test compares sizes, so a goal that finds only components already listed
        // also brings in the fallback set.
        if (labelled && IDSetSize(candidates) == before)
            IDSetUnion(candidates, fallback, candidates);
        // The asset is the mail this goal sends and nothing can hold it yet. A complaint the user
        // already has is kept.
        if (IDSetIsEmpty(candidates) && AssetGoalSentEmail(goal) == assetId && Size(goal->users) > 0) {
            User *first = UserGetById(IDSetGet(goal->users, 0));
            if (first && !first->complaint[0]) {
                snprintf(first->complaint, sizeof first->complaint, "%s failed because %s lacks an email server.",
                         goal->name, first->Name);
                UserComplain(first, 97);
            }
        }
    }

    // Scores: the rights the recipes give, else the components without a
    // recipe.
    int count = IDSetSize(candidates);
    std::vector<int> scores(count, 0);
    bool anyScore = false;
    // The second pass, over components without a recipe, runs only when the first gave every
    // candidate 0. Each pass finishes all candidates, so the scores stay comparable.
    for (int pass = 0; pass < 2 && !anyScore; pass++)
        for (int c = 0; c < count; c++) {
            int id = IDSetGet(candidates, c);
            Computer *computer = LiveComputer(id);
            for (const Creator &creator : creators)
                scores[c] += ScoreFor(computer, id, creator, asset, pass == 1);
            anyScore = anyScore || scores[c] > 0;
        }

    bool created = false;
    int creatorId = INVALID_ID;
    int placedOn = INVALID_ID;
    std::vector<bool> tried(count, false);
    while (!created) {
        // Picks the untried component with the highest score; a tie goes to the earlier one.
        // Scores 1, 3, 3 are tried in the order second, third, first, and a score of 0 is never
        // tried.
        int best = -1;
        for (int c = 0; c < count; c++)
            if (!tried[c] && scores[c] > 0 && (best < 0 || scores[c] > scores[best]))
                best = c;
        if (best < 0)
            break;
        tried[best] = true;
        int id = IDSetGet(candidates, best);
        for (const Creator &creator : creators) {
            if (created)
                break;
            User *user = UserGetById(creator.userId);
            Computer *computer = LiveComputer(id);
            // Taken before the placement, so that a failed trial can put the counter back to its
            // old value.
            uint64_t counter = Enterprise.changeCounter;
            RightsSnapshot snapshot;
            // Must come before ComputerPutAsset, or the rollback would restore lists the placement
            // has already touched.
            Snapshot(asset, &snapshot);
            ComputerPutAsset(computer, assetId, user->Name);
            asset = AssetGetById(assetId);
            for (int goalId : entry.goals) {
                if (!UserHasGoal(user, goalId))
                    continue;
                AssetGoal *goal = AssetGoalGetById(goalId);
                // Noted before the check: a user who had no complaint gets the text below if the
                // goal fails, while an older complaint stays. With several goals the first text
                // therefore survives.
                bool hadComplaint = user->complaint[0] != '\0';
                int reached = 0, level = 0, availability = 100, workstation = INVALID_ID, tlsCode = 0;
                bool ok = GoalCheck(&reached, user, goal, &level, &availability, missing, &workstation, false,
                                    &tlsCode);
                // Meeting the goal is not enough for e-mail: a result of 2 means that the server's
                // proxy was not reached, and the trial counts as failed.
                if (ok && EmailProxyMove(id, goal, assetId) != 2) {
                    created = true;
                    creatorId = creator.userId;
                    // Read back from the asset, because EmailProxyMove may just have moved it from
                    // the trial component to the proxy's target.
                    placedOn = AssetGetById(assetId)->computerId;
                    break;
                }
                if (!hadComplaint && !AssetGoalIsEmailGoal(goal))
                    snprintf(user->complaint, sizeof user->complaint, "%s does not exist & I can't create it.",
                             asset->name);
            }
            if (created) {
                Discard(&snapshot);
                continue;
            }
            // Take the asset off the component first and restore its rights and the change counter
            // afterwards, so that nothing the removal changes in them outlasts the trial.
            ComputerRemoveAsset(ComputerGetById(id), assetId, "tryMissing");
            Rollback(asset, &snapshot);
            Enterprise.changeCounter = counter;
        }
    }

    if (created) {
        User *user = UserGetById(creatorId);
        Computer *computer = ComputerGetById(placedOn);
        if (user->jobDesc != USERJOB_ZONE)
            UserThinkCategory(user, CREATION_THOUGHT_CATEGORY);
        if (AssetTickers) {
            char line[512];
            snprintf(line, sizeof line, "user: %s creating asset %s on computer %s\n", user->Name, asset->name,
                     computer->name);
            debugPrint("%s", line);
            TickerPostText(line);
        }
        LogEvent event;
        event.type = LOG_TYPE_ASSET;
        event.code = LOG_CODE_ASSET_CREATED;
        ClearLogEvent(&event);
        event.texts[0] = asset->name;
        event.texts[1] = computer->name;
        event.texts[2] = user->Name;
        LogGameEvent(&event);
    } else if (!entry.goals.empty()) {
        AssetGoal *goal = AssetGoalGetById(entry.goals[0]);
        User *user = Size(goal->users) > 0 ? UserGetById(IDSetGet(goal->users, 0)) : nullptr;
        // Asks whether a report is due before anything is said, and speaks for the entry's first
        // goal and that goal's first user only. A complaint left by the trials is more precise and
        // is used as it stands.
        if (user && GoalReportDue(entry.goals[0], user, true)) {
            if (user->complaint[0]) {
                UserComplain(user, 97);
            } else if (count == 0 || AssetGoalSentEmail(goal) == INVALID_ID) {
                snprintf(user->complaint, sizeof user->complaint,
                         "Asset Goal %s failed for %s because asset %s doesn't exist", goal->name, user->Name,
                         asset->name);
            } else {
                snprintf(user->complaint, sizeof user->complaint,
                         "%s failed for %s because recipient's email server could not be reached.", goal->name,
                         user->Name);
                UserComplain(user, 97);
            }
            if (goalCheckVerbose)
                debugPrint("Asset Goal %s failed for %s because asset %s doesn't exist\n", goal->name, user->Name,
                           asset->name);
            LogGoalFailure(goal, user);
        }
    }
    IDSetDestroy(candidates);
    IDSetDestroy(fallback);
    return created;
}

} // namespace

bool CreateMissingAssets(MissingAssetList *missing, float hours)
{
    // The trial checks may add to the list: walk a copy of it.
    MissingAssetList entries = *missing;
    bool any = false;
    for (const MissingAssetEntry &entry : entries) {
        Asset *asset = AssetGetById(entry.assetId);
        // Tested for every entry, since an earlier entry may have placed the asset by now.
        if (!asset || AssetIsPlaced(entry.assetId))
            continue;
        // With no game time passing, only assets marked CreateWhilePaused are created.
        if (hours == 0 && !asset->CreateWhilePaused)
            continue;
        if (CreateOne(entry, missing))
            any = true;
    }
    return any;
}

// Returns a set that the caller must destroy. A goal that sends no e-mail may use every live
// component; one that does may use only the mail servers of its receiver.
IDSet *MissingAssetComputers(AssetGoal *goal, User *user, int assetId)
{
    if (AssetGoalSentEmail(goal) == INVALID_ID) {
        IDSet *all = IDSetCreate(8);
        for (int i = 0; i < Size(Enterprise.computerIds); i++) {
            int id = IDSetGet(Enterprise.computerIds, i);
            if (LiveComputer(id))
                IDSetAdd(all, id);
        }
        return all;
    }
    AssetGoal *receiving = AssetGoalFindReceiver(goal);
    // Without a receiving goal an empty set stands in, so both failures reach the same report
    // below and the caller always gets a set.
    IDSet *servers = receiving ? ReceiverMailServers(receiving) : IDSetCreate(1);
    if (IDSetIsEmpty(servers) && GoalReportDue(AssetGoalGetId(goal), user, false)) {
        Asset *asset = AssetGetById(assetId);
        snprintf(user->complaint, sizeof user->complaint,
                 "Asset Goal %s failed because recepient lacks an email server.", goal->name);
        UserComplain(user, 97);
        if (goalCheckVerbose)
            debugPrint("Asset Goal %s failed for %s because asset %s doesn't exist\n", goal->name, user->Name,
                       asset ? asset->name : "");
        LogGoalFailure(goal, user);
    }
    return servers;
}

// Calls for a goal with more than one asset; callers test that first. True when the holder of
// every other placed asset, revocation lists aside, can reach the component. An asset already on
// the component needs no connection, and a holder that is gone fails the check.
bool UserCheckGoalPair(AssetGoal *goal, int componentId)
{
    OV_CHECK(Size(goal->assetSet) > 1, "IDSetSize(assetGoal->assetSet) > 1", MISSING_SOURCE, __LINE__);
    Computer *target = LiveComputer(componentId);
    for (int i = 0; i < Size(goal->assetSet); i++) {
        Asset *asset = AssetGetById(IDSetGet(goal->assetSet, i));
        if (!asset || asset->CRL || !AssetIsPlaced(AssetGetId(asset)))
            continue;
        if (asset->computerId == componentId)
            continue;
        Computer *holder = LiveComputer(asset->computerId);
        if (!holder || !target || !ComputerCanReach(holder, target))
            return false;
    }
    return true;
}

// True when the goal's filter list names a software type for this asset that the component lacks.
// Negative types ask for nothing, and a component that is gone lacks every type.
bool FilterPairMissingType(AssetGoal *goal, int assetId, int componentId)
{
    Computer *computer = LiveComputer(componentId);
    for (int i = 0; i < goal->filteredList.count; i++) {
        const AssetGoalEntry &entry = goal->filteredList.items[i];
        if (entry.assetId == assetId && entry.type >= 0 && (!computer || !ComputerHasSoftwareType(computer, entry.type)))
            return true;
    }
    return false;
}

// Returns 0 when nothing is to be moved, 1 when the asset went on to the component the proxy
// serves, and 2 when the proxy was not reached. The first e-mail server found decides; later ones
// are not looked at.
int EmailProxyMove(int componentId, AssetGoal *goal, int assetId)
{
    if (!AssetGoalIsEmailGoal(goal))
        return 0;
    PKIApp *apps[16];
    int count = ComputerPKIApps(componentId, apps, 16);
    for (int i = 0; i < count; i++) {
        PKIApp *app = apps[i];
        if (app->kind != PKI_APP_SERVER || app->softwareType != EMAIL_SERVER_TYPE)
            continue;
        if (app->proxyFor == INVALID_ID)
            return 0;
        if (!app->proxyReached)
            return 2;
        Computer *from = LiveComputer(componentId);
        Computer *to = LiveComputer(app->proxyFor);
        if (!from || !to)
            return 0;
        ComputerMoveAsset(from, assetId, to, "Email Proxy");
        return 1;
    }
    return 0;
}
