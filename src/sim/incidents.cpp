// The incidents that do not go through the per-asset avenues: malware from
// bad procedures, viruses spreading, components failing, computers and
// devices stolen, strangers in the building. The attacker's route from a
// network and the tap-path search behind the network-exposure condition
// live here too.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/idset.h"
#include "engine/gfx_utils.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/network.h"
#include "model/os.h"
#include "model/policy.h"
#include "model/software.h"
#include "model/user.h"
#include "model/user_thoughts.h"
#include "model/zones.h"
#include "office/floating_label.h"
#include "base/office_calls.h"
#include "office/workspace_table.h"
#include "platform/game_rand.h"
#include "scenario/organization_options.h"
#include "base/screen_calls.h"
#include "base/event_log.h"
#include "base/fatal.h"
#include "base/game_flags.h"
#include "base/java_bridge.h"
#include "sim/attack_engine.h"
#include "sim/attack_route_between.h"
#include "sim/attack_routes.h"
#include "sim/attacker_computer.h"
#include "sim/later_avenues.h"

namespace {

const char *const SOURCE = "game\\security";

// These go out as plain integers to the event log, the thoughts, the info panel and the software
// lookups, so a value changed here no longer matches the one the receiver tests for.
enum {
    WARNING_TYPE = 17,
    INTRUDER_TYPE = 18,
    CODE_OFF_NETWORKS = 22,
    CODE_MALWARE = 24,
    CODE_DRIVE = 25,
    CODE_INTRUDER = 26,
    CODE_STOLEN = 28,
    SERVICE_TROJAN = 35,
    SERVICE_VIRUS = 36,
    THOUGHT_COMPUTER_STOLEN = 46,
    THOUGHT_DEVICE_STOLEN = 47,
    PANEL_COMPUTER = 6,
    PANEL_DEVICE = 8,
};

// Filled by SecurityCandidateComputers from the current candidate zones. MediaTheft and
// TargetedTheft read the list and clear it when done, so it holds nothing useful between
// incidents.
std::vector<int> candidateComputers;
std::vector<int> candidateDevices;

// One asset that a thief may go for, with the computer it lies on. The entry points into the
// asset's own CostList, so it is good only while that list stays as it is; it is null when the
// target came from a clearance label.
struct TheftTarget {
    int asset;
    int component;
    int motive;
    int mode;
    int cost;
    AssetCostEntry *entry;
};
// Result list of TheftTargets. The theft incidents copy it before they walk it, because stealing a
// computer changes the records the list was built from.
std::vector<TheftTarget> theftTargets;

// Below zero the draw in MotivePick is random; any value from zero up replaces every draw until a
// negative one is set again.
float injectedDraw = -1.0f;

bool Has(Computer *c, const char *keyword) { return c && ComputerHasSetting(c, keyword); }

// A kind below zero leaves the values as ClearLogEvent set them; otherwise the kind goes in the
// first value and a 1 in the second. Texts that do not apply are passed as null.
void LogWarning(int code, const char *a, const char *b, const char *c, int kind = -1)
{
    LogEvent e;
    e.type = WARNING_TYPE;
    e.code = code;
    ClearLogEvent(&e);
    e.texts[0] = a;
    e.texts[1] = b;
    e.texts[2] = c;
    if (kind >= 0) {
        e.values[0] = kind;
        e.values[1] = 1;
    }
    LogGameEvent(&e);
}

// A report on the ticker and, with a player present, in a Java message.
void Report(const char *text, bool ticker)
{
    if (ticker)
        TickerPostText(text);
    if (interactiveMode && uiEnabled)
        JavaShowMessage(text, 0);
}

// A copy of the ids, so that a loop may remove computers, assets or networks from the live set
// while it walks. A null set gives an empty list. An id in the copy can go stale during the walk,
// which is why the loops look each one up again.
std::vector<int> Ids(IDSet *set)
{
    std::vector<int> out;
    for (int i = 0; set && i < IDSetSize(set); i++)
        out.push_back(IDSetGet(set, i));
    return out;
}

// The range test comes before the lookup, so INVALID_ID and other bad ids end here as null. A
// removed computer also answers null, which lets loops over copied ids skip what an earlier step
// took away.
Computer *Live(int id)
{
    if (id < 0 || id >= Enterprise.totalComputers)
        return nullptr;
    Computer *c = ComputerGetById(id);
    return c && c->exists ? c : nullptr;
}

Zone *MainZone()
{
    // The callers use the zone without a test of their own; a scenario with no main zone stops in
    // FatalError instead.
    int id = ZoneGetMainId();
    Zone *zone = id >= 0 ? ZoneGetById(id) : nullptr;
    if (!zone)
        FatalError("0", SOURCE, __LINE__);
    return zone;
}

void LowerAvailability(Computer *c)
{
    // Takes off 40 with a floor of 5: 100 becomes 60, 45 becomes 5, and whatever is below 45 also
    // becomes 5.
    c->availability = c->availability < 45 ? 5 : c->availability - 40;
}

// Installs the OS's program of the service type; false when the OS offers
// none.
bool Infect(Computer *c, int type, const char *reason)
{
    int software = INVALID_ID;
    // Malware is an ordinary program in the OS's own list, so a computer whose OS has none of this
    // type cannot be infected and nothing is logged for it.
    if (!OSFindSoftware(&software, c->osId, type, 0) || software == INVALID_ID)
        return false;
    ComputerAddSoftware(c, software);
    SoftwareRow *row = SoftwareGetById(software);
    // The reason text is one shared buffer: when a trojan and a virus are installed one after the
    // other, the virus text is the one that stays.
    snprintf(attackReasonText, sizeof attackReasonText,
             type == SERVICE_TROJAN ? "Computer %s infected with Trojan horse" : "Computer %s infected with virus",
             c->name);
    // Only a virus costs availability; a trojan leaves no such trace for the player to notice.
    if (type == SERVICE_VIRUS)
        LowerAvailability(c);
    LogWarning(CODE_MALWARE, c->name, reason, row ? row->name : "");
    return true;
}

void StolenLabel(Entity *entity)
{
    if (entity)
        AddTheftLabel("STOLEN", entity);
}

// The theft of a component: label, event, reports, workspace, booking.
void StealComputer(Computer *c, int kind, const TheftTarget *target, const char *thief, bool tickerForUser)
{
    // The id is taken while the record is intact; everything below that needs the name, the entity
    // or the user must run before ComputerRemove at the end.
    int id = ComputerGetId(c);
    StolenLabel(c->entity);
    LogWarning(CODE_STOLEN, c->name, nullptr, nullptr, kind);
    // A user who no longer exists is treated like no user, so that the report does not name him
    // and no thought is set on him.
    User *user = c->assignedUser >= 0 ? UserGetById(c->assignedUser) : nullptr;
    if (user && !user->exists)
        user = nullptr;
    char text[256];
    if (!user) {
        snprintf(text, sizeof text, "Security reports that a computer was stolen.\n");
        Report(text, true);
    } else {
        UserSetThought(user, THOUGHT_COMPUTER_STOLEN, nullptr);
        snprintf(text, sizeof text, "%s reports that a computer was stolen.\n", user->Name);
        Report(text, tickerForUser);
    }
    // The workspace must let go of the computer before the record is removed, or it would keep the
    // id of a computer that is gone.
    int index = -1;
    if (FindComputerWorkspace(id, &index))
        RemoveComputerFromWorkspace(index, id);
    // Without a target, as in MediaTheft, the computer is lost but no asset theft is booked.
    if (target) {
        Asset *asset = AssetGetById(target->asset);
        if (asset && asset->exists) {
            AssetTheft theft{};
            theft.level = target->motive;
            theft.kind = 1;
            theft.cost = target->cost;
            // Set to 1 when there is no cost entry, that is, when the target came from a clearance
            // and its cost is carried in the theft itself.
            theft.ownCost = target->entry ? 0 : 1;
            theft.entry = target->entry;
            AssetBookTheft(asset, thief, &theft, kind, "NONE");
        }
    }
    InfoPanelSelect(PANEL_COMPUTER, id);
    ComputerRemove(id, true);
}

bool ComponentInActiveOffice(Computer *c) { return c && c->exists && ComputerOfficeIsActive(c); }

}  // namespace

