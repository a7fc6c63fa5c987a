// Attacks through certificate authorities: the asset is put on each CA in
// turn to see whether the attacker could make that CA issue bogus
// certificates; a CA that falls keeps the reason words under which it was
// reached.
#include "base/idset.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/software.h"
#include "model/user.h"
#include "sim/attack_engine.h"
#include "sim/attack_route_between.h"
#include "sim/attack_routes.h"
#include "sim/later_avenues.h"

#include <vector>

namespace {

enum { CERTIFICATION_AUTHORITY_TYPE = 29 };

bool RunsCA(Computer *c)
{
    for (int i = 0; i < IDSetSize(c->software); i++) {
        SoftwareRow *row = SoftwareGetById(IDSetGet(c->software, i));
        if (row && row->SoftwareType == CERTIFICATION_AUTHORITY_TYPE)
            return true;
    }
    return false;
}

bool ReachCA(Computer *ca, Asset *asset, int mode, int level, User *user, uint64_t *reasons)
{
    int caId = ComputerGetId(ca);
    int assetId = AssetGetId(asset);
    int userId = UserGetId(user);
    char text[ATTACK_REASON_SIZE] = "";
    for (int i = 0; user->assetGoals && i < IDSetSize(user->assetGoals); i++) {
        int target = UserGetGoalComputer(user, IDSetGet(user->assetGoals, i));
        if (target == INVALID_ID || !ComputerGetById(target))
            continue;
        uint64_t r = *reasons;
        if (AttackRouteBetween(mode, caId, target, level, assetId, userId, text, &r)) {
            *reasons = r;
            return true;
        }
    }
    int stone = INVALID_ID, victim = INVALID_ID;
    uint64_t r = *reasons;
    if (AttackIslandHop(ca, user, level, asset, mode, false, &stone, &victim, &r, text, sizeof text) ||
        AttackLocalAccess(ca, level, assetId, mode, user, &r, text, sizeof text) ||
        AttackInternetZombie(ca, user, level, asset, mode, &r, text, sizeof text)) {
        *reasons = r;
        return true;
    }
    return false;
}

// A visit of the asset that the avenue undoes before it returns: no change
// of the model, so the change counter stays as it was.
void TrialMove(Computer *from, int assetId, Computer *to, const char *actor)
{
    const uint64_t counter = Enterprise.changeCounter;
    ComputerMoveAsset(from, assetId, to, actor);
    Enterprise.changeCounter = counter;
}

}  // namespace

bool AttackViaCA(Asset *asset, int mode, int level, User *user, bool, uint64_t *reasons)
{
    if (!asset || !user || asset->computerId == INVALID_ID)
        return false;
    Computer *home = ComputerGetById(asset->computerId);
    if (!home || !home->exists)
        return false;
    int assetId = AssetGetId(asset);
    const uint8_t moving = asset->moveInProgress;
    asset->moveInProgress = 1;
    uint64_t scratch = 0;
    if (!reasons)
        reasons = &scratch;
    const uint64_t incoming = *reasons;
    bool any = false;
    std::vector<int> cas;
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        Computer *c = ComputerGetById(IDSetGet(Enterprise.computerIds, i));
        if (c && c->exists && RunsCA(c))
            cas.push_back(IDSetGet(Enterprise.computerIds, i));
    }
    for (int id : cas) {
        Computer *ca = ComputerGetById(id);
        ca->caCompromise = 0;
        bool moved = ca != home;
        if (moved)
            TrialMove(home, assetId, ca, "CA attack");
        uint64_t r = incoming;
        if (ReachCA(ca, asset, mode, level, user, &r)) {
            // A CA reached under no particular reason still counts as fallen.
            ca->caCompromise = r ? r : 1;
            any = true;
        }
        if (moved)
            TrialMove(ca, assetId, home, "CA restore");
    }
    asset->moveInProgress = moving;
    AttackMarksReset(asset);
    *reasons = incoming;
    return any;
}
