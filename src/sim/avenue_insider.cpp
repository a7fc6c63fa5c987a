// The attacks that need no avenue search of their own: the bribed insider
// (kind 16) and the bogus smart card made from a compromised identity
// store (kind 1).
#include <cstdio>
#include <cstring>
#include <string>

#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/enterprise.h"
#include "model/physical_access.h"
#include "model/user.h"
#include "model/zones.h"
#include "sim/attack.h"
#include "sim/attack_engine.h"
#include "sim/attack_routes.h"
#include "sim/later_avenues.h"

namespace {

enum { SMART_CARD_MINTER_TYPE = 30 };
const uint64_t IDENTITY_STORE_BIT = 0x1000ull << 32;

// The goal of the user that holds the asset and lets the pass use it.
bool QualifiesForPass(User *user, int assetId, int mode)
{
    for (int i = 0; user->assetGoals && i < IDSetSize(user->assetGoals); i++) {
        int goalId = IDSetGet(user->assetGoals, i);
        AssetGoal *goal = AssetGoalGetById(goalId);
        if (!goal || !goal->exists || !IDSetIsMember(goal->assetSet, assetId))
            continue;
        int access = AssetGoalGetAccessMode(goal, assetId);
        if (mode == ATTACK_MODE_READ && (access & 2))
            return true;
        bool failed = user->failedGoals && IDSetIsMember(user->failedGoals, goalId);
        if (!failed && (access & mode))
            return true;
    }
    return false;
}

bool InsiderPass(Asset *asset, int mode, bool record)
{
    int assetId = AssetGetId(asset);
    int attacker = UserFind("Attacker");
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        int userId = IDSetGet(Enterprise.userIds, i);
        User *user = UserGetById(userId);
        if (!user || !user->exists || userId == attacker || !UserIsWorker(user))
            continue;
        if (!QualifiesForPass(user, assetId, mode))
            continue;
        int cost = 0;
        int motive = attacker >= 0 ? AssetGetMotive(asset, attacker, mode, nullptr, nullptr, &cost) : 0;
        if (motive == 0 || motive <= user->effectiveTrust)
            continue;
        snprintf(attackReasonText, sizeof attackReasonText, "Asset %s compromised by a Corrupted Insider with access",
                 asset->name);
        char reason[ATTACK_REASON_SIZE];
        snprintf(reason, sizeof reason,
                 mode == ATTACK_MODE_READ ? "was bribed to copy and disclose %s." : "was bribed to modify %s.",
                 asset->name);
        if (record)
            AttackRecordSuccess(asset, user, mode, 0, motive, cost, reason, 16);
        return true;
    }
    return false;
}

struct Candidate {
    int asset = -2;
    int mode = 0;
    int user = INVALID_ID;
    int level = 0;
    int cost = 0;
    uint64_t reasons = 0;
    char zone[ZONE_NAME_SIZE] = "";
};

// The four dry runs of the smart-card kinds; the first success fills the
// candidate.
bool SmartCardDryRuns(Asset *asset, Candidate *found)
{
    const int kinds[4] = {17, 17, 18, 18};
    const int modes[4] = {ATTACK_MODE_READ, ATTACK_MODE_MODIFY, ATTACK_MODE_READ, ATTACK_MODE_MODIFY};
    for (int i = 0; i < 4; i++) {
        uint64_t reasons = 0;
        int level = 0, user = INVALID_ID, cost = 0;
        if (!AttackSearchUsers(asset, kinds[i], ATTACK_NO_STRENGTH, modes[i], false, &reasons, &level, &user, &cost))
            continue;
        if (found) {
            found->asset = AssetGetId(asset);
            found->mode = modes[i];
            found->user = user;
            found->level = level;
            found->cost = cost;
            found->reasons = reasons;
            snprintf(found->zone, sizeof found->zone, "%s", AttackZoneEntered());
        }
        return true;
    }
    return false;
}

}  // namespace

bool AttackInsider(Asset *asset, int, bool record)
{
    if (!asset || !asset->exists)
        return false;
    return InsiderPass(asset, ATTACK_MODE_READ, record) || InsiderPass(asset, ATTACK_MODE_MODIFY, record);
}

int IdentityStoreAssetFind()
{
    bool cardDoor = false;
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds) && !cardDoor; i++) {
        Zone *zone = ZoneGetById(IDSetGet(Enterprise.zoneIds, i));
        if (!zone || !ZoneOfficeIsActive(zone) || zone->doorGuard != INVALID_ID)
            continue;
        int kind = ZoneGetDoorIDDeviceKind(zone);
        cardDoor = kind == 6 || kind == 7 || kind == 8 || kind == 10;
    }
    if (!cardDoor)
        return -2;
    Computer *issuer = ComputerGetById(ComputerFindCardIssuer());
    if (!issuer || !issuer->exists)
        return -2;
    for (int u = 0; u < issuer->usageCount; u++) {
        AssetGoal *goal = AssetGoalGetById(issuer->usageEntries[u].goalId);
        if (!goal || !goal->exists || !goal->SoftwareType ||
            !IDSetIsMember(goal->SoftwareType, SMART_CARD_MINTER_TYPE) || IDSetIsEmpty(goal->assetSet))
            continue;
        return IDSetGet(goal->assetSet, 0);
    }
    return -2;
}

void AttackIdentityStore(int)
{
    int storeId = IdentityStoreAssetFind();
    Asset *store = storeId >= 0 ? AssetGetById(storeId) : nullptr;
    if (!store || !store->exists)
        return;
    if (AttackOrderCount() == 0)
        AttackOrderAssets();
    Candidate candidate;
    for (int i = 0; i < AttackOrderCount(); i++) {
        int id = AttackOrderGet(i);
        Asset *asset = AssetGetById(id);
        if (!asset || !asset->exists || !AssetIsPlaced(id) || AssetHasNoUtility(asset))
            continue;
        if (SmartCardDryRuns(asset, nullptr))
            continue;
        BogusSmartCardMark();
        SmartCardDryRuns(asset, &candidate);
        BogusSmartCardUnmark();
    }
    Asset *target = candidate.asset >= 0 ? AssetGetById(candidate.asset) : nullptr;
    if (!target)
        return;
    const int kinds[6] = {8, 9, 16, 17, 18, 19};
    bool broken = false;
    for (int kind : kinds) {
        uint64_t reasons = 0x1000ull << 32;
        int level = 0, user = INVALID_ID, cost = 0;
        if (AttackSearchUsers(store, kind, candidate.level, ATTACK_MODE_MODIFY, true, &reasons, &level, &user,
                              &cost)) {
            broken = true;
            break;
        }
    }
    if (!broken && !AttackInsider(store, candidate.level, true))
        return;
    char phrase[ATTACK_REASON_SIZE];
    snprintf(phrase, sizeof phrase, candidate.mode == ATTACK_MODE_MODIFY ? " maliciously modified %s. " : " read %s. ",
             target->name);
    std::string text = phrase;
    text += " A compromised identity management database led to a bogus smart card that was used to enter ";
    text += candidate.zone;
    text += ".";
    AttackRecordSuccess(target, UserGetById(candidate.user), candidate.mode, candidate.reasons | IDENTITY_STORE_BIT,
                        candidate.level, candidate.cost, text.c_str(), 1);
}
