// The avenues by which one user, at one attack level, reaches one asset:
// from a goal workstation, by local access to the asset's component, from a
// zombie on the Internet, by island hopping over a stepping stone, and by
// tapping a network. The physical candidate zones and the texts that say
// how a component was entered live here too.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/idset.h"
#include "engine/gfx_utils.h"
#include "model/asset.h"
#include "model/asset_rights.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/network.h"
#include "model/policy.h"
#include "model/problem_marks.h"
#include "model/rights.h"
#include "model/user.h"
#include "model/zones.h"
#include "platform/game_rand.h"
#include "scenario/organization_options.h"
#include "base/fatal.h"
#include "sim/attack_engine.h"
#include "sim/attack_route_between.h"
#include "sim/attack_routes.h"
#include "sim/sim_pass.h"

namespace {

// Decides whether a user can reach an asset and composes the sentence that explains how.
// AttackUserAvenues handles one user: it clears the old marks, then the kind selects goal
// workstations, local access, an Internet zombie, the wire tap or the island hop. Each avenue adds
// reason bits, fills the text and, directly or through its caller, books the success when record
// is set. They share entryNotes, zoneEntered and candidates, so texts must be composed before the
// next AttackMarksReset. Zone network lists are cached per simulation pass.
const char *const SOURCE = "game\\assetAttack";

// Indexed directly by computer id from 0 to COMPUTER_TABLE_SIZE inclusive, hence the extra row and
// the bounds tests that accept the size itself.
char entryNotes[COMPUTER_TABLE_SIZE + 1][ATTACK_NOTE_SIZE];
// Empty since the last reset unless local access or a network reached from a zone succeeded;
// AttackIslandHop looks the zone up again by this name.
char zoneEntered[ZONE_NAME_SIZE];
std::vector<CandidateZone> candidates;

// Declared apart from its definition to carry the printf attribute, which lets the compiler check
// the arguments against the format.
std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *format, ...)
{
    // Longer output is cut to fit the buffer. The result is returned as its own string, so several
    // calls can be combined without overwriting each other.
    char buffer[ATTACK_NOTE_SIZE * 2];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

void Put(char *text, size_t size, const std::string &value)
{
    // The value goes through "%s", so a percent sign in an asset or computer name is copied as
    // text. A null or zero-sized target is ignored.
    if (text && size)
        snprintf(text, size, "%s", value.c_str());
}

bool IsAttacker(const User *user) { return user && user->jobDesc == USERJOB_ATTACKER; }

// Null covers an asset without a computer as well as one whose computer no longer exists, so
// callers need a single test.
Computer *AssetComputer(Asset *asset)
{
    if (!asset || asset->computerId == INVALID_ID)
        return nullptr;
    Computer *c = ComputerGetById(asset->computerId);
    return c && c->exists ? c : nullptr;
}

// The route of the mode from the attacker's place to the target: to the
// asset when the target holds it, else to the target alone.
bool RouteFromPlace(int placeId, Computer *target, Asset *asset, int mode, int level, User *user, char *text,
                    uint64_t *reasons)
{
    int targetId = ComputerGetId(target);
    int userId = user ? UserGetId(user) : INVALID_ID;
    // When the target does not hold the asset, -1 is passed in its place and the search asks for
    // the computer alone.
    bool holds = asset && asset->computerId == targetId;
    return AttackRouteBetween(mode, targetId, placeId, level, holds ? AssetGetId(asset) : -1, userId, text, reasons);
}

// Admission comes from the zone being public, from allowedUsers or from PermittedUsers; any one is
// enough. A missing zone or user is not admitted.
bool ZoneLetsIn(const Zone *zone, const User *user)
{
    if (!zone || !user)
        return false;
    if (ZoneAdmitsPublic(zone))
        return true;
    int userId = UserGetId(user);
    return (zone->allowedUsers && IDSetIsMember(zone->allowedUsers, userId)) ||
           (zone->PermittedUsers && IDSetIsMember(zone->PermittedUsers, userId));
}

// A zone's value against a physical attack.
int ZoneValue(const Zone *zone, bool withGuards)
{
    // Strength 50 in a zone closed to the public, with patrols and cameras, gives 50 + 100 + 100 +
    // 100 = 350; a public zone of strength 50 with neither gives -50. Without guards it is the
    // bare strength.
    int value = zone->strength;
    if (withGuards) {
        value += ZoneAdmitsPublic(zone) ? -100 : 100;
        if (ZoneHasSetting(zone, "PatrollingGuard:"))
            value += 100;
        if (ZoneHasSetting(zone, "SurveillanceCameras:"))
            value += 100;
    }
    return value;
}

// A test equal to the value passes. Public admission opens the zone outright only when guards are
// left out; with guards it already counts as -100 in the value.
bool ZonePasses(const Zone *zone, float test, bool withGuards)
{
    return (float)ZoneValue(zone, withGuards) <= test || (!withGuards && ZoneAdmitsPublic(zone));
}

bool NetworkExcluded(const Zone *zone, int networkId)
{
    return zone && zone->ExcludeNetwork && IDSetIsMember(zone->ExcludeNetwork, networkId);
}

// The networks an attacker in the zone can reach: the zone's own and, for
// the main zone with networks everywhere, every network that spans
// several zones.
// Per network id, how many zones hold it and whether one of them is in the
// main office (offsite 0) or off site (1): NetworkInSeveralZones,
// NetworkInMainOffice and the off-site test of NetworkGetUse for every
// network in one walk over the zones' sets.
struct NetworkZones {
    std::vector<int> zones;
    std::vector<char> main, offsite;
};

void NetworkZonesNow(NetworkZones *out)
{
    // A negative network total is treated as 0, and ids beyond the total are skipped below, so the
    // vectors are indexed within their size.
    size_t n = (size_t)(Enterprise.totalNetworks > 0 ? Enterprise.totalNetworks : 0);
    out->zones.assign(n, 0);
    out->main.assign(n, 0);
    out->offsite.assign(n, 0);
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++) {
        Zone *zone = ZoneGetById(IDSetGet(Enterprise.zoneIds, i));
        if (!zone || !zone->networkSet)
            continue;
        bool away = ZoneIsOffsite(zone);
        for (int k = 0; k < IDSetSize(zone->networkSet); k++) {
            int id = IDSetGet(zone->networkSet, k);
            if (id < 0 || (size_t)id >= n)
                continue;
            // A network in two main-office zones and one off-site zone ends with zones 3, main 1
            // and offsite 1.
            out->zones[(size_t)id]++;
            (away ? out->offsite : out->main)[(size_t)id] = 1;
        }
    }
}