// --- the attacker's route from a network

bool AttackerRouteFromNetwork(Computer *target, int level, Asset *asset, int mode, int networkId, User *user,
                              uint64_t *reasons, char *text, size_t size, int *domainOut)
{
    // Set before the first return, so the caller finds INVALID_ID on each failing path.
    if (domainOut)
        *domainOut = INVALID_ID;
    Network *network = networkId >= 0 ? NetworkGetById(networkId) : nullptr;
    if (!network)
        return false;
    // With no target given, the computer that holds the asset is the target; an asset on no
    // computer leaves none and the answer is false.
    if (!target && asset && asset->computerId != INVALID_ID)
        target = ComputerGetById(asset->computerId);
    if (!target || ComputerIsTemporary(ComputerGetId(target)))
        return false;
    // Read before the attacker's computer joins the network, so the first member cannot be that
    // computer itself.
    int firstMember = network->computers && IDSetSize(network->computers) > 0 ? IDSetGet(network->computers, 0)
                                                                               : INVALID_ID;
    // The reserved record: no entity, no count, no unique-id bump.
    Computer *temporary = ComputerCreateTemporary(0, 0);
    int tempId = ComputerGetId(temporary);
    snprintf(temporary->name, sizeof temporary->name, "%s", AttackerComputerName());
    // Membership is written on both sides, network and computer, and access is granted, so that
    // the search sees an ordinary member. All three are undone after the search.
    IDSetAdd(network->computers, tempId);
    IDSetAdd(temporary->networks, networkId);
    ComputerAddNetworkAccess(temporary, networkId);
    // The attacker's own domain is the default. On any network but the Internet the computer takes
    // the domain of the first member, if that one is live, as if it belonged to the site.
    temporary->domain = DomainFind(AttackerDomainName());
    if (networkId != internetNetworkId && firstMember != INVALID_ID)
        if (Computer *first = Live(firstMember))
            temporary->domain = first->domain;
    // A negative level asks for the attacker's own motive: the larger of his values for modes 1
    // and 2. With motives 300 and 450 the search runs at 450. With no user called Attacker the
    // level stays negative.
    if (level < 0 && asset) {
        int attacker = UserFind("Attacker");
        if (attacker >= 0)
            level = std::max(AssetGetMotiveValue(asset, attacker, 1), AssetGetMotiveValue(asset, attacker, 2));
    }
    int targetId = ComputerGetId(target);
    // The asset is named to the search only if the target really holds it; otherwise -1 is passed
    // and the search is about the computer alone.
    bool holds = asset && asset->computerId == targetId;
    char route[ROUTE_TEXT_SIZE] = "";
    uint64_t scratch = 0;
    bool ok = AttackRouteBetween(mode, targetId, tempId, level, holds ? AssetGetId(asset) : -1,
                                 user ? UserGetId(user) : INVALID_ID, route, reasons ? reasons : &scratch);
    // The route text is copied whether or not the search succeeded, so a caller can also show how
    // far a failed one got.
    if (text && size)
        RouteTextCopy(text, size, route);
    if (ok && domainOut)
        *domainOut = temporary->domain;
    // There must be no return between the joining above and this point, or the temporary computer
    // would stay a member of a real network. The memberships go first, while the record still
    // exists.
    IDSetRemove(network->computers, tempId);
    IDSetRemove(temporary->networks, networkId);
    ComputerRemoveNetworkAccess(temporary, networkId);
    ComputerRemove(tempId, false);
    return ok;
}

