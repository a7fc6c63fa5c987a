// The attack dispatcher: every story attack enters through RunAttack, which
// hands the kind to an incident or walks the assets from the most to the
// least wanted and asks, user by user, whether one of the avenues reaches
// the asset.
#include "sim/attack.h"
#include "sim/sim_pass.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/call_record.h"
#include "base/idset.h"
#include "model/asset.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/network.h"
#include "model/user.h"
#include "base/game_flags.h"
#include "sim/attack_engine.h"
#include "sim/attack_routes.h"
#include "sim/attack_state.h"
#include "sim/email_goals.h"
#include "sim/later_avenues.h"

// Turns an attack kind into incident calls or a search over the assets. RunAttack wraps one pass,
// RunAttackPass branches on the kind, AttackAssets walks the assets, AttackTryAsset picks the
// access modes and AttackSearchUsers picks the user and level before calling the avenues. Those
// report through a reasons bit set and optional out-parameters, while the result of a run is how
// far AttackCount moved. The asset order is cached in motiveOrder and rebuilt when the live ids
// differ from builtFrom; attackReasonText starts each asset walk as "NONE".
char attackReasonText[ATTACK_REASON_SIZE] = "NONE";

namespace {


// The motive order and the live ids it was built from.
std::vector<int> motiveOrder;
std::vector<int> builtFrom;

char attackLogText[ATTACK_LOG_TEXT_SIZE];

int AttackerId() { return RouteAttackerId(); }

// Takes the larger of the read and modify motives, so read 30 and modify 70 give 70. A missing or
// removed asset, or a negative attacker id, gives 0 and sorts behind assets with a positive value.
int AttackerValue(int assetId)
{
    Asset *asset = AssetGetById(assetId);
    int attacker = AttackerId();
    if (!asset || !asset->exists || attacker < 0)
        return 0;
    int read = AssetGetMotiveValue(asset, attacker, ATTACK_MODE_READ);
    int modify = AssetGetMotiveValue(asset, attacker, ATTACK_MODE_MODIFY);
    return read > modify ? read : modify;
}

std::vector<int> LiveAssetIds()
{
    std::vector<int> ids;
    if (!Enterprise.assetIds)
        return ids;
    for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++)
        ids.push_back(IDSetGet(Enterprise.assetIds, i));
    return ids;
}

// The order is stale once an asset was removed or created since it was
// built.
void RefreshOrderIfStale()
{
    // Compares ids and their order by value, so one removal plus one creation is noticed although
    // the count is unchanged. Motive values are not compared: a changed motive needs an explicit
    // AttackOrderAssets.
    if (LiveAssetIds() != builtFrom)
        AttackOrderAssets();
}

bool LiveAsset(int id)
{
    // The range is tested before the look-up because the ids come from a copied order and may have
    // been removed since.
    if (id < 0 || id >= Enterprise.totalAssets)
        return false;
    Asset *asset = AssetGetById(id);
    return asset && asset->exists;
}

}  // namespace


// Emptying builtFrom makes the next AttackAssets rebuild the order as soon as there is a live
// asset id.
void AttackEngineReset()
{
    RecordCall("AttackEngineReset");
    ExposureCacheForget();
    attackLogText[0] = '\0';
    snprintf(attackReasonText, sizeof attackReasonText, "NONE");
    motiveOrder.clear();
    builtFrom.clear();
}

const char *AttackLogText() { return attackLogText; }

// Written by the booking of a success.
void AttackLogTextSet(const char *text) { snprintf(attackLogText, sizeof attackLogText, "%s", text); }

// Returns -1 for the greater value, which gives a descending order when used as a comparator: 70
// against 30 yields -1, equal values yield 0.
int AssetCompareMotive(int a, int b)
{
    int va = AttackerValue(a), vb = AttackerValue(b);
    return va > vb ? -1 : va < vb ? 1 : 0;
}

void AttackOrderAssets()
{
    RecordCall("AttackOrderAssets");
    // Stored before the early return, so an empty asset list also counts as up to date.
    builtFrom = LiveAssetIds();
    motiveOrder = builtFrom;
    if (motiveOrder.empty())
        return;
    // Each value once; ties keep the order of the live ids.
    std::vector<std::pair<int, int>> keyed;
    for (int id : motiveOrder)
        keyed.push_back({AttackerValue(id), id});
    // With ids 4, 7, 9 valued 20, 50, 20 the result is 7, 4, 9: the stable sort leaves 4 before 9.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const std::pair<int, int> &x, const std::pair<int, int> &y) { return x.first > y.first; });
    for (size_t i = 0; i < keyed.size(); i++)
        motiveOrder[i] = keyed[i].second;
}

int AttackOrderCount() { return (int)motiveOrder.size(); }
int AttackOrderGet(int index) { return index >= 0 && index < (int)motiveOrder.size() ? motiveOrder[index] : -1; }