// NetworkZonesNow kept for the pass: the wire tap asks for every user and
// asset, and an attack changes no zone's networks (a new stamp, outside a
// pass every call, reads them again).
const NetworkZones &NetworkZonesHeld()
{
    static NetworkZones held;
    static uint64_t heldStamp = 0;
    uint64_t stamp = SimPassStamp();
    // Stamp 0 means no pass is running, so the data is read afresh. That also stores 0 in
    // heldStamp, which makes the next pass read it again. The returned reference sees its contents
    // replaced at such a refresh.
    if (stamp == 0 || stamp != heldStamp) {
        NetworkZonesNow(&held);
        heldStamp = stamp;
    }
    return held;
}

std::vector<int> ZoneNetworks(const Zone *zone, int zoneId)
{
    std::vector<int> out;
    for (int i = 0; zone->networkSet && i < IDSetSize(zone->networkSet); i++)
        out.push_back(IDSetGet(zone->networkSet, i));
    // The main zone gains networks held by more than one zone when NetworksEverywhere is set. The
    // find keeps a network the main zone already lists from appearing twice.
    if (zoneId == ZoneGetMainId() && NetworksEverywhere) {
        const NetworkZones &held = NetworkZonesHeld();
        for (int i = 0; i < IDSetSize(Enterprise.networkIds); i++) {
            int n = IDSetGet(Enterprise.networkIds, i);
            bool several = n >= 0 && (size_t)n < held.zones.size() && held.zones[(size_t)n] > 1;
            if (several && std::find(out.begin(), out.end(), n) == out.end())
                out.push_back(n);
        }
    }
    return out;
}

// ZoneNetworks kept for the pass, per zone: the wire tap asks for every
// zone the user can enter, for every user and asset, and an attack changes
// no zone's networks. Outside a pass every call reads them again.
const std::vector<int> &ZoneNetworksHeld(const Zone *zone, int zoneId)
{
    static std::unordered_map<int, std::vector<int>> held;
    static uint64_t heldStamp = 0;
    static std::vector<int> now;
    uint64_t stamp = SimPassStamp();
    // Outside a pass the reference points at one shared vector that the next such call overwrites,
    // so a caller that makes further calls while iterating needs a copy.
    if (stamp == 0) {
        now = ZoneNetworks(zone, zoneId);
        return now;
    }
    // Clearing on a new stamp invalidates lists handed out earlier. Within one pass, adding
    // another zone leaves them valid, as unordered_map keeps references to its elements when it
    // grows.
    if (stamp != heldStamp) {
        held.clear();
        heldStamp = stamp;
    }
    auto found = held.find(zoneId);
    if (found == held.end())
        found = held.emplace(zoneId, ZoneNetworks(zone, zoneId)).first;
    return found->second;
}

}  // namespace

const char *ComputerEntryNote(int computerId)
{
    if (computerId < 0 || computerId > COMPUTER_TABLE_SIZE)
        return "";
    // A note set during the current try takes precedence over the route note, and an id outside
    // the table gives an empty string rather than null. The pointer refers to shared storage that
    // a later reset can empty.
    if (entryNotes[computerId][0])
        return entryNotes[computerId];
    return ComputerRouteNote(computerId);
}

// The note and the listing belong together: AttackMarksReset visits only listed computers, so a
// note written without listing would survive into the next user's text and trip AuditMarks. Null
// text stores an empty note.
void ComputerSetEntryNote(int computerId, const char *text)
{
    if (computerId >= 0 && computerId <= COMPUTER_TABLE_SIZE) {
        snprintf(entryNotes[computerId], ATTACK_NOTE_SIZE, "%s", text ? text : "");
        ProblemMarksListComputer(computerId);
    }
}

const char *AttackZoneEntered() { return zoneEntered; }