bool AttackerRouteFromInternet(Computer *target, int level, Asset *asset, int mode, User *user, uint64_t *reasons,
                               char *text, size_t size, int *domainOut)
{
    // When the scenario has no Internet its id is negative and the answer is false.
    return AttackerRouteFromNetwork(target, level, asset, mode, internetNetworkId, user, reasons, text, size,
                                    domainOut);
}

// --- candidates

bool SecurityCandidateZones(int level, int kind, User *user, bool withGuards, bool random)
{
    // Called only for its check: a missing main zone stops here, before any zone is looked at.
    MainZone();
    return PhysicalCandidateZones(level, kind, user, withGuards, random);
}

bool SecurityCandidateComputers(int level, int kind)
{
    // Emptied before the test of the kind, so that a refused call does not leave the candidates of
    // an earlier incident behind. The zones come from the last SecurityCandidateZones call, which
    // must run first.
    candidateComputers.clear();
    if (kind == 3)
        return false;
    for (int z = 0; z < CandidateZoneCount(); z++) {
        Zone *zone = ZoneGetById(CandidateZoneGet(z)->zone);
        for (int id : Ids(zone ? zone->computerSet : nullptr)) {
            Computer *c = Live(id);
            // Each computer gets its own draw scaled by the level, so the same level can pick one
            // of two equally protected computers and leave the other.
            if (c && (float)c->protection[0] <= gfxRandomFloat((float)level))
                candidateComputers.push_back(id);
        }
    }
    return !candidateComputers.empty();
}

bool SecurityCandidateDevices(int level, int kind)
{
    candidateDevices.clear();
    if (kind == 3)
        return false;
    for (int z = 0; z < CandidateZoneCount(); z++) {
        Zone *zone = ZoneGetById(CandidateZoneGet(z)->zone);
        for (int id : Ids(zone ? zone->deviceSet : nullptr)) {
            // Live serves computers only, so the existence of a device is tested here. The draw
            // works as it does for computers.
            Device *d = DeviceGetById(id);
            if (d && d->exists && (float)d->protection[0] <= gfxRandomFloat((float)level))
                candidateDevices.push_back(id);
        }
    }
    return !candidateDevices.empty();
}

void MotivePickSetDraw(float value) { injectedDraw = value; }

bool MotivePick(float s, float m)
{
    // The motive m counts from half the strength s up to this bound; outside that range it is
    // never picked. For a strength of 50 the range is 25 to 200, for 200 it is 100 to 1000.
    float bound = s < 100 ? 200.0f : 1000.0f;
    if (m < s / 2 || m > bound)
        return false;
    float h;
    // The hurdle h is 0 where motive and strength are equal and grows to 1 at either end of the
    // range. With strength 50, a motive of 80 gives 30 / 150 = 0.2 and a motive of 30 gives 20 /
    // 25 = 0.8, so the first is picked far more often.
    if (m >= s)
        h = bound - s != 0 ? (m - s) / (bound - s) : 1.0f;   // no range above: never picked
    else
        h = s - s / 2 != 0 ? (s - m) / (s - s / 2) : 1.0f;
    float draw = injectedDraw >= 0 ? injectedDraw : gfxRandomFloat(1.0f);
    return draw > h;
}

