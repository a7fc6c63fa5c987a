// Denial of service: the attack from the Internet (kind 15), the flood
// along the routes of the asset's goals (kind 21), and the recovery pass of
// every re-evaluation that lets a component go once the attacker no longer
// reaches it.
#include <cstdio>
#include <string>
#include <vector>

#include "base/call_record.h"
#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/software.h"
#include "model/ssl_service_types.h"
#include "model/user.h"
#include "model/problem_marks.h"
#include "scenario/organization_options.h"
#include "base/screen_calls.h"
#include "base/event_log.h"
#include "base/java_bridge.h"
#include "shell/shell_utils_text.h"
#include "sim/attack_engine.h"
#include "sim/attack_routes.h"
#include "sim/dos_recovery.h"
#include "sim/later_avenues.h"

namespace {

// Lowers the availability of the computer that holds an asset when an attack from the Internet
// network gets through, and restores it once the attack no longer does. Both attacks share the
// same refusals, search for a route, and then put the computer into the asset's dosComponents set
// with one problem bit per attack. The recovery pass reads that set and those bits, runs the
// matching route search again and undoes the hold. A set that is not empty also keeps either
// attack from being applied to the asset again.
enum : uint64_t {
    // The shift needs a 64-bit operand: 0x40000 is bit 18, so this lands on bit 50, and the
    // flood's 0x200000 (bit 21) lands on bit 53. Two distinct bits let the recovery pass test each
    // attack separately.
    DOS_BIT = 0x40000ull << 32,
    DOS_FLOOD_BIT = 0x200000ull << 32,
};
enum { DOS_AVAILABILITY = 10, VIRUS_TYPE = 36, DOS_UNDO_EVENT = 56 };

Computer *AssetComponent(Asset *asset)
{
    if (!asset || !asset->exists || asset->computerId == INVALID_ID)
        return nullptr;
    Computer *c = ComputerGetById(asset->computerId);
    return c && c->exists ? c : nullptr;
}

// The refusals both attacks share.
bool MayAttack(Asset *asset)
{
    // The component test here is what lets both attacks use the result of AssetComponent later
    // without a null check of their own.
    return asset && asset->dosMotive > 0 && AssetComponent(asset) && internetNetworkId >= 0 &&
           NetworkGetById(internetNetworkId) != nullptr;
}

void HoldComponent(Asset *asset, Computer *c, uint64_t bit)
{
    // The set is made on the first hold, so a null set and an empty one both mean that nothing is
    // held, and readers have to test for both.
    if (!asset->dosComponents)
        asset->dosComponents = IDSetCreate(2);
    IDSetAdd(asset->dosComponents, ComputerGetId(c));
    ProblemMarkComputer(c, bit);
    c->availability = DOS_AVAILABILITY;
}

// Shared by the attack, which wants the reasons and the route text, and the recovery pass, which
// passes a null text of size 0 and uses only the answer.
bool AttackerReachesForDoS(Asset *asset, Computer *c, uint64_t *reasons, char *text, size_t size)
{
    int attacker = UserFind("Attacker");
    // Without a user named Attacker the route search still runs, with a null user.
    User *user = attacker >= 0 ? UserGetById(attacker) : nullptr;
    return AttackerRouteFromNetwork(c, asset->dosMotive, asset, ATTACK_MODE_DOS, internetNetworkId, user, reasons,
                                    text, size, nullptr);
}

bool RunsVirus(Computer *c)
{
    for (int i = 0; i < IDSetSize(c->software); i++) {
        SoftwareRow *row = SoftwareGetById(IDSetGet(c->software, i));
        if (row && row->SoftwareType == VIRUS_TYPE)
            return true;
    }
    return false;
}

void LogDoSUndo(Computer *c)
{
    LogEvent e;
    e.type = DOS_UNDO_EVENT;
    e.code = 0;
    ClearLogEvent(&e);
    e.texts[0] = c->name;
    LogGameEvent(&e);
}

// Returns a copy of the ids, so callers can add to or remove from the set while they loop. A null
// set gives an empty list.
std::vector<int> Members(IDSet *set)
{
    std::vector<int> ids;
    for (int i = 0; set && i < IDSetSize(set); i++)
        ids.push_back(IDSetGet(set, i));
    return ids;
}

}  // namespace

bool AttackDoS(Asset *asset, int, bool record)
{
    // An asset that already holds a component is refused before its marks are reset, so a running
    // attack is not recorded twice.
    if (!MayAttack(asset) || (asset->dosComponents && !IDSetIsEmpty(asset->dosComponents)))
        return false;
    AttackMarksReset(asset);
    Computer *c = AssetComponent(asset);
    uint64_t reasons = DOS_BIT;
    char route[ROUTE_TEXT_SIZE] = "";
    if (!AttackerReachesForDoS(asset, c, &reasons, route, sizeof route))
        return false;
    // The hold takes effect whether or not record is set; record only decides about the success
    // entry.
    HoldComponent(asset, c, DOS_BIT);
    // A long route is cut to the message's room.
    std::string text = std::string("Denial of Service attack on ") + c->name + " prevented access to " + asset->name +
                       ". " + route;
    // One character less than the limit leaves room for the terminating null.
    if (text.size() >= ATTACK_MESSAGE_MAX)
        text.resize(ATTACK_MESSAGE_MAX - 1);
    if (record)
        AttackRecordSuccess(asset, nullptr, ATTACK_MODE_DOS, reasons, asset->dosMotive, 1, text.c_str(), 15);
    return true;
}