namespace {

// The bits of a computer's marks the clearing leaves (they outlive one try).
const uint64_t KEPT_MARKS = (0x40000ull | 0x200000ull) << 32;

// Off by default because the audit walks all live computers and devices on each reset, the work
// that the lists of written records avoid.
bool marksAudit = false;

// A live computer of the table straight from it (one outside through the
// checked look-up): clears its marks and note. True when the id is not live:
// the record keeps its marks and stays listed.
bool ClearComputerMarks(int32_t id)
{
    IDSet *ids = Enterprise.computerIds;
    if (!ids || !IDSetIsMember(ids, id))
        return true;
    Computer *c = id < Enterprise.totalComputers
                      ? (Enterprise.computers[id].exists ? &Enterprise.computers[id] : nullptr)
                      : ComputerGetById(id);
    // The mask keeps two bits of the high word and drops the rest, including all bits of the low
    // word.
    if (c)
        c->problemFlags &= KEPT_MARKS;
    if (id <= COMPUTER_TABLE_SIZE)
        entryNotes[id][0] = '\0';
    return false;
}

// The same for a device.
bool ClearDeviceMarks(int32_t id)
{
    IDSet *ids = Enterprise.deviceIds;
    if (!ids || !IDSetIsMember(ids, id))
        return true;
    Device *d = DeviceGetById(id);
    if (!d)
        return true;
    // Unlike computers, devices keep no marks across tries.
    d->problemFlags = 0;
    return false;
}

// Every live record, as the clearing must have left it.
void AuditMarks()
{
    // Checks the result of the list-driven clearing against the full tables. A record still marked
    // here was written without being listed, and the program stops instead of carrying stale marks
    // on.
    if (IDSet *ids = Enterprise.computerIds)
        for (int i = 0; i < IDSetSize(ids); i++) {
            int id = IDSetGet(ids, i);
            Computer *c = id >= 0 && id < Enterprise.totalComputers
                              ? (Enterprise.computers[id].exists ? &Enterprise.computers[id] : nullptr)
                              : ComputerGetById(id);
            if (c && (c->problemFlags & ~KEPT_MARKS))
                FatalError("unlisted computer marks", SOURCE, __LINE__);
            if (id >= 0 && id <= COMPUTER_TABLE_SIZE && entryNotes[id][0])
                FatalError("unlisted entry note", SOURCE, __LINE__);
        }
    if (IDSet *ids = Enterprise.deviceIds)
        for (int i = 0; i < IDSetSize(ids); i++)
            if (Device *d = DeviceGetById(IDSetGet(ids, i)); d && d->problemFlags)
                FatalError("unlisted device marks", SOURCE, __LINE__);
}

}  // namespace

void AttackMarksAudit(bool on) { marksAudit = on; }

// Must run before a user's avenues are tried, otherwise the marks and notes of the previous user
// would show up in this user's explanation. A null asset skips only the asset texts; computers,
// devices and zoneEntered are still cleared.
void AttackMarksReset(Asset *asset)
{
    if (asset) {
        AssetClearText(asset, ASSET_TEXT_ATTACK);
        AssetClearText(asset, ASSET_TEXT_ROUTE);
    }
    // Asked before every user's avenues of every asset: only the records
    // written since the last clearing carry marks (problem_marks.h).
    ProblemMarksKeepComputers(ClearComputerMarks);
    ProblemMarksKeepDevices(ClearDeviceMarks);
    if (marksAudit)
        AuditMarks();
    zoneEntered[0] = '\0';
}

void RemoteAccessText(Computer *c, Asset *asset, char *text, size_t size, int mode)
{
    if (!c || !text || !size)
        return;
    // Several marks can be set at once and the first matching branch supplies the text. With
    // 0x41000 the answer is the configuration sentence, because 0x40000 is tested before 0x1000.
    uint32_t low = (uint32_t)c->problemFlags, high = (uint32_t)(c->problemFlags >> 32);
    const char *note = ComputerEntryNote(ComputerGetId(c));
    const char *assetName = asset ? asset->name : "";
    std::string out;
    if (low & 0x40000) {
        out = Format("Remote access to %s and %s were permitted by the configuration settings.", c->name, assetName);
    } else if (((low & 0x8001b) || (high & 0x100) || (low & 0x20000) || (low & 0x10000)) && note[0]) {
        out = Format("Remote access to %s was gained because %s", c->name, note);
    } else if (low & 0x200) {
        // This branch also catches computers whose earlier marks matched but had no note. Without
        // a note the wording depends on the mode: bit 2 gives corruption, anything else gives the
        // asset being sent out.
        if (note[0])
            out = Format("Remote access to %s was gained because %s", c->name, note);
        else if (mode & 2)
            out = Format("Malware on %s receieved remote instructions from the attacker to corrupt the asset.",
                         c->name);
        else
            out = Format("Malware on %s sent the asset to the attacker (lightly encrypted  to avoid detection).",
                         c->name);
        if (c->malwareNote[0])
            out += std::string(" Malware appeared because ") + c->malwareNote;
    } else if (low & 0x1000) {
        out = note[0] ? Format("Remote access to %s was gained because %s and an operating system flaw was exploited "
                               "to compromise the asset.",
                               c->name, note)
                      : Format("Remote access to %s was obtained through an operating system flaw.", c->name);
    } else if (note[0]) {
        out = Format("Remote access to %s was obtained because %s.", c->name, note);
    }
    // Runs even when no branch matched, so the caller's buffer is then emptied and does not keep
    // old text.
    snprintf(text, size, "%s", out.c_str());
}

// Kind 1 takes the user's own zones without a strength test, kind 3 yields none, and other kinds
// test each zone against the level. The list is replaced on each call, so it must be read before
// the next one and released with CandidateZonesFree.
bool PhysicalCandidateZones(int level, int kind, User *user, bool withGuards, bool random)
{
    candidates.clear();
    if (kind == 3)
        return false;
    int mainId = ZoneGetMainId();
    Zone *mainZone = mainId >= 0 ? ZoneGetById(mainId) : nullptr;
    for (int i = 0; Enterprise.zoneIds && i < IDSetSize(Enterprise.zoneIds); i++) {
        int id = IDSetGet(Enterprise.zoneIds, i);
        Zone *zone = ZoneGetById(id);
        if (!zone || !zone->exists)
            continue;
        if (kind == 1) {
            // The second field holds the zone's strength here, not the margin of a passed test as
            // for the tested kinds.
            if (user && user->zoneSet && IDSetIsMember(user->zoneSet, id))
                candidates.push_back({id, (float)zone->strength});
            continue;
        }
        // With random set, a new roll up to the level is drawn for each zone, and the same roll is
        // used against the main zone below.
        float test = random ? gfxRandomFloat((float)level) : (float)level;
        if (!ZonePasses(zone, test, withGuards))
            continue;
        float margin = test - (float)ZoneValue(zone, withGuards);
        // An inner zone on site is reached through the main zone, so both must pass and the margin
        // is the main zone's. With test 400, zone value 150 and main value 350 the margin is 50,
        // not 250. Off-site zones skip this step.
        if (!ZoneIsOffsite(zone) && id != mainId && mainZone) {
            if (!ZonePasses(mainZone, test, withGuards))
                continue;
            margin = test - (float)ZoneValue(mainZone, withGuards);
        }
        candidates.push_back({id, margin});
    }
    return !candidates.empty();
}