int TheftTargets(float strength, bool targetedOnly)
{
    // Rebuilds the list from every live computer's assets. An asset yields at most one target from
    // its cost entries and one from the clearances, so it can be in the list twice.
    theftTargets.clear();
    int publicId = GroupFind("Public");
    // A strength of -2 or less takes targets without asking MotivePick.
    bool every = strength <= -2;
    for (int cid : Ids(Enterprise.computerIds)) {
        Computer *c = Live(cid);
        if (!c)
            continue;
        for (int aid : Ids(c->assets)) {
            Asset *asset = AssetGetById(aid);
            if (!asset || !asset->exists)
                continue;
            for (int i = 0; i < asset->costCount; i++) {
                AssetCostEntry *e = &asset->CostList[i];
                bool isPublic = e->kind == COST_ENTRY_GROUP && (e->id == publicId || strcmp(e->Access, "Public") == 0);
                // The targeted filter applies to cost entries only and keeps strong motives and
                // whatever concerns the public; clearance targets below are not held to it.
                if (targetedOnly && e->AttackerMotive < 500 && !isPublic)
                    continue;
                if (!every && !MotivePick(strength, (float)e->AttackerMotive))
                    continue;
                int mode = 0;
                // Bit 2 wins over bit 1, except that an entry with both turns to mode 1 on a draw
                // of 51 to 99, which is 49 times in 100. An entry with neither bit is passed over
                // and the next one is tried.
                if (e->AccessMode & 2) {
                    mode = 2;
                    if ((e->AccessMode & 1) && ovRand() % 100 > 50)
                        mode = 1;
                } else if (e->AccessMode & 1) {
                    mode = 1;
                }
                if (!mode)
                    continue;
                theftTargets.push_back({aid, cid, e->AttackerMotive, mode, e->Cost, e});
                // The first entry that passes stands for the asset; later ones, even with a higher
                // motive, are not looked at.
                break;
            }
            for (int kid : Ids(Enterprise.clearanceIds)) {
                Clearance *k = ClearanceGetById(kid);
                if (!k || !k->labelledAssets || !IDSetIsMember(k->labelledAssets, aid))
                    continue;
                if (!every && !MotivePick(strength, (float)k->AttackerValue))
                    continue;
                // An integrity label makes a mode 2 target at the integrity value, any other label
                // a mode 1 target at the secrecy value. The null entry tells StealComputer to use
                // the cost given here.
                if (k->type == CLEARANCE_INTEGRITY)
                    theftTargets.push_back({aid, cid, k->AttackerValue, 2, k->IntegrityValue, nullptr});
                else
                    theftTargets.push_back({aid, cid, k->AttackerValue, 1, k->SecrecyValue, nullptr});
                break;
            }
        }
    }
    return (int)theftTargets.size();
}

// --- incidents