void AttackRoutesReset()
{
    RecordCall("AttackRoutesReset");
    AttackRoutesDrop();
}

// Kind 8 is decided for the attacker alone; other kinds walk the users in set order and end at the
// first success. The level, user and cost outputs are written on success only, and each may be
// null.
bool AttackSearchUsers(Asset *asset, int kind, int strength, int mode, bool record, uint64_t *reasons,
                       int *levelOut, int *userOut, int *costOut)
{
    uint64_t scratch = 0;
    if (!reasons)
        reasons = &scratch;
    if (kind == 8) {
        int attacker = AttackerId();
        User *a = attacker >= 0 ? UserGetById(attacker) : nullptr;
        if (!a)
            return false;
        int cost = 0;
        int motive = AssetGetMotive(asset, attacker, mode, nullptr, nullptr, &cost);
        // EmailProtectionTest takes the 64 reason bits as two 32-bit words, low word first:
        // 0x2000000000 becomes 0 and 0x20. They are joined again only when the test says
        // protected; otherwise its changes are dropped.
        uint32_t words[2] = {(uint32_t)*reasons, (uint32_t)(*reasons >> 32)};
        bool ok;
        if (EmailProtectionTest(asset, mode, strength >= 0 ? strength : motive, false, attacker, words)) {
            *reasons = words[0] | ((uint64_t)words[1] << 32);
            ok = AttackKeys(asset, mode, motive, a, record, reasons);
        } else {
            ok = AttackTrojans(asset, mode, motive, record, reasons, strength);
        }
        if (ok) {
            // The level handed back is the motive even when a strength was given: strength 60 and
            // motive 40 report 40.
            if (levelOut)
                *levelOut = motive;
            if (userOut)
                *userOut = attacker;
            if (costOut)
                *costOut = cost;
        }
        return ok;
    }
    // Kept so that bits left by one user's failed avenues are not attributed to the next user.
    const uint64_t incoming = *reasons;
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        int userId = IDSetGet(Enterprise.userIds, i);
        User *user = UserGetById(userId);
        if (!user || !user->exists)
            continue;
        bool isAttacker = user->jobDesc == USERJOB_ATTACKER;
        // Kinds 9 and 10 admit the attacker and workers, kind 17 workers only, and kinds 2, 18 and
        // 19 the attacker only.
        bool takesPart = isAttacker ? (kind == 2 || kind == 9 || kind == 10 || kind == 18 || kind == 19)
                                    : (UserIsWorker(user) && (kind == 9 || kind == 10 || kind == 17));
        if (!takesPart)
            continue;
        int cost = 0;
        int level = AssetGetMotive(asset, userId, mode, nullptr, nullptr, &cost);
        // A strength replaces the motive only above the user's trust: strength 50 against trust 40
        // gives level 50, against trust 60 the motive stays.
        if (strength >= 0 && strength > user->effectiveTrust)
            level = strength;
        bool spoofWithoutStrength = strength < 0 && mode == ATTACK_MODE_SPOOF;
        if (spoofWithoutStrength) {
            level = -1;
        } else {
            if (level <= 0 && mode != ATTACK_MODE_SPOOF)
                continue;
            // The outcome of AttackViaCA is not looked at: the ordinary avenues still run for this
            // user, starting again from the incoming reasons.
            if (level >= 41 && strcmp(asset->name, "internal key asset") != 0) {
                *reasons = incoming;
                AttackViaCA(asset, mode, level, user, record, reasons);
            }
        }
        *reasons = incoming;
        // Written as a string by every avenue: only the first byte is set
        // (clearing the whole buffer per user was most of this loop's cost).
        char text[ATTACK_REASON_SIZE];
        text[0] = '\0';
        bool ok = false;
        // Separate from level because AttackSpoofedView receives its address, and that of cost, to
        // supply the values to book.
        int bookedLevel = level;
        if (kind == 10) {
            ok = AttackEmailSpoof(asset, mode, level, user, reasons, text, sizeof text);
            // AttackEmailSpoof takes no record flag, so the success is booked here.
            // AttackUserAvenues does take it and books its own; booking its result here as well
            // would count it twice.
            if (ok && record)
                AttackRecordSuccess(asset, user, mode, *reasons, level, cost, text, 10);
        } else {
            uint32_t words[2] = {(uint32_t)*reasons, (uint32_t)(*reasons >> 32)};
            bool isProtected = EmailProtectionTest(asset, mode, level, false, userId, words);
            if (isProtected) {
                *reasons = words[0] | ((uint64_t)words[1] << 32);
                ok = AttackUserAvenues(asset, mode, level, user, cost, kind, true, record, reasons, text,
                                       sizeof text);
                if (!ok)
                    ok = AttackKeys(asset, mode, level, user, record, reasons, kind);
            } else {
                ok = AttackUserAvenues(asset, mode, level, user, cost, kind, false, record, reasons, text,
                                       sizeof text);
                // For kind 2 AttackUserAvenues resets the marks and returns false, so the spoofed
                // view decides the outcome.
                if (!ok && kind == 2) {
                    ok = AttackSpoofedView(asset, mode, level, user, reasons, &bookedLevel, &cost, text, sizeof text);
                    if (ok && record)
                        AttackRecordSuccess(asset, user, mode, *reasons, bookedLevel, cost, text, 2);
                }
            }
        }
        if (ok) {
            if (levelOut)
                *levelOut = bookedLevel;
            if (userOut)
                *userOut = userId;
            if (costOut)
                *costOut = cost;
            return true;
        }
    }
    return false;
}