int CandidateZoneCount() { return (int)candidates.size(); }
// The pointer leads into the shared list and becomes invalid when the list is refilled or freed.
// An index out of range gives null.
const CandidateZone *CandidateZoneGet(int index)
{
    return index >= 0 && index < (int)candidates.size() ? &candidates[index] : nullptr;
}
void CandidateZonesFree() { candidates.clear(); }

// Needs a route from the given workstation to the target; the asset must not be null because its
// name goes into the text. It books its own success when record is set, so the caller must not
// book it again.
bool AttackFromGoalComputer(Computer *target, int fromId, Asset *asset, int level, int mode, int kind, int cost,
                            User *user, bool record, uint64_t *reasons, char *text, size_t size)
{
    if (!target || fromId < 0)
        return false;
    char route[ROUTE_TEXT_SIZE] = "";
    if (!RouteFromPlace(fromId, target, asset, mode, level, user, route, reasons))
        return false;
    snprintf(attackReasonText, sizeof attackReasonText, "%s", route);
    // An explanation already in text is kept, so a caller that tries several places must empty it
    // before each one. An empty route text is replaced by one composed from the target's marks.
    if (!text[0]) {
        if (!attackReasonText[0])
            RemoteAccessText(target, asset, attackReasonText, sizeof attackReasonText, mode);
        Put(text, size,
            Format((mode & 2) ? "maliciously modified %s because %s" : "read %s because %s", asset->name,
                   attackReasonText));
    }
    if (record)
        AttackRecordSuccess(asset, user, mode, *reasons, level, cost, text, kind);
    return true;
}

// The zone must be reachable first. Then a stolen account is tried, next the rights the user or
// the public already has, and last breaking into the computer, so the text names the first of
// these that works.
bool AttackLocalAccess(Computer *c, int level, int assetId, int mode, User *user, uint64_t *reasons, char *text,
                       size_t size)
{
    Asset *asset = assetId >= 0 ? AssetGetById(assetId) : nullptr;
    if (!c || !asset || !user || c->zone == INVALID_ID)
        return false;
    int userId = UserGetId(user);
    int cid = ComputerGetId(c);
    bool brokeIn = false;
    if (!UserCanReachZone(userId, c->zone, level, &brokeIn))
        return false;
    int victim = INVALID_ID;
    int publicId = GroupFind("Public");
    // All bits of the mode must be granted: a mask of 1 does not satisfy a mode of 3.
    bool publicRights = asset->ActualAccessList && publicId >= 0 &&
                        (RightsGetGroupMask(asset->ActualAccessList, publicId) & mode) == mode;
    // A profile admission counts as an account only together with a device on the computer that
    // reads cards; a local account needs neither.
    bool account = ComputerHasLocalUser(c, userId) ||
                   (ComputerProfileAdmitsUser(c, userId) && ComputerIdDeviceReadsCards(c));
    // The same computer is passed as both the place and the target, since here the user stands at
    // the machine that holds the asset.
    if (CredentialTheft(user, reasons, asset, c, c, level, mode, &victim)) {
        User *v = UserGetById(victim);
        Put(text, size,
            Format((mode & 2) ? "maliciously modified %s using %s's account because %s"
                              : "read %s using %s's account because %s",
                   asset->name, v ? v->Name : "", ComputerEntryNote(cid)));
    } else if ((publicRights && !ComputerHasSetting(c, "LocalAuthentication:")) ||
               (account && UserHasAssetRight(userId, cid, assetId, mode))) {
        Put(text, size,
            Format((mode & 2) ? "maliciously modified %s because access was permitted to %s and to the asset."
                              : "read %s because access was permitted to %s and to the asset.",
                   asset->name, c->name));
    } else {
        char note[ATTACK_NOTE_SIZE] = "";
        // The last resort. If this fails, neither text nor zoneEntered has been written by this
        // function, and the caller may go on to the island hop.
        if (!ComputerBreakIn(c, level, assetId, mode, user, reasons, note, sizeof note))
            return false;
        if (mode & 2)
            Put(text, size, Format(" maliciously modified %s.  %s ", asset->name, note));
        else if (note[0])
            Put(text, size, Format(" read %s.  %s ", asset->name, note));
        else
            Put(text, size, Format(" read %s. ", asset->name));
    }
    Zone *zone = ZoneGetById(c->zone);
    snprintf(zoneEntered, sizeof zoneEntered, "%s", zone ? zone->Name : "");
    // Bit 0x20 of the high word records that the zone was reached without brokeIn being set, which
    // is the opposite case to a forced entry.
    if (!brokeIn)
        *reasons |= 0x20ull << 32;
    return true;
}