void BadPoliciesAttack(bool, int strength)
{
    // Each computer runs through the possible causes of infection, and only at the end is malware
    // installed. The IT ratio is read once and is the same for all computers.
    int ratio = ITRatio();
    for (int id : Ids(Enterprise.computerIds)) {
        Computer *c = Live(id);
        if (!ComponentInActiveOffice(c) || (c->isStatic && ComputerIsServer(c)))
            continue;
        int training = ComputerGetTraining(c);
        int trust = ComputerGetTrust(c);
        const char *reason = "Bad policies";
        bool infected = false, byPatch = false;
        // Causes do not exclude one another: each later one overwrites the reason and the note, so
        // the last that applies is what the player reads. Without a separate note the reason
        // serves as the note.
        auto infect = [&](const char *why, const char *note) {
            reason = why;
            infected = true;
            snprintf(c->malwareNote, sizeof c->malwareNote, "%s", note ? note : why);
        };
        if (Has(c, "UserRunsPrivileged:") && training < 90)
            infect("User runs privileded", nullptr);
        // Training below 80 is enough by itself; from 80 to 94 low trust is needed too. Training
        // 85 with trust 70 infects, 85 with trust 80 does not, and from 95 up this cause is out.
        if (Has(c, "SelfAdminister:") && (training < 80 || (training < 95 && trust < 80)))
            infect("Self Administer and poor training or not trustworthy", nullptr);
        bool noExternal = Has(c, "NoExternalSoftware:");
        if (!(noExternal && training >= 80)) {
            User *user = c->assignedUser >= 0 ? UserGetById(c->assignedUser) : nullptr;
            // A computer without a live user counts as fully trusted, so this cause cannot strike
            // it.
            int userTrust = user && user->exists ? user->Trustworthiness : 100;
            if (userTrust < 95) {
                const char *text = noExternal ? "User installed unauthorized external software containing malware "
                                                "because of not enough training."
                                              : "User installed unauthorized external software containing malware "
                                                "because procedures allowed it.";
                infect(text, text);
            }
        }
        bool reachable = c->assignedUser >= 0 && ExposureUserReachable(c->assignedUser);
        if (reachable && !Has(c, "NoEmailAttachmentExecute:") && !Has(c, "StripEmailAttachments:"))
            infect("User impulsively executed email attachments",
                   "Malware installed on computer because user impulsively executes email attachments.");
        int patch = ComputerGetPatchPolicy(c);
        // Either a trained user applies the patches or a patch policy is set and the IT ratio is
        // above 50. Failing both matters only when the computer can reach the Internet.
        bool patched = (training >= 80 && Has(c, "ApplyPatches:")) || (patch != INVALID_ID && ratio > 50);
        if (!patched && internetNetworkId >= 0 && ComputerReachesInternet(c, internetNetworkId)) {
            infect("Patch problem", "Malware installed on computer via unpatched software.");
            // Remembered apart from the reason, because an infection through missing patches needs
            // no user at the computer and passes the last test below by itself.
            byPatch = true;
        }
        // Antivirus is weighed only when nothing else infected the computer, and only for uses
        // whose goal has PromiscDocs set. A computer nobody uses is left alone.
        if (!infected) {
            if (c->usageCount == 0)
                continue;
            bool managed = Has(c, "ManagedAntivirus:");
            bool automatic = Has(c, "UpdateAntivirus:Automatic");
            bool regular = Has(c, "UpdateAntivirus:Regular");
            for (int u = 0; u < c->usageCount; u++) {
                AssetGoal *goal = AssetGoalGetById(c->usageEntries[u].goalId);
                if (!goal || !goal->PromiscDocs)
                    continue;
                bool userReachable = ExposureUserReachable(c->usageEntries[u].userId);
                // The branches are tried in order and one setting can cover for another: managed
                // antivirus with a ratio of 50 or more spares a regular updater whose training is
                // below 80.
                if (managed && ratio < 50)
                    infect("No support staff to manage the antivirus.", nullptr);
                else if (automatic && ((training < 70 && ratio < 50) || !userReachable))
                    infect("Insufficient training or not net access for automatic antivirus updates.", nullptr);
                else if (regular && !managed && training < 80)
                    infect("Insufficient training for regular antivirus updates.", nullptr);
                else if (!automatic && !managed && !regular)
                    infect("No antivirus.", nullptr);
            }
            if (!infected)
                continue;
        }
        bool localUser = c->assignedUser >= 0 && ComputerHasLocalUser(c, c->assignedUser);
        // An infection fails to take hold only if all of this is true: the computer has an
        // assigned user without a local account, nobody uses it, patches are not the cause, and it
        // requires local authentication.
        if (c->assignedUser == INVALID_ID || c->usageCount > 0 || byPatch || localUser ||
            !Has(c, "LocalAuthentication:")) {
            // A strength of -5 leaves out the trojan and -4 leaves out the virus; any other value
            // tries both.
            if (strength != -5)
                Infect(c, SERVICE_TROJAN, reason);
            if (strength != -4)
                Infect(c, SERVICE_VIRUS, reason);
        }
    }
}

void VirusSpread(int strength)
{
    for (int id : Ids(Enterprise.computerIds)) {
        Computer *c = Live(id);
        if (!ComponentInActiveOffice(c))
            continue;
        // The software is read when the computer's turn comes, so a computer infected earlier in
        // this pass can spread the malware further in the same pass.
        for (int sw : Ids(c->software)) {
            SoftwareRow *row = SoftwareGetById(sw);
            if (!row || (row->SoftwareType != SERVICE_TROJAN && row->SoftwareType != SERVICE_VIRUS))
                continue;
            // Half of the malicious programs stay quiet. The others then need a second draw below
            // 50 to start spreading, so about one in four spreads in a given call.
            if (ovRand() % 100 >= 50)
                continue;
            while (ovRand() % 100 < 50) {
                if (c->assignedUser < 0)
                    break;
                for (int oid : Ids(Enterprise.computerIds)) {
                    Computer *o = Live(oid);
                    // Malware travels only between computers of the same assigned user, and never
                    // to a static one.
                    if (!o || o == c || o->assignedUser != c->assignedUser || o->isStatic)
                        continue;
                    OSRow *os = ComputerGetOS(o);
                    // The receiving OS must offer the very same program, so malware does not cross
                    // to a system without it, and the OS's protection must be below the strength.
                    if (!os || !os->availSoftwareSet || !IDSetIsMember(os->availSoftwareSet, sw) ||
                        ComputerHasSoftware(o, sw) || os->protection[3] >= strength)
                        continue;
                    ComputerAddSoftware(o, sw);
                    LogWarning(CODE_MALWARE, o->name, "Trojan Horse", row->name);
                    if (row->SoftwareType == SERVICE_VIRUS)
                        LowerAvailability(o);
                }
            }
        }
    }
}

void ComponentDropOff(int id)
{
    Computer *c = Live(id);
    if (!c || c->isStatic)
        return;
    // Leaves all of the computer's networks, not just one. The ids are copied first because
    // leaving a network can change the set being walked.
    for (int n : Ids(c->networks))
        if (Network *network = NetworkGetById(n))
            NetworkRemoveComputer(network, id);
    LogWarning(CODE_OFF_NETWORKS, c->name, nullptr, nullptr);
    Enterprise.changeCounter++;
}