// With apply false it only answers whether a flood route exists, without resetting marks, holding
// the component or recording anything. The recovery pass asks this about assets that are already
// held, which is why the held test applies only when apply is set.
bool AttackDoSFlood(Asset *asset, bool apply)
{
    if (!MayAttack(asset))
        return false;
    if (apply) {
        if (asset->dosComponents && !IDSetIsEmpty(asset->dosComponents))
            return false;
        AttackMarksReset(asset);
    }
    Computer *c = AssetComponent(asset);
    int assetId = AssetGetId(asset);
    bool found = false;
    for (int g = 0; g < Enterprise.numAssetGoals && !found; g++) {
        AssetGoal *goal = AssetGoalGetById(g);
        if (!goal || !goal->exists)
            continue;
        IDSet *types = AssetGoalGetFilteredTypes(goal, assetId);
        if (!types)
            continue;
        // The secure variant of each server type is tried as well. The loop runs over a copy
        // because it adds to the set it reads from.
        for (int t : Members(types))
            if (SoftwareTypeIsServer(t))
                IDSetAdd(types, SoftwareTypeSecureVariant(t));
        for (int t : Members(types)) {
            // The search takes a set, so each type is tried alone in a set of one that is made and
            // destroyed per turn. The rows are freed even on success, since only the yes or no is
            // used.
            IDSet *one = IDSetCreate(1);
            IDSetAdd(one, t);
            AttackRoute *rows = nullptr;
            int count = 0;
            found = AttackRouteFromNetwork(c, asset, internetNetworkId, INVALID_ID, one, 0, false, false, &rows,
                                           &count);
            if (rows)
                AttackRouteFree(rows);
            IDSetDestroy(one);
            if (found)
                break;
        }
        // Reached on success too, because the break above leaves only the inner loop; the outer
        // loop then stops on found.
        IDSetDestroy(types);
    }
    if (found && apply) {
        HoldComponent(asset, c, DOS_FLOOD_BIT);
        char text[ATTACK_MESSAGE_MAX];
        snprintf(text, sizeof text, "Denial of Service attack on %s prevented access to %s.  Attack continues...",
                 c->name, asset->name);
        AttackRecordSuccess(asset, nullptr, ATTACK_MODE_DOS, DOS_FLOOD_BIT, asset->dosMotive, 1, text, 21);
    }
    return found;
}

bool DoSRecoveryPass()
{
    RecordCall("DoSRecoveryPass");
    bool changed = false;
    for (int assetId : Members(Enterprise.assetIds)) {
        Asset *asset = AssetGetById(assetId);
        if (!asset || !asset->exists || !asset->dosComponents || IDSetIsEmpty(asset->dosComponents))
            continue;
        // 1. Components that no longer serve the asset go; the walk runs
        // over a copy of the set it empties.
        std::vector<int> held = Members(asset->dosComponents);
        for (size_t i = held.size(); i-- > 0;) {
            Computer *c = ComputerGetById(held[i]);
            // A component stays only while it exists and still serves the asset. One that no
            // longer exists is just dropped, as there is nothing to restore.
            if (c && c->exists && ComputerServesAsset(c, assetId))
                continue;
            IDSetRemove(asset->dosComponents, held[i]);
            changed = true;
            // The id is already out of the set when ComputerIsUnderDoS is asked. A component with
            // a virus, or still under attack, keeps its present availability and gets no log
            // entry.
            if (c && c->exists && !RunsVirus(c) && !ComputerIsUnderDoS(c)) {
                LogDoSUndo(c);
                c->availability = c->maxAvailability;
            }
        }
        // 2. Components whose attack has ended.
        for (int id : Members(asset->dosComponents)) {
            Computer *c = ComputerGetById(id);
            if (!c || !c->exists)
                continue;
            // Each problem bit is checked against its own attack. With only the flood bit set,
            // just AttackDoSFlood is asked: if it finds a route, ended stays 0 and the hold
            // remains; if not, ended becomes the flood bit.
            uint64_t ended = 0;
            if ((c->problemFlags & DOS_FLOOD_BIT) && !AttackDoSFlood(asset, false))
                ended |= DOS_FLOOD_BIT;
            uint64_t scratch = 0;
            if ((c->problemFlags & DOS_BIT) && !AttackerReachesForDoS(asset, c, &scratch, nullptr, 0))
                ended |= DOS_BIT;
            if (!ended)
                continue;
            // The loop runs over a copy of the ids, so emptying the set here does not disturb it.
            IDSetClear(asset->dosComponents);
            changed = true;
            if (!ComputerIsUnderDoS(c)) {
                // Only the ended bits are cleared; other problems marked on the computer stay.
                c->problemFlags &= ~ended;
                LogDoSUndo(c);
                char clock[64] = "";
                FormatGameClock(clock, sizeof clock);
                char line[128];
                snprintf(line, sizeof line, "%s - DoS symptoms abated.", clock);
                JavaAddAttackLogEntry(line, false);
                // A value of -1 means no ticker; storing it after the cancel keeps a later pass
                // from cancelling the same one again.
                if (c->dosTicker != -1) {
                    TickerCancel(c->dosTicker, false);
                    c->dosTicker = -1;
                }
                // The log entry and the bits are settled either way, but a virus still holds the
                // availability where it is.
                if (!RunsVirus(c))
                    c->availability = c->maxAvailability;
            }
        }
    }
    // The re-evaluation that runs this pass counts the change; the next
    // pass sees the components back.
    return changed;
}