bool AttackInternetZombie(Computer *c, User *user, int level, Asset *asset, int mode, uint64_t *reasons,
                          char *text, size_t size)
{
    int domain = INVALID_ID;
    char route[ROUTE_TEXT_SIZE] = "";
    if (!AttackerRouteFromInternet(c, level, asset, mode, user, reasons, route, sizeof route, &domain))
        return false;
    std::string from;
    // A negative domain or an empty name leaves the domain part out of the sentence.
    const char *domainName = domain >= 0 ? DomainGetName(domain) : nullptr;
    if (domainName && domainName[0])
        from = Format(" (from the %s domain)", domainName);
    char remote[ATTACK_NOTE_SIZE] = "";
    // Composed after the route search succeeded, because it reads the target's marks and entry
    // note as they stand at that moment.
    RemoteAccessText(c, asset, remote, sizeof remote, mode);
    Put(text, size,
        Format((mode & 2) ? " maliciously modified %s via some zombie computer on the Internet%s. %s"
                          : " read %s via some zombie computer on the Internet%s. %s",
               asset->name, from.c_str(), remote));
    return true;
}

// Looks for a place from which the target can be reached, in three stages, and stops at the first
// hit. A hit through a network leaves the stone and victim at INVALID_ID and names the attacker's
// computer. With emailProtected only the stolen accounts of the second stage are tried.
bool IslandHopSearch(Computer *target, int level, int mode, Asset *asset, User *user, bool emailProtected,
                     int random, int *stoneOut, int *victimOut, uint64_t *reasons, char *stoneName,
                     size_t stoneNameSize)
{
    if (level == 0 || !target || !user)
        return false;
    // From -1 upward the level becomes a roll: level 50 turns into 0 to 49. AttackIslandHop passes
    // -2, which keeps the level as it is and also keeps all zones in the search.
    if (random >= -1 && level > 0)
        level = ovRand() % level;
    *stoneOut = INVALID_ID;
    *victimOut = INVALID_ID;
    int userId = UserGetId(user);
    char scratch[ROUTE_TEXT_SIZE];
    int domain = INVALID_ID;
    const uint64_t incoming = *reasons;
    // 1. A leased line of the main office.
    if (!emailProtected) {
        for (int i = 0; i < IDSetSize(Enterprise.networkIds); i++) {
            int n = IDSetGet(Enterprise.networkIds, i);
            // The Internet is excluded here because a zombie on it is a separate avenue,
            // AttackInternetZombie.
            if (n == internetNetworkId || !NetworkInMainOffice(n) || NetworkGetUse(n) != 2)
                continue;
            if (AttackerRouteFromNetwork(target, level, asset, mode, n, user, reasons, scratch, sizeof scratch,
                                         &domain)) {
                Put(stoneName, stoneNameSize, "Attacker's computer");
                return true;
            }
            *reasons = incoming;
        }
    }
    // 2. A component in a zone the user can enter.
    for (int z = 0; z < IDSetSize(Enterprise.zoneIds); z++) {
        int zoneId = IDSetGet(Enterprise.zoneIds, z);
        Zone *zone = ZoneGetById(zoneId);
        bool brokeIn = false;
        if (!zone || !zone->computerSet || IDSetIsEmpty(zone->computerSet))
            continue;
        if (!UserCanReachZone(userId, zoneId, level, &brokeIn))
            continue;
        // For random of 0 or more, a remainder of 5 to 9 skips the zone and 0 to 4 keeps it, so
        // roughly half of the reachable zones are searched.
        if (random >= 0 && ovRand() % 10 > 4)
            continue;
        // While the asset is being moved, stolen accounts are not considered; the log-in and
        // break-in loop below still runs.
        if (!asset || !asset->moveInProgress) {
            for (int i = 0; i < IDSetSize(zone->computerSet); i++) {
                Computer *stone = ComputerGetById(IDSetGet(zone->computerSet, i));
                if (!stone || stone == target)
                    continue;
                int victim = INVALID_ID;
                // The stone is where the account is used and the target is what it opens. Success
                // fills victimOut, which AttackIslandHop uses to choose its wording.
                if (CredentialTheft(user, reasons, asset, stone, target, level, mode, &victim)) {
                    User *v = UserGetById(victim);
                    snprintf(attackReasonText, sizeof attackReasonText, "compromised %s using %s's account on %s",
                             asset ? asset->name : "", v ? v->Name : "", stone->name);
                    *stoneOut = ComputerGetId(stone);
                    *victimOut = victim;
                    Put(stoneName, stoneNameSize, stone->name);
                    return true;
                }
                *reasons = incoming;
            }
        }
        if (emailProtected)
            continue;
        for (int i = 0; i < IDSetSize(zone->computerSet); i++) {
            int stoneId = IDSetGet(zone->computerSet, i);
            Computer *stone = ComputerGetById(stoneId);
            if (!stone || stone == target)
                continue;
            char note[ATTACK_NOTE_SIZE] = "";
            // A break-in is attempted only if the user cannot simply log in. It gets INVALID_ID
            // for the asset because the stone is a stepping stone and need not hold it.
            bool inside = UserCanLogInLocally(user, stoneId) ||
                          ComputerBreakIn(stone, level, INVALID_ID, mode, user, reasons, note, sizeof note);
            // Being inside the stone is not enough: a route from it to the target must exist too.
            // Otherwise the bits gathered by the break-in are rolled back below.
            if (inside && RouteFromPlace(stoneId, target, asset, mode, level, user, scratch, reasons)) {
                *stoneOut = stoneId;
                Put(stoneName, stoneNameSize, stone->name);
                return true;
            }
            *reasons = incoming;
        }
    }
    // 3. A network of a zone the user can enter.
    if (emailProtected)
        return false;
    // A network can belong to several zones; the set lets it be searched once. It is owned here,
    // so the loops end through found and not by return, which would skip the destroy.
    IDSet *tried = IDSetCreate(8);
    bool found = false;
    for (int z = 0; z < IDSetSize(Enterprise.zoneIds) && !found; z++) {
        int zoneId = IDSetGet(Enterprise.zoneIds, z);
        Zone *zone = ZoneGetById(zoneId);
        bool brokeIn = false;
        if (!zone || !UserCanReachZone(userId, zoneId, level, &brokeIn))
            continue;
        // A copy: the searches below may begin a new pass.
        std::vector<int> networks = ZoneNetworksHeld(zone, zoneId);
        for (size_t i = 0; i < networks.size() && !found; i++) {
            int n = networks[i];
            if (n == internetNetworkId || NetworkExcluded(zone, n) || IDSetIsMember(tried, n))
                continue;
            IDSetAdd(tried, n);
            if (AttackerRouteFromNetwork(target, level, asset, mode, n, user, reasons, scratch, sizeof scratch,
                                         &domain)) {
                Put(stoneName, stoneNameSize, "Attacker's computer");
                // No stone is involved in this case, so the zone name is what AttackIslandHop has
                // to tell where the user entered.
                snprintf(zoneEntered, sizeof zoneEntered, "%s", zone->Name);
                found = true;
            } else {
                *reasons = incoming;
            }
        }
    }
    IDSetDestroy(tried);
    return found;
}