bool DiskFailure(int id)
{
    Computer *c = Live(id);
    if (!c)
        return false;
    for (int aid : Ids(c->assets)) {
        // Each asset is lost on a draw of 61 to 99, 39 times in 100, and the first loss ends the
        // call, so one failure never costs two assets. A computer without assets answers false.
        if (ovRand() % 100 > 60) {
            ComputerRemoveAsset(c, aid, "DISK_FAILURE");
            LogWarning(CODE_DRIVE, c->name, nullptr, nullptr);
            return true;
        }
    }
    return false;
}

void ComponentFailure()
{
    int ratio = ITRatio();
    // The better the staffing, the rarer the failures: above 40 there are none, from 21 to 40 both
    // draws must hit (1 call in 96), from 11 to 20 it is 1 in 8, and at 10 or less every call goes
    // on to the computers.
    if (ratio > 40)
        return;
    if (ratio > 20) {
        int a = ovRand() % 12, b = ovRand() % 8;
        if (a != 1 || b != 1)
            return;
    } else if (ratio > 10) {
        if (ovRand() % 8 != 1)
            return;
    }
    for (int id : Ids(Enterprise.computerIds)) {
        Computer *c = Live(id);
        if (!ComponentInActiveOffice(c))
            continue;
        // Two draws must both beat the availability, and the first failure already wears it down
        // by 0 to 19. At 60 the first draw fails the computer on 61 to 99; if it then drops to 45,
        // the second does so on 46 to 99. At 100 nothing can fail.
        if (c->availability >= ovRand() % 100)
            continue;
        c->availability = std::max(0, c->availability - ovRand() % 20);
        if (c->availability >= ovRand() % 100)
            continue;
        char text[256];
        if (ovRand() % 100 < 20) {
            // A static computer is let off here altogether; its lucky escape is not turned into a
            // disk failure.
            if (c->isStatic)
                continue;
            ComponentDropOff(id);
            snprintf(text, sizeof text, "%s has dropped off a network", c->name);
            TickerPostText(text);
        } else if (DiskFailure(id)) {
            snprintf(text, sizeof text, "%s is having hard drive problems", c->name);
            TickerPostText(text);
        }
    }
}

void MediaTheft(bool random)
{
    // The zones must be chosen first, since both candidate lists are built from them.
    SecurityCandidateZones(50, 2, nullptr, false, random);
    SecurityCandidateComputers(70, 2);
    SecurityCandidateDevices(70, 2);
    Zone *mainZone = MainZone();
    bool haveComputers = !candidateComputers.empty(), haveDevices = !candidateDevices.empty();
    // A coin toss decides only when there are both computers and devices; otherwise whichever list
    // has something is used.
    bool devices = haveDevices && (!haveComputers || ovRand() % 2 != 0);
    if (haveComputers && !devices) {
        int id = candidateComputers[(size_t)(ovRand() % (int)candidateComputers.size())];
        Computer *c = Live(id);
        Zone *zone = c && c->zone != INVALID_ID ? ZoneGetById(c->zone) : nullptr;
        float test = random ? gfxRandomFloat(50.0f) : 50.0f;
        // Static zones are never robbed. Elsewhere the test must beat the zone and the main zone
        // alike, so a strong main zone protects every room behind it. Without the random flag the
        // test is a flat 50 and any strength of 50 or more holds.
        if (c && zone && !zone->Static && test > (float)zone->strength && test > (float)mainZone->strength)
            StealComputer(c, 13, nullptr, nullptr, true);
    } else if (devices) {
        int id = candidateDevices[(size_t)(ovRand() % (int)candidateDevices.size())];
        Device *d = DeviceGetById(id);
        Zone *zone = d && d->zone != INVALID_ID ? ZoneGetById(d->zone) : nullptr;
        float test = gfxRandomFloat(50.0f);
        if (d && zone && !zone->Static && test > (float)zone->strength && test > (float)mainZone->strength) {
            StolenLabel(d->entity);
            int index = -1;
            User *user = nullptr;
            // A device has no owner of its own here: the user who reports it is the one whose
            // workspace it stood on, so the workspace is looked up before the device is removed.
            if (FindDeviceWorkspace(id, &index)) {
                RemoveDeviceFromWorkspace(index, id);
                Workspace *w = WorkspaceAt(index);
                if (w && w->userId >= 0) {
                    user = UserGetById(w->userId);
                    if (user && !user->exists)
                        user = nullptr;
                }
            }
            // A device on no workspace is reported as well: nothing goes
            // missing unseen.
            LogWarning(CODE_STOLEN, d->name, nullptr, nullptr, 13);
            char text[256];
            if (user) {
                UserSetThought(user, THOUGHT_DEVICE_STOLEN, nullptr);
                snprintf(text, sizeof text, "%s reports that a device %s was stolen.\n", user->Name, d->name);
            } else {
                snprintf(text, sizeof text, "The device %s was stolen.\n", d->name);
            }
            Report(text, true);
            InfoPanelSelect(PANEL_DEVICE, id);
            DeviceRemove(id);
        }
    } else if (CandidateZoneCount() > 0) {
        // Reached when zones could be entered but held nothing to take. A draw of 0 to 9, one time
        // in ten, has the stranger noticed instead.
        if (ovRand() % 100 <= 9) {
            Report("An unknown person was found in the building.", true);
            LogEvent e;
            e.type = INTRUDER_TYPE;
            e.code = CODE_INTRUDER;
            ClearLogEvent(&e);
            e.texts[0] = "entire building";
            LogGameEvent(&e);
        }
    }
    candidateComputers.clear();
    candidateDevices.clear();
    CandidateZonesFree();
}