// A positive mode is tried alone. Otherwise read comes before modify, with spoof added for kinds 2
// and 9, and the first mode that succeeds ends the search.
bool AttackTryAsset(Asset *asset, int kind, int strength, int mode, bool record, uint64_t *reasons, int *levelOut,
                    int *modeOut, int *userOut, int *costOut)
{
    if (!asset)
        return false;
    if (mode > 0) {
        bool ok = AttackSearchUsers(asset, kind, strength, mode, record, reasons, levelOut, userOut, costOut);
        if (ok && modeOut)
            *modeOut = mode;
        return ok;
    }
    const int modes[3] = {ATTACK_MODE_READ, ATTACK_MODE_MODIFY, ATTACK_MODE_SPOOF};
    int tries = (kind == 2 || kind == 9) ? 3 : 2;
    for (int i = 0; i < tries; i++) {
        if (AttackSearchUsers(asset, kind, strength, modes[i], record, reasons, levelOut, userOut, costOut)) {
            if (modeOut)
                *modeOut = modes[i];
            return true;
        }
    }
    return false;
}

void AttackAssets(int strength, int kind)
{
    snprintf(attackReasonText, sizeof attackReasonText, "NONE");
    bool stopAfterFirst = false;
    // ATTACK_FIRST_SUCCESS is a request, not a strength, so it is swapped for ATTACK_NO_STRENGTH
    // before the avenues see it.
    if (strength == ATTACK_FIRST_SUCCESS) {
        strength = ATTACK_NO_STRENGTH;
        stopAfterFirst = true;
    }
    // Paired with SmartcardNetworksRemove at the end; the loop leaves by break, not return, so
    // that the removal is reached.
    SmartcardNetworksCreate();
    if (kind == 1) {
        AttackIdentityStore(strength);
    } else {
        RefreshOrderIfStale();
        // A copy, so the walk stays valid if motiveOrder is rebuilt while an attack runs.
        std::vector<int> order = motiveOrder;
        bool previous = false;
        for (int id : order) {
            if (gameOver)
                break;
            if (stopAfterFirst && previous)
                break;
            if (!LiveAsset(id))
                continue;
            Asset *asset = AssetGetById(id);
            if (AssetHasNoUtility(asset) || !AssetIsPlaced(id))
                continue;
            uint64_t reasons = 0;
            bool ok;
            if (kind == 16) {
                ok = AttackInsider(asset, strength, true);
            } else if (kind == 15) {
                ok = AttackDoS(asset, strength, true);
            } else if (kind == 21) {
                ok = AttackDoSFlood(asset, true);
                if (ok)
                    EnterpriseUpdate(1, 0, 1, 0, 1);
            } else {
                int level = 0, mode = 0, user = 0, cost = 0;
                ok = AttackTryAsset(asset, kind, strength, 0, true, &reasons, &level, &mode, &user, &cost);
            }
            previous = ok;
        }
    }
    SmartcardNetworksRemove();
}

static int RunAttackPass(int kind, float strength)
{
    RecordCall("RunAttack");
    int before = AttackCount;
    attackInProgress = true;
    AttackExposureRefresh();
    // Truncates, so 62.9 becomes 62; kinds 11 and 12 receive the unrounded float instead.
    int s = (int)strength;
    switch (kind) {
    case 1:
    case 2:
    case 8:
    case 9:
    case 10:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 21:
        AttackAssets(s, kind);
        break;
    case 7:
        BadPoliciesAttack(true, s);
        break;
    case 11:
        TargetedTheft(strength);
        break;
    case 12:
        InsiderTheft(strength, 2);
        break;
    case 13:
        MediaTheft(false);
        break;
    case 14:
        ComponentFailure();
        break;
    case 20:
        VirusSpread(s);
        break;
    default:
        break;
    }
    attackInProgress = false;
    return AttackCount - before;
}

// One attack is one pass of the simulation (sim_pass.h).
int RunAttack(int kind, float strength)
{
    // Begin and end must enclose the whole attack: data cached under the pass stamp, such as the
    // zones' networks, is reused between them.
    SimPassBegin();
    int successes = RunAttackPass(kind, strength);
    SimPassEnd();
    return successes;
}