// Wraps IslandHopSearch and turns its findings into one sentence. The caller books the success,
// and the stone and victim outputs are written only when the search succeeds.
bool AttackIslandHop(Computer *c, User *user, int level, Asset *asset, int mode, bool emailProtected, int *stoneOut,
                     int *victimOut, uint64_t *reasons, char *text, size_t size)
{
    int stone = INVALID_ID, victim = INVALID_ID;
    char stoneName[COMPUTER_NAME_SIZE] = "";
    if (!IslandHopSearch(c, level, mode, asset, user, emailProtected, -2, &stone, &victim, reasons, stoneName,
                         sizeof stoneName))
        return false;
    std::string out = Format((mode & 2) ? " maliciously modified %s using %s. " : " read %s using %s. ",
                             asset->name, stoneName);
    Computer *stoneComputer = stone >= 0 ? ComputerGetById(stone) : nullptr;
    Zone *zone = nullptr;
    // Needs both an account mark on the target and a known victim. This wording leaves zone null,
    // so no break-in of a zone is appended to it.
    if ((c->problemFlags & 0x8001b) && victim >= 0) {
        User *v = UserGetById(victim);
        out += Format("%s's account on %s was accessed because %s.  And that user's account had access to %s on %s.",
                      v ? v->Name : "", stoneName, stone >= 0 ? ComputerEntryNote(stone) : "", asset->name, c->name);
    } else {
        char remote[ATTACK_NOTE_SIZE] = "";
        RemoteAccessText(c, asset, remote, sizeof remote, mode);
        out += remote;
        // With a stone the zone is the one the stone stands in; without one it falls back to the
        // zone noted by the search. A hit on a main-office leased line notes none, so zone stays
        // null.
        if (stoneComputer) {
            out += ComputerEntryNote(stone);
            zone = stoneComputer->zone != INVALID_ID ? ZoneGetById(stoneComputer->zone) : nullptr;
        } else if (zoneEntered[0]) {
            zone = ZoneGetByName(zoneEntered);
        }
    }
    // A zone that admits the user needs no forced entry, so the remark is added only for one that
    // does not.
    if (zone && !ZoneLetsIn(zone, user))
        out += Format(" %s was broken into. ", zone->Name);
    Put(text, size, out);
    *stoneOut = stone;
    *victimOut = victim;
    return true;
}