void TargetedTheft(float strength)
{
    // The candidates must stand before the targets are tried, since only a computer in both lists
    // can be stolen.
    SecurityCandidateZones((int)strength, 2, nullptr, false, true);
    SecurityCandidateComputers((int)strength, 2);
    TheftTargets(strength, false);
    Zone *mainZone = MainZone();
    std::vector<TheftTarget> targets = theftTargets;
    int count = (int)targets.size();
    for (const TheftTarget &t : targets) {
        if (candidateComputers.empty())
            break;
        auto at = std::find(candidateComputers.begin(), candidateComputers.end(), t.component);
        // Each target gets a chance of one in the number of targets at the start, so about one is
        // tried per call however long the list is. The draw is made only for a computer that is a
        // candidate.
        if (at == candidateComputers.end() || ovRand() % count != 0)
            continue;
        Computer *c = Live(t.component);
        Zone *zone = c && c->zone != INVALID_ID ? ZoneGetById(c->zone) : nullptr;
        if (!c || !zone)
            continue;
        float test = gfxRandomFloat(strength);
        if (test > (float)zone->strength && test > (float)mainZone->strength) {
            // Taken off the candidates so that another asset on the same computer cannot have it
            // stolen again. The iterator is not used after this.
            candidateComputers.erase(at);
            StealComputer(c, 11, &t, "EXTERNAL", false);
        }
    }
    theftTargets.clear();
    candidateComputers.clear();
    CandidateZonesFree();
}

void InsiderTheft(float strength, int mode)
{
    // Any other mode is no physical theft by an insider and leaves the candidate lists untouched.
    if (mode != 2)
        return;
    SecurityCandidateZones((int)strength, 2, nullptr, false, true);
    std::vector<int> thieves;
    for (int z = 0; z < CandidateZoneCount(); z++) {
        Zone *zone = ZoneGetById(CandidateZoneGet(z)->zone);
        for (int uid : Ids(zone ? zone->allowedUsers : nullptr)) {
            User *u = UserGetById(uid);
            if (!UserIsWorker(u) || u->assetUsageCount == 0)
                continue;
            // A new draw is made for each zone the worker may enter, so wide access gives more
            // chances to turn thief; the search keeps him from being listed twice.
            if ((float)u->effectiveTrust <= gfxRandomFloat(strength) &&
                std::find(thieves.begin(), thieves.end(), uid) == thieves.end())
                thieves.push_back(uid);
        }
    }
    // The zones are no longer needed: the targets come from the computers, not from the zones.
    CandidateZonesFree();
    TheftTargets(strength, false);
    std::vector<TheftTarget> targets = theftTargets;
    theftTargets.clear();
    if (thieves.empty())
        return;
    Zone *mainZone = MainZone();
    for (const TheftTarget &t : targets) {
        Computer *c = Live(t.component);
        // A thief takes only the computer assigned to himself. Live also drops a computer that an
        // earlier target in this loop already had stolen.
        if (!c || std::find(thieves.begin(), thieves.end(), c->assignedUser) == thieves.end())
            continue;
        Zone *zone = c->zone != INVALID_ID ? ZoneGetById(c->zone) : nullptr;
        User *thief = UserGetById(c->assignedUser);
        if (!zone || !thief)
            continue;
        float test = gfxRandomFloat(strength);
        // The cube makes high training weigh heavily: 50 gives 62, 80 gives 256 and 100 gives 500.
        int skill = (int)std::floor(std::pow((double)thief->InitialTraining, 3.0) / 2000.0);
        // An insider has it slightly easier with the main zone, which counts at nine tenths: a
        // strength of 80 holds only up to 72. His own zone counts in full.
        if (test > (float)zone->strength && test > 0.9f * (float)mainZone->strength &&
            (strength > (float)thief->effectiveTrust || (float)skill < strength))
            StealComputer(c, 12, &t, thief->Name, true);
    }
}