bool AttackUserAvenues(Asset *asset, int mode, int level, User *user, int cost, int kind, bool emailProtected,
                       bool record, uint64_t *reasons, char *text, size_t size)
{
    // Done before the checks, so marks are cleared even for an asset that has no live computer.
    AttackMarksReset(asset);
    Computer *component = AssetComputer(asset);
    if (!component || !user)
        return false;
    int userId = UserGetId(user);
    bool attacker = IsAttacker(user);
    text[0] = '\0';

    // 1. From the user's goal workstations.
    if ((kind == 17 || kind == 10) && !attacker && !emailProtected) {
        uint32_t low = (uint32_t)*reasons, high = (uint32_t)(*reasons >> 32);
        // Applies to plain reading when the incoming reasons carry any of these bits. The user is
        // then treated as holding the read right for the duration of the search from his
        // workstations.
        bool temporary = mode == ATTACK_MODE_READ && ((low & 0x18000000) || (high & 0x18));
        // The temporary read right must not cost the user his real entry.
        Rights savedActual{}, savedRights{};
        if (temporary) {
            // Both lists are saved because the temporary grant goes through the asset. From here
            // to the restore nothing may return, or the grant would become permanent and the
            // copies would leak.
            RightsInit(&savedActual, AssetGetId(asset), RIGHTS_OWNER_ASSET, asset->computerId);
            RightsInit(&savedRights, AssetGetId(asset), RIGHTS_OWNER_ASSET, asset->computerId);
            RightsCopy(&savedActual, asset->ActualAccessList);
            RightsCopy(&savedRights, asset->rights);
            AssetSetActualUserRights(asset, userId, RIGHTS_READ);
        }
        std::vector<int> places;
        for (int u = 0; u < user->assetUsageCount; u++) {
            // Goals that share a workstation add it once. The user's own computer serves as a
            // fallback only if no goal names one.
            int place = UserGetGoalComputer(user, user->assetUsages[u].goalId);
            if (place >= 0 && std::find(places.begin(), places.end(), place) == places.end())
                places.push_back(place);
        }
        if (places.empty() && user->computer >= 0)
            places.push_back(user->computer);
        bool ok = false;
        for (int place : places) {
            // AttackFromGoalComputer writes its sentence only into an empty text, so leftovers
            // from the previous place have to go.
            text[0] = '\0';
            if (AttackFromGoalComputer(component, place, asset, level, mode, kind, cost, user, record, reasons, text,
                                       size)) {
                ok = true;
                break;
            }
        }
        // Restored whether or not a place succeeded, and before the result is returned; the saved
        // copies are freed only after being copied back.
        if (temporary) {
            RightsCopy(asset->ActualAccessList, &savedActual);
            RightsCopy(asset->rights, &savedRights);
            RightsFree(&savedActual);
            RightsFree(&savedRights);
        }
        if (ok)
            return true;
    }

    // 2. Local access, or a zombie on the Internet.
    if ((kind == 17 || kind == 18) && !emailProtected) {
        // On success all marks of the component are merged into the reasons together with bit 0x4.
        // On failure the flow goes on to the island hop for the same user.
        if (AttackLocalAccess(component, level, AssetGetId(asset), mode, user, reasons, text, size)) {
            *reasons |= (component->problemFlags & 0xffffffffull) | 0x4 | (component->problemFlags & ~0xffffffffull);
            if (record)
                AttackRecordSuccess(asset, user, mode, *reasons, level, cost, text, kind);
            // One success is booked once: the island hop does not follow.
            return true;
        }
    } else if (kind == 19 && !emailProtected) {
        // Kind 19 ends here either way; it has no fallback to the other avenues.
        if (!AttackInternetZombie(component, user, level, asset, mode, reasons, text, size))
            return false;
        if (record)
            AttackRecordSuccess(asset, user, mode, *reasons, level, cost, text, 19);
        return true;
    }

    // 3. The wire tap and the island hop.
    if (kind == 9)
        return AttackWireTap(asset, user, mode, level, cost, record, reasons);
    // Also reached with emailProtected set, which skips the earlier steps; the hop then tries
    // stolen accounts only.
    if (kind == 17 || kind == 18) {
        int stone = INVALID_ID, victim = INVALID_ID;
        if (!AttackIslandHop(component, user, level, asset, mode, emailProtected, &stone, &victim, reasons, text,
                             size))
            return false;
        if (record)
            AttackRecordSuccess(asset, user, mode, *reasons, level, cost, text, kind);
        return true;
    }
    // Reached by kinds without a further avenue here, such as 2, and 10 after its workstations
    // failed.
    return false;
}

// A level below 1 asks for a goal route, any other level for a route of the asset itself. Both
// outcomes share the texts and the booking below.
bool WireTapOnNetwork(const char *zoneName, Asset *asset, int level, int networkId, int mode, User *user, int cost,
                      bool record, uint64_t *reasons)
{
    // Callers must pass a placed asset; anything else stops the program here.
    if (!asset || !AssetIsPlaced(AssetGetId(asset)))
        FatalError("0", SOURCE, __LINE__);
    Network *network = NetworkGetById(networkId);
    if (!network || !user)
        return false;
    int assetId = AssetGetId(asset);
    std::string place = zoneName ? Format("in zone %s.", zoneName) : std::string(".");
    int victim = INVALID_ID;
    std::string description;
    const char *subversion = nullptr;
    int bookedLevel = level, bookedCost = cost;
    uint64_t bits;
    // With no usable strength only the attacker may tap, and what gets booked is the motive and
    // cost of the goal found, not the caller's level and cost.
    if (level < 1) {
        if (!IsAttacker(user))
            return false;
        int goalCost = 0, motive = 0, value = 0, component = INVALID_ID, u = INVALID_ID, goal = INVALID_ID;
        uint32_t words[2] = {0, 0};
        if (!NetworkFindGoalRoute(assetId, network, &goalCost, &motive, &subversion, &value, &component, &u, &goal,
                                  words))
            return false;
        bookedLevel = motive;
        bookedCost = goalCost;
        bits = 0xc000;
        victim = u;
    } else {
        int value = 0, component = INVALID_ID, u = INVALID_ID, goal = INVALID_ID;
        uint32_t words[2] = {0, 0};
        bool viaHops = false;
        // The value found must stay below the level. At level 50 a value of 50 fails, 30 succeeds
        // as inadequate assurance, and 0 succeeds as no protection on the network.
        if (!NetworkFindAssetRoute(assetId, network, mode, level, &value, &component, &u, words, &goal, &viaHops) ||
            value >= level)
            return false;
        if (value > 0)
            description = (mode & 1) ? "Asset encrypted on network, but with inadequate assurance. "
                                     : "Asset on network with data authentication, but with inadequate assurance. ";
        else
            description = (mode & 1) ? "Asset on network unencrypted." : "Asset on network without data authentication.";
        bits = 0x8000;
        victim = u;
    }
    if (mode == ATTACK_MODE_SPOOF)
        bits |= 0x4000;
    *reasons |= bits;
    User *v = victim >= 0 ? UserGetById(victim) : nullptr;
    // A removed user or the attacker is not named as the victim; the spoof text then speaks of
    // "the user" instead.
    if (v && (!v->exists || IsAttacker(v)))
        v = nullptr;
    std::string text;
    if (mode == ATTACK_MODE_SPOOF) {
        if (v) {
            text = Format(" modified %s's view of %s by tapping %s %s  %s", v->Name, asset->name, network->name,
                          place.c_str(), description.c_str());
            if (v->computer >= 0)
                ProblemMarkComputer(ComputerGetById(v->computer), 0x4000);
        } else {
            text = Format(" modified the user's view of %s by tapping %s %s.  %s", asset->name, network->name,
                          place.c_str(), description.c_str());
        }
    } else if (mode & 1) {
        text = Format(" compromised %s by tapping %s %s.  %s", asset->name, network->name, place.c_str(),
                      description.c_str());
    } else {
        text = Format(" compromised %s by hijacking a session on %s %s.  %s", asset->name, network->name,
                      place.c_str(), description.c_str());
    }
    // A trial run still sets the reason bits and may mark the victim's computer, but it leaves
    // attackReasonText and the asset's text alone.
    if (!record)
        return true;
    snprintf(attackReasonText, sizeof attackReasonText, "%s", text.c_str());
    AttackRecordSuccess(asset, user, mode, *reasons, bookedLevel, bookedCost, text.c_str(), 9);
    // Appended after the booking, to the attack text the asset then has. The length is limited to
    // one less than the buffer, so room for the terminator remains even when the text is already
    // full.
    if (subversion && subversion[0]) {
        char text[ASSET_TEXT_SIZE];
        snprintf(text, sizeof text, "%s", AssetText(asset, ASSET_TEXT_ATTACK));
        size_t used = strnlen(text, sizeof text - 1);
        snprintf(text + used, sizeof text - used, " %s", subversion);
        AssetSetText(asset, ASSET_TEXT_ATTACK, text);
    }
    return true;
}

// Reads the candidates, so PhysicalCandidateZones must have run and the list must not be freed
// yet. Networks returned are also added to tried, and one shared by two candidate zones is listed
// under the first.
std::vector<TapNetwork> WireTapZoneNetworks(const User *user, int level, IDSet *tried)
{
    std::vector<TapNetwork> out;
    // Above 55 any network; above 30 one the user's own computer is on.
    if (level <= 30)
        return out;
    int ownComputer = user ? user->computer : INVALID_ID;
    if (level <= 55 && ownComputer < 0)
        return out;
    for (const CandidateZone &candidate : candidates) {
        Zone *zone = ZoneGetById(candidate.zone);
        if (!zone)
            continue;
        for (int n : ZoneNetworksHeld(zone, candidate.zone)) {
            if (n == internetNetworkId || IDSetIsMember(tried, n) || NetworkExcluded(zone, n))
                continue;
            // At level 40 a user whose computer is on network 3 alone gets at most that network;
            // from 56 on this test no longer applies.
            if (level <= 55 && !NetworkHasComputer(ownComputer, n))
                continue;
            IDSetAdd(tried, n);
            out.push_back({candidate.zone, n});
        }
    }
    return out;
}

bool AttackWireTap(Asset *asset, User *user, int mode, int level, int cost, bool record, uint64_t *reasons)
{
    if (!asset || !user)
        return false;
    // Spoofing ignores the given level: -1 sends WireTapOnNetwork down its goal route. Reading and
    // modifying need at least 1.
    if (mode == ATTACK_MODE_SPOOF)
        level = -1;
    else if (level < 1)
        return false;
    // Below strength 1 only the attacker taps (the spoofed view): for anyone
    // else every network answers no, and no zone is looked at.
    if (level < 1 && !IsAttacker(user) && AssetIsPlaced(AssetGetId(asset))) {
        CandidateZonesFree();
        return false;
    }
    // Collects the networks already tapped, so that the zone stage does not repeat those of the
    // first stage.
    IDSet *tried = IDSetCreate(8);
    bool ok = false;
    // A tap that fails changes no zone: the zones' networks are read once.
    const NetworkZones &held = NetworkZonesHeld();
    for (int i = 0; i < IDSetSize(Enterprise.networkIds) && !ok; i++) {
        int n = IDSetGet(Enterprise.networkIds, i);
        bool known = n >= 0 && (size_t)n < held.main.size();
        // In a main-office zone and in an off-site one (NetworkGetUse 2).
        if (n == internetNetworkId || !known || !held.main[(size_t)n] || !held.offsite[(size_t)n])
            continue;
        IDSetAdd(tried, n);
        ok = WireTapOnNetwork(nullptr, asset, level, n, mode, user, cost, record, reasons);
    }
    // The Internet is tapped only after the leased lines failed, and no zone name is passed for
    // either of them.
    if (!ok && internetNetworkId >= 0 && NetworkGetById(internetNetworkId)) {
        IDSetAdd(tried, internetNetworkId);
        ok = WireTapOnNetwork(nullptr, asset, level, internetNetworkId, mode, user, cost, record, reasons);
    }
    if (!ok) {
        // At 30 and below no zone's network can be tapped.
        std::vector<TapNetwork> networks;
        if (level > 30) {
            // The attacker has zones tested against the level with guards counted, while other
            // users get the zones they belong to.
            PhysicalCandidateZones(level, IsAttacker(user) ? 2 : 1, user, true, false);
            networks = WireTapZoneNetworks(user, level, tried);
        }
        // Can be freed before the taps because networks holds its own zone and network ids.
        CandidateZonesFree();
        for (size_t i = 0; i < networks.size() && !ok; i++) {
            Zone *zone = ZoneGetById(networks[i].zone);
            ok = WireTapOnNetwork(zone ? zone->Name : nullptr, asset, level, networks[i].network, mode, user, cost,
                                  record, reasons);
        }
    }
    IDSetDestroy(tried);
    return ok;
}