// The tap paths of the network-exposure condition: for every worker and
// the Attacker, the networks on which the asset could be tapped, looked for
// as the wire tap looks for them; the best path is the one of the highest
// value. An unplaced asset (stolen, or lost with a disk) has no path.
namespace {

// One way to tap the asset: who, on which network and in which mode. The value is what
// AssetAttackPathBest compares, and the reasons are the flag bits handed back for the path chosen.
struct TapPath {
    int user;
    int network;
    int mode;
    int value;
    uint64_t reasons;
};

// The recording twin of the tap on one network: whether the asset could be
// tapped there at the level, and the path found.
bool NetworkTapPath(Asset *asset, int level, int networkId, int mode, User *user, std::vector<TapPath> *paths)
{
    Network *network = NetworkGetById(networkId);
    if (!network || !user)
        return false;
    int assetId = AssetGetId(asset);
    int value = 0, component = INVALID_ID, u = INVALID_ID, goal = INVALID_ID;
    uint32_t words[2] = {0, 0};
    uint64_t bits;
    // Without a level the tap goes after the goal's traffic, which only the Attacker may do. The
    // value is then the motive found by that search, not a level brought by the caller.
    if (level < 1) {
        if (user->jobDesc != USERJOB_ATTACKER)
            return false;
        int cost = 0, motive = 0;
        const char *text = nullptr;
        if (!NetworkFindGoalRoute(assetId, network, &cost, &motive, &text, &value, &component, &u, &goal, words))
            return false;
        value = motive;
        bits = 0xc000;
    } else {
        bool viaHops = false;
        // The search fills in the value the route withstands, and the tap works only if that is
        // below the level: 300 against a level of 500 passes, 500 against 500 does not. The path
        // is then recorded at the level.
        if (!NetworkFindAssetRoute(assetId, network, mode, level, &value, &component, &u, words, &goal, &viaHops) ||
            value >= level)
            return false;
        value = level;
        bits = 0x8000;
    }
    if (mode == ATTACK_MODE_SPOOF)
        bits |= 0x4000;
    // The first word is the low half and the second the high half; the cast before the shift keeps
    // the high word from being lost.
    uint64_t reasons = (words[0] | ((uint64_t)words[1] << 32)) | bits;
    paths->push_back({UserGetId(user), networkId, mode, value, reasons});
    return true;
}

// The paths of every worker and the Attacker; false when none was found.
bool AttackerPaths(Asset *asset, std::vector<TapPath> *paths)
{
    for (int uid : Ids(Enterprise.userIds)) {
        User *user = UserGetById(uid);
        if (!UserIsWorkerOrAttacker(user))
            continue;
        for (int mode : {1, 2, 16}) {
            // Spoofing has no motive of its own, and its -1 sends NetworkTapPath into the branch
            // without a level. The other modes need a motive of at least 1, so a worker never gets
            // there.
            int level = mode == ATTACK_MODE_SPOOF ? -1 : AssetGetMotiveValue(asset, uid, mode);
            if (mode != ATTACK_MODE_SPOOF && level < 1)
                continue;
            if (mode == ATTACK_MODE_SPOOF && user->jobDesc != USERJOB_ATTACKER)
                continue;
            // Every network looked at is noted here, so that the zone search below can be told
            // which ones were already tried. A new set is made for each mode.
            IDSet *tried = IDSetCreate(8);
            bool any = false;
            for (int n : Ids(Enterprise.networkIds)) {
                // The Internet is left out here because it gets its own turn right after, without
                // the office and use tests.
                if (n == internetNetworkId || !NetworkInMainOffice(n) || NetworkGetUse(n) != 2)
                    continue;
                IDSetAdd(tried, n);
                // The call stands before the old value so that it always runs: the other way
                // round, the first path found would stop the search on the remaining networks.
                any = NetworkTapPath(asset, level, n, mode, user, paths) || any;
            }
            if (internetNetworkId >= 0 && NetworkGetById(internetNetworkId)) {
                IDSetAdd(tried, internetNetworkId);
                any = NetworkTapPath(asset, level, internetNetworkId, mode, user, paths) || any;
            }
            // Networks reached by walking into zones are tried only when none could be tapped
            // directly. The main zone is tested first because SecurityCandidateZones ends in
            // FatalError without one.
            if (!any && ZoneGetMainId() >= 0) {
                SecurityCandidateZones(level, user->jobDesc == USERJOB_ATTACKER ? 2 : 1, user, true, false);
                std::vector<TapNetwork> networks = WireTapZoneNetworks(user, level, tried);
                // The networks are already in their own list, so the shared zone candidates can be
                // given up before the taps are tried.
                CandidateZonesFree();
                for (const TapNetwork &t : networks)
                    NetworkTapPath(asset, level, t.network, mode, user, paths);
            }
            IDSetDestroy(tried);
        }
    }
    return !paths->empty();
}

}  // namespace

bool AssetAttackPathBest(Asset *asset, uint64_t *reasons)
{
    // Cleared before any test, so a caller who gets false finds no reasons left from an earlier
    // asset.
    if (reasons)
        *reasons = 0;
    if (!asset || !asset->exists || !AssetIsPlaced(AssetGetId(asset)) || !Enterprise.networkIds ||
        IDSetIsEmpty(Enterprise.networkIds))
        return false;
    std::vector<TapPath> paths;
    if (!AttackerPaths(asset, &paths))
        return false;
    const TapPath *best = &paths[0];
    // Only a strictly higher value replaces the best, so among equals the first path found stays:
    // the earlier user, then the earlier mode, then the earlier network.
    for (const TapPath &p : paths)
        if (p.value > best->value)
            best = &p;
    if (reasons)
        *reasons = best->reasons;
    return true;
}
