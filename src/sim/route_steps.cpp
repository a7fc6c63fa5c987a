// The recursive steps of the route search: from a network to its devices
// and computers, through each of them to their other networks, and onto
// the target. Every step pops what it pushed and leaves the tunnel list as
// it found it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/dslist.h"
#include "base/idset.h"
#include "model/access_matrix.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/network.h"
#include "model/pki_records.h"
#include "model/software.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "model/vpn_profiles.h"
#include "model/ssl_tls.h"
#include "model/problem_marks.h"
#include "scenario/filter_section.h"
#include "scenario/organization_options.h"
#include "sim/attack_routes.h"
#include "sim/email_goals.h"
#include "sim/email_protection.h"
#include "sim/filter_blocks.h"
#include "sim/attack_engine.h"
#include "sim/malware_caches.h"
#include "sim/sim_pass.h"

// The access checks at the target, remembered for one search: the same
// last computer, entry network and target network come up again on every
// route that ends there, and the check reads nothing the search changes.
namespace {
// One question put to the access table and its answer. The first six fields are the key and must
// all match; access alone is the answer. The reason and access mode the table also hands back are
// not kept, so RouteAccessCheck cannot supply them to a caller.
struct AccessSeen {
    int last, target, entryNetwork, network, asset, mode, access;
};
std::vector<AccessSeen> accessSeen;
}  // namespace

// Entries carry no mark of the search or model state they came from, so this has to run before a
// search that could see different access data; otherwise old answers are returned as current ones.
void RouteAccessForget() { accessSeen.clear(); }

namespace {
// Where reads for one asset are written down while a recording is on. The vector belongs to the
// caller and must outlive the recording; a null pointer means nothing is recorded.
std::vector<int32_t> *assetReads = nullptr;
int assetReadsOf = INVALID_ID;
}  // namespace

// Starts a recording for one asset, replacing the one before it, or stops it when into is null.
// Reads made for another asset, or for none, are left out of the list.
void RouteAssetReadsRecord(std::vector<int32_t> *into, int assetId)
{
    assetReads = into;
    assetReadsOf = assetId;
}

// Looks the question up among the remembered ones and asks AccessTableCheck only when it is new.
// Both computers are used at once for their ids, and callers that have no last computer skip this
// call and take ACCESS_ALLOWED themselves.
int RouteAccessCheck(Computer *last, Computer *target, int entryNetwork, int network, int assetId, int mode)
{
    int lastId = ComputerGetId(last), targetId = ComputerGetId(target);
    for (const AccessSeen &a : accessSeen)
        if (a.last == lastId && a.target == targetId && a.entryNetwork == entryNetwork && a.network == network &&
            a.asset == assetId && a.mode == mode)
            return a.access;
    int reason, accessMode;
    int access = AccessTableCheck(last, target, entryNetwork, network, assetId, mode, &reason, &accessMode);
    // Only a question that reaches the table is written down, as a remembered answer has returned
    // above. A record is seven numbers: the tag, last computer, target, entry network, target
    // network, mode and answer. The asset is left out because the recording is for a single one.
    if (assetReads && assetId == assetReadsOf && assetId != INVALID_ID)
        assetReads->insert(assetReads->end(),
                           {ROUTE_READ_ACCESS, lastId, targetId, entryNetwork, network, mode, access});
    // The cap bounds the linear scan above. Once 512 answers are held, further questions are still
    // answered correctly, but they go to the table each time they come up.
    if (accessSeen.size() < 512)
        accessSeen.push_back({lastId, targetId, entryNetwork, network, assetId, mode, access});
    return access;
}

// The two checks that let a route leave a stepping stone, kept for the
// walks of a pass: the remote login of the search's user from the computer
// before, and the remote-access check. The check asked at a step names no
// asset and no mode, so what it says depends on the computer, the level
// and the user alone (not on the network the route leaves by: with no
// asset the grant it may ask refuses at once), and on what the walks read
// of the model, the exposure caches and the few settings below. Its one
// write, the patch bits ComputerVulnerableServices puts on the computer's
// problem flags, is kept with the answer and made again when the answer
// is taken. Only the fast search keeps them; the plain one asks each time.
namespace {
// The two bits are 0x10000 and 0x20000, the same pair ExpandNetwork tests on the last computer for
// patchSkip. That is why an answer taken from the kept ones has to write them again: a later step
// reads them.
const uint64_t PATCH_BITS = 0x30000;   // the bits ComputerVulnerableServices writes

// The first three fields are the key, can is the answer. It holds no pointers, so the list can
// simply be cleared.
struct StoneLogin {
    int32_t user, server, client;
    bool can;
};
// The key is computer, level, user, itRatio and context; the rest is what the check returned or
// wrote. The struct has no destructor, so the services set is freed only by StonesDrop, and an
// entry must not be erased in another way.
struct StoneAccess {
    int32_t computer, level, user, itRatio;
    uint8_t context;   // the bogus smart card mark, the LAN hashes, networks everywhere
    bool leave;
    uint64_t reasons, patchBits;
    IDSet *services;   // none when the check left the set empty
    std::string text;
};
std::vector<StoneLogin> stoneLogins;
std::vector<StoneAccess> stoneAccess;
// The walk stamp and cache generation the kept answers belong to. A stamp of 0 stands for no valid
// answers, which is why StonesKept also treats a 0 from the pass as a reason to ask afresh.
uint64_t stonesStamp = 0, stonesGeneration = 0;
bool stonesShared = true;
uint64_t stonesAnswered = 0;   // remote-access checks answered from the kept ones

// The sets are destroyed before the list is cleared, since clearing the vector would only lose the
// pointers to them.
void StonesDrop()
{
    for (StoneAccess &a : stoneAccess)
        if (a.services)
            IDSetDestroy(a.services);
    stoneAccess.clear();
    stoneLogins.clear();
}

// Whether the kept answers may serve this step; drops them when the pass,
// the model or the exposure caches moved.
bool StonesKept()
{
    // With sharing off the stamp is forced to 0, so both cases where answers may not be kept take
    // the same way out: drop what is held once, then return false on each later call at little
    // cost.
    uint64_t stamp = stonesShared ? SimPassWalkStamp() : 0;
    if (stamp == 0) {
        if (stonesStamp != 0)
            StonesDrop();
        stonesStamp = 0;
        return false;
    }
    uint64_t generation = ExposureCacheGeneration();
    // The test is for difference, not for a larger number, so a change in either value empties
    // both lists. Both are then stored together, and the answers added from here on belong to this
    // pair.
    if (stamp != stonesStamp || generation != stonesGeneration) {
        StonesDrop();
        stonesStamp = stamp;
        stonesGeneration = generation;
    }
    return true;
}

// The user must not be null, as its id is the first part of the key; RouteThroughComputer tests
// that before calling. A full list only stops new answers from being kept.
bool StoneLoginAllowed(User *user, int serverId, int clientId)
{
    if (!StonesKept())
        return UserCanLogInRemotely(user, serverId, clientId);
    int userId = UserGetId(user);
    for (const StoneLogin &l : stoneLogins)
        if (l.user == userId && l.server == serverId && l.client == clientId)
            return l.can;
    bool can = UserCanLogInRemotely(user, serverId, clientId);
    if (stoneLogins.size() < 4096)
        stoneLogins.push_back({userId, serverId, clientId, can});
    return can;
}

// RemoteAccessCheck at a step, into empty reasons, services and text.
bool StoneAccessCheck(Computer *computer, int level, int userId, int network, uint64_t *reasons, IDSet *services,
                      char *text, int textSize)
{
    if (!StonesKept())
        return RemoteAccessCheck(computer, level, INVALID_ID, 0, userId, network, reasons, services, text, textSize);
    // The network is left out of the key on purpose, so an answer found for one way out of a
    // computer serves the computer's other networks too. A check that came to depend on the
    // network would need it added here and in StoneAccess.
    int id = ComputerGetId(computer);
    int itRatio = ITRatio();
    // Three settings packed in one byte so that a single comparison covers them. With a bogus card
    // marked and networks everywhere set, but no LAN hashes, the value is 1 + 4 = 5.
    uint8_t context = (uint8_t)((BogusSmartCardMarked() ? 1 : 0) | (LanPWHash ? 2 : 0) | (NetworksEverywhere ? 4 : 0));
    for (const StoneAccess &a : stoneAccess)
        if (a.computer == id && a.level == level && a.user == userId && a.itRatio == itRatio &&
            a.context == context) {
            stonesAnswered++;
            // Through the marks' writer, as the check itself writes them:
            // the clearing visits only the records it lists.
            ProblemMarkComputer(computer, a.patchBits);
            *reasons |= a.reasons;
            // Nothing is copied when the check found no services; the caller's set came in empty,
            // so leaving it alone gives the same result.
            if (a.services)
                IDSetCopy(services, a.services);
            RouteTextCopy(text, (size_t)textSize, a.text.c_str());
            return a.leave;
        }
    // The patch bits the check writes, told apart from those already set.
    uint64_t held = computer->problemFlags & PATCH_BITS;
    // The bits are cleared first so that those found afterwards are the check's own. Say 0x10000
    // was set and the check writes 0x20000: written becomes 0x20000, the entry keeps just that,
    // and the flags end as 0x30000 once held is put back.
    computer->problemFlags &= ~PATCH_BITS;
    // A separate zeroed variable collects the reasons, so the kept entry does not pick up whatever
    // the caller already had in its own.
    uint64_t own = 0;
    bool leave = RemoteAccessCheck(computer, level, INVALID_ID, 0, userId, network, &own, services, text, textSize);
    uint64_t written = computer->problemFlags & PATCH_BITS;
    computer->problemFlags |= held;
    *reasons |= own;
    // The set is cloned because the caller's one goes on to a route hop or is destroyed, while the
    // entry must keep its members until StonesDrop.
    if (stoneAccess.size() < 4096)
        stoneAccess.push_back({id, level, userId, itRatio, context, leave, own, written,
                               IDSetIsEmpty(services) ? nullptr : IDSetClone(services), text});
    return leave;
}
}  // namespace

// A running total: neither StonesDrop nor a change of pass sets it back, so a figure for one
// search is the difference between two readings.
uint64_t RouteStonesAnswered() { return stonesAnswered; }

static std::vector<int32_t> *flagsReadRecording = nullptr;

void RouteFlagsRecord(std::vector<int32_t> *into) { flagsReadRecording = into; }

// Writes down whose problem flags the search is about to depend on. A null computer is ignored,
// and the same id is appended again on each read, so the list may hold duplicates.
void RouteFlagsRead(const Computer *computer)
{
    if (flagsReadRecording && computer)
        flagsReadRecording->push_back(ComputerGetId(computer));
}

// Drops the kept answers in both directions, on as well as off, so that a comparison of the two
// ways starts with nothing held. The stamp goes to 0 with them to match the empty lists.
void RouteStonesShare(bool on)
{
    stonesShared = on;
    StonesDrop();
    stonesStamp = 0;
}

// The type value that RouteThroughDevice takes to mean no blocked type to report; with it, neither
// the complaint nor the device log line is written.
static const int NO_BLOCKED_TYPE = 39;

// Gives INVALID_ID both when the computer has no VPN block and when its block names no protected
// network. IsVPNClient rests on this: having a block is not enough to count as a client.
static int ProtectedNetworkOfComputer(int id)
{
    VPNBlock *block = ComputerVPNBlockIfAny(id);
    return block ? block->VPNProtectedNetwork : INVALID_ID;
}

static int ProtectedNetworkOfDevice(int id)
{
    VPNBlock *block = DeviceVPNBlockIfAny(id);
    return block ? block->VPNProtectedNetwork : INVALID_ID;
}

static bool IsVPNClient(int computerId) { return ProtectedNetworkOfComputer(computerId) != INVALID_ID; }

// A network with one computer and no devices leads nowhere, since that computer is the one the
// route is leaving. One with neither computers nor devices is not caught here, but
// RouteExpandNetwork turns it away. The null test comes first because callers pass the result of a
// lookup.
static bool UselessNetwork(Network *n)
{
    return !n || (IDSetSize(n->computers) == 1 && IDSetSize(n->devices) == 0);
}

static User *SearchUser(const RouteSearch &s) { return s.user >= 0 ? UserGetById(s.user) : nullptr; }

// The first complaint stands: later ones are dropped while the text is not empty, and a long text
// is cut to the buffer. Without a user in the search nothing is written.
static void Complain(const RouteSearch &s, const char *text)
{
    User *user = SearchUser(s);
    if (user && !user->complaint[0])
        snprintf(user->complaint, sizeof user->complaint, "%s", text);
}

// ---------------------------------------------------------------------------
// Network step

static void ExpandNetwork(const RouteSearch &s, int lastComputer, int entryNetwork, int networkId, int fromId,
                          int fromKind, RouteHopList *T, Network *network);

void RouteExpandNetwork(const RouteSearch &s, int lastComputer, int entryNetwork, int networkId, int fromId,
                        int fromKind, RouteHopList *T)
{
    Network *network = NetworkGetById(networkId);
    // A route as long as the best one is cut as well as a longer one: with a best of 5, a working
    // route of 5 hops goes no further. This also ends the step on networks that do not exist or
    // hold nothing.
    if (RouteWorkingLength() >= _routeBestLength || !network ||
        (IDSetIsEmpty(network->devices) && IDSetIsEmpty(network->computers)))
        return;
    if (RouteInternetBlocked(entryNetwork) || RouteInternetBlocked(networkId))
        return;
    if (RouteBoundsPrune(networkId, entryNetwork))
        return;
    RouteFrame frame;
    // A true result ends the step at once, and RouteFrameLeave is then not called. Only a frame
    // that was entered is left, so a new early return between the two calls would unbalance them.
    if (RouteFrameEnter(&frame, s, networkId, fromId, fromKind, lastComputer, entryNetwork))
        return;
    ExpandNetwork(s, lastComputer, entryNetwork, networkId, fromId, fromKind, T, network);
    RouteFrameLeave(&frame);
}

// Tries the network's devices first and its computers second. It is kept apart from
// RouteExpandNetwork so that its early return still comes back to the RouteFrameLeave there.
static void ExpandNetwork(const RouteSearch &s, int lastComputer, int entryNetwork, int networkId, int fromId,
                          int fromKind, RouteHopList *T, Network *network)
{

    for (int i = 0; i < IDSetSize(network->devices); i++) {
        int id = IDSetGet(network->devices, i);
        Device *device = id >= 0 ? DeviceGetById(id) : nullptr;
        if (!device || !DeviceOfficeIsActive(device))
            continue;
        // A gateway is walked twice, first with its tunnel handling and then without. The second
        // walk needs the tunnel list as the first found it, which RouteThroughDevice restores
        // before it returns.
        if (DeviceIsVPNGateway(device))
            RouteThroughDevice(s, device, fromKind, fromId, networkId, lastComputer, T, entryNetwork, true);
        RouteThroughDevice(s, device, fromKind, fromId, networkId, lastComputer, T, entryNetwork, false);
    }

    bool sent = s.sent;
    // At level 35 or below computers are not used as stepping stones, unless the asset is sent and
    // a mail path may exist. Level 36 goes on for every search.
    if (s.level <= 35 && !sent)
        return;
    for (int i = 0; i < IDSetSize(network->computers); i++) {
        int id = IDSetGet(network->computers, i);
        Computer *computer = id >= 0 ? ComputerGetById(id) : nullptr;
        if (!computer)
            continue;
        bool mailPath = false;
        // The computer the route comes from has no mail path to itself.
        if (sent && id != lastComputer && ComputerHasSoftwareType(computer, 2) &&
            ComputerHasLocalUser(computer, s.user)) {
            // This one shadows the exempt declared further down and is only needed as an output
            // argument; the mail path does not use it.
            bool exempt = false;
            uint32_t flags[2] = {0, 0};
            bool secure = false;
            int strength = 0;
            int sendGoal = AssetSendGoal(AssetGetId(s.asset));
            if (TLSCheckServerPair(lastComputer, id, 2, flags, &secure, &strength,
                                   sendGoal >= 0 ? AssetGoalGetById(sendGoal) : nullptr))
                mailPath = !RouteFilterBlocksTarget(id, s.goal, s.user, &exempt);
            else
                Complain(s, "My email server could not talk to the recepient's email server. Is there some SSL "
                            "problem between the two servers?");
        }
        // Asked only for a computer on a single network with no mail path. Elsewhere it stays
        // false, and then patchSkip has no effect on the computer.
        bool exempt = false;
        if (!mailPath && IDSetSize(computer->networks) == 1)
            exempt = RouteFirstFilterExempts(id);
        bool vpnClient = IsVPNClient(id);
        Computer *last = lastComputer >= 0 ? ComputerGetById(lastComputer) : nullptr;
        // Noted before the flags are read on the next line, so that a recording covers this
        // dependence even when the computer ends up skipped.
        RouteFlagsRead(last);
        // True when the last computer has bit 0x20000 without 0x10000 and the level is under 55.
        // With those bits level 50 gives true and level 55 gives false.
        bool patchSkip = last && (last->problemFlags & 0x20000) && !(last->problemFlags & 0x10000) && s.level < 55;
        // Normally an exempt computer is skipped only for patchSkip, and one that is not exempt
        // needs a second network or a mail path. A VPN client, or a route whose last tunnel event
        // is 2, may pass with a single network, since a tunnel can lead on from it.
        if (_routeTunnelEvent != 2 && !vpnClient) {
            if (exempt ? patchSkip : (IDSetSize(computer->networks) <= 1 && !mailPath))
                continue;
        } else if (exempt && patchSkip) {
            continue;
        }
        // The target is left out because it ends a route and is handled where a hop's next network
        // contains it. The other id tests stop the route from stepping straight back to where it
        // came from.
        if (RouteIsAttackerComputer(id) || !ComputerOfficeIsActive(computer) || !(s.level > 35 || mailPath) ||
            id == s.target || id == lastComputer || (fromKind == ROUTE_KIND_COMPUTER && fromId == id))
            continue;
        // A VPN client gets three walks: without its tunnel, with it, and with it in replace mode.
        // Each one must hand the tunnel list back unchanged for the next.
        RouteThroughComputer(s, computer, fromKind, fromId, networkId, lastComputer, T, entryNetwork, false, false, 0);
        if (vpnClient) {
            RouteThroughComputer(s, computer, fromKind, fromId, networkId, lastComputer, T, entryNetwork, true, false,
                                 0);
            RouteThroughComputer(s, computer, fromKind, fromId, networkId, lastComputer, T, entryNetwork, true, true,
                                 0);
        }
    }
}

// ---------------------------------------------------------------------------
// Device step

static bool RuleLetsEverythingPass(int deviceId, int networkId, int direction)
{
    // No rule, a rule without a list and an empty list all count as letting everything pass.
    FilterEntry *rule = FilterRuleFind(deviceId, networkId, direction);
    return !rule || !rule->rules || rule->rules->count == 0;
}

// The lowest OS protection of the run of devices since the last computer
// with this device, when that run was entered from the Internet; -1 when
// it was not.
static int DeviceRunStrength(int network, int devProtection)
{
    // Walks the working route backwards until a hop that is not a device. If the route came from
    // the Internet through a device of protection 40 and this one has 60, the result is 40, as the
    // run is only as strong as its lowest part.
    int lowest = devProtection;
    bool fromInternet = NetworkIsInternet(network);
    std::vector<AttackRouteHop *> &hops = RouteWorkingHops();
    for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
        AttackRouteHop *hop = *it;
        if (hop->kind != ROUTE_KIND_DEVICE)
            break;
        Device *d = DeviceGetById(hop->componentId);
        // A device that has no OS counts as 1000, so it does not lower the result unless the
        // starting value was higher still.
        int p = d && d->osId != INVALID_ID ? DeviceGetOSProtection(d) : 1000;
        if (p < lowest)
            lowest = p;
        // Overwritten at each hop going back, so what remains is whether the earliest device of
        // the run was entered from the Internet; the arrival network of later devices does not
        // matter.
        fromInternet = NetworkIsInternet(hop->networkIn);
    }
    return fromInternet ? lowest : -1;
}

// Measures the devices already on the route without adding one: the starting protection of 1000
// lets the real ones decide.
int RouteDeviceRunStrength() { return DeviceRunStrength(INVALID_ID, 1000); }
int RouteDeviceRunStrengthFrom(int network, int devProtection) { return DeviceRunStrength(network, devProtection); }

static void AllNetworksBut(IDSet *S, IDSet *networks, int except)
{
    for (int i = 0; i < IDSetSize(networks); i++) {
        int id = IDSetGet(networks, i);
        if (id >= 0 && id != except)
            IDSetAdd(S, id);
    }
}

// All the component's networks as the next networks: a copy, without the
// sorted inserts (the device loop skips the arrival network itself).
static IDSet *AllNetworks(IDSet *networks) { return IDSetClone(networks); }

// Works out the networks the device leads to, takes away those its filters close, then for each
// one adds a hop, tries the target, walks on and removes the hop. Everything changed on the way,
// meaning the tunnel list, the tunnel event and the source hop's services, is put back before
// returning.
void RouteThroughDevice(const RouteSearch &s, Device *device, int fromKind, int fromId, int networkId,
                        int lastComputer, RouteHopList *T, int entryNetwork, bool tunnelMode)
{
    int deviceId = DeviceGetId(device);
    // The default for a device without an OS, and also the ceiling: higher protections are treated
    // as 1000.
    int devProtection = 1000;
    if (device->osId != INVALID_ID) {
        int p = DeviceGetOSProtection(device);
        if (p < 1000)
            devProtection = p;
    }
    // The source hop's services as they came, put back before each next
    // network and on the way back (the filters below take from them): on
    // the stack unless there are many.
    AttackRouteHop *sourceHop = nullptr;
    int32_t savedSlots[16];
    // This set borrows the array above and must not go to IDSetDestroy. The exits therefore
    // compare savedServices with its address and destroy only the heap copy made for more than 16
    // services.
    IDSet savedOnStack{0, 0, savedSlots};
    IDSet *savedServices = nullptr;
    // At level 0 no source hop is looked up, so there is nothing to save and the filter calls
    // below get a null service set.
    if (s.level > 0) {
        sourceHop = RouteSourceHop();
        int n = sourceHop && sourceHop->services ? IDSetSize(sourceHop->services) : 0;
        if (sourceHop && sourceHop->services && n <= 16) {
            for (int i = 0; i < n; i++)
                savedSlots[i] = IDSetGet(sourceHop->services, i);
            savedOnStack.size = savedOnStack.capacity = n;
            savedServices = &savedOnStack;
        } else if (sourceHop && sourceHop->services) {
            savedServices = IDSetClone(sourceHop->services);
        }
    }
    bool emailMark = false, secureMail = false;
    if (s.sent) {
        uint8_t secure = 0;
        int server = INVALID_ID;
        // When the mail goes through a server, that call says whether it is secure. Otherwise the
        // route is marked as direct mail, and security comes from the first SSL entry on the last
        // computer, if there is one.
        if (RouteSendsViaMailServer(s.user, INVALID_ID, s.goal, &secure, &server)) {
            secureMail = secure != 0;
        } else {
            emailMark = true;
            SSLAssetEntry *entry = lastComputer >= 0 ? ServerPKIAppFirstSSLAsset(2, lastComputer) : nullptr;
            secureMail = entry && (entry->useSSL || entry->requiresTLS);
        }
    }
    bool foreignStop = false;
    Computer *target = ComputerGetById(s.target);
    Computer *last = lastComputer >= 0 ? ComputerGetById(lastComputer) : nullptr;
    // At level 0, arriving from the Internet for a target in a zone, the device must share its
    // domain with the target or with the last computer. Direct mail is let through.
    if (s.level == 0 && NetworkIsInternet(networkId) && !emailMark && target && target->zone != INVALID_ID)
        foreignStop = target->domain != device->domain && (!last || last->domain != device->domain);
    // These exits come before the tunnel list or the tunnel event has been touched, so freeing the
    // heap copy of the services is all the cleanup they need.
    if (foreignStop || (fromKind == ROUTE_KIND_DEVICE && fromId == deviceId) || IDSetSize(device->networks) <= 1 ||
        !DeviceJoinsNetworks(device)) {
        if (savedServices && savedServices != &savedOnStack)
            IDSetDestroy(savedServices);
        return;
    }

    bool vpn = DeviceIsVPNGateway(device);
    int protectedNetwork = vpn ? ProtectedNetworkOfDevice(deviceId) : INVALID_ID;
    // The tunnels as they were on arrival. The hops and the revisit test use this copy, because T
    // itself changes when a tunnel opens or closes here.
    RouteHopList *T0 = RouteHopList::copy(T);
    bool plainDevice = !DeviceIsLinkEncryptor(device) && !vpn;
    // A plain device's next networks are its own, which the filters below
    // only remove from: a set on the stack (this runs for every device of
    // every step) unless the device has many networks.
    int32_t plainSlots[16];
    IDSet plainNetworks{0, 0, plainSlots};
    IDSet *S;
    if (plainDevice && IDSetSize(device->networks) <= 16) {
        int n = IDSetSize(device->networks);
        for (int i = 0; i < n; i++)
            plainSlots[i] = IDSetGet(device->networks, i);
        plainNetworks.size = plainNetworks.capacity = n;
        S = &plainNetworks;
    } else {
        // Link encryptors and gateways start with an empty set that the branches below fill. A
        // gateway left with an empty set simply leads nowhere.
        S = plainDevice ? AllNetworks(device->networks) : IDSetCreate(4);
    }
    bool paired = false, entering = false, broken = false, subverted = false, opened = false;
    int linkStrength = 0;
    RouteHopEntry closed;
    closed.startId = INVALID_ID;
    RouteHopList visits;
    // The last tunnel event of the route, put back on the way back.
    int savedEvent = _routeTunnelEvent, savedGateway = _routeTunnelGateway;
    if (DeviceIsLinkEncryptor(device)) {
        LinkEncryptorNextNetworks(S, fromId, device, networkId, s.level, devProtection, fromKind, &paired, &entering,
                                  &broken, &linkStrength);
    } else if (vpn && tunnelMode) {
        savedEvent = _routeTunnelEvent;
        savedGateway = _routeTunnelGateway;
        opened = VPNGatewayTunnelHop(device, networkId, s.target, lastComputer, s.level, devProtection, s.user, S, T,
                                     &closed, s.gateways, &visits);
    } else if (vpn && devProtection < s.level) {
        // The gateway's protection is below the search's level, for example 40 against 50, so it
        // no longer restricts the route: all its networks are open, and each hop made from it gets
        // REASON_ISLAND_VPN.
        subverted = true;
        AllNetworksBut(S, device->networks, INVALID_ID);
    } else if (vpn) {
        VPNGatewayRouteCheck(deviceId, networkId, lastComputer, s.target, S);
    }
    // A valid start id in closed is the sign that a tunnel ended at this gateway. It was set to
    // INVALID_ID before the branches, so the other kinds of device leave this false.
    bool closedHere = closed.startId != INVALID_ID;

    std::vector<RouteBlocked> blocked, passBlocked;
    if (!IDSetIsEmpty(s.serviceTypes) && !vpn) {
        // Read before the filters run, because they may empty the set and the note about the block
        // still needs a network to name.
        int before = IDSetIsEmpty(S) ? INVALID_ID : IDSetGet(S, 0);
        int type = FilterDeviceNextNetworks(S, &blocked, device, s.serviceTypes, networkId, s.filterDirection,
                                            secureMail, s.target, lastComputer);
        if (s.asset && type != NO_BLOCKED_TYPE && IDSetIsEmpty(S)) {
            const char *typeName = SoftwareTypeGetName(type);
            char text[256];
            snprintf(text, sizeof text, "Did %s block %s traffic?", device->name, typeName ? typeName : "");
            User *user = SearchUser(s);
            // The note must come before Complain: both act only while the complaint is empty, and
            // Complain fills it.
            if (user && !user->complaint[0])
                RouteNoteBlock(user, deviceId, type, before);
            Complain(s, text);
            char line[DEVICE_LOG_LINE_SIZE];
            snprintf(line, sizeof line, "Blocked %s traffic from %s, destined for %s\n", SoftwareTypeUpperName(type),
                     target ? target->name : "", last ? last->name : "");
            DeviceLogMessage(device, line);
        }
    }
    // The closed tunnel is off the list while the next networks are walked and is pushed back at
    // the end. T0 still holds it.
    if (closedHere)
        T->removeLast();

    for (int i = 0; i < IDSetSize(S); i++) {
        int X = IDSetGet(S, i);
        // A gateway may send the route back onto the network it arrived from, as going in or out
        // of a tunnel there is a real step; other devices may not.
        if (X < 0 || RouteInternetBlocked(X) || (X == networkId && !vpn))
            continue;
        uint64_t hopReasons = 0;
        // Filtering is skipped for a read by a Trojan only when the rules on both sides, X in
        // direction 1 and the arrival network in direction 0, block nothing.
        bool skipFilter = s.readTrojan && RuleLetsEverythingPass(deviceId, X, 1) &&
                          RuleLetsEverythingPass(deviceId, networkId, 0);
        if (sourceHop && savedServices) {
            // Put back in place: the same set, its members as they were.
            if (sourceHop->services)
                IDSetCopy(sourceHop->services, savedServices);
            else
                sourceHop->services = IDSetClone(savedServices);
        }
        // A true result from FilterDevicePasses drops this network, whatever the name suggests. It
        // may also take services from the source hop, which is why they were put back just above.
        if (!vpn && !skipFilter &&
            FilterDevicePasses(sourceHop ? sourceHop->services : nullptr, networkId, X, devProtection, s.mode,
                               &hopReasons, s.target, lastComputer, s.filterDirection, &passBlocked, s.level, device))
            continue;
        if (NetworkIsInternet(X)) {
            // Passing from the Internet through a run of devices back to it takes a level at least
            // as high as the run's lowest protection. With a run of 40, level 30 is turned away
            // and level 40 goes on.
            int run = DeviceRunStrength(networkId, devProtection);
            if (run >= 0 && s.level < run)
                continue;
        }
        // Tells the revisit test that the gateway altered the tunnels, either by a different count
        // or by closing one. The second part matters when one tunnel closes and another opens, as
        // the count alone could then look the same.
        bool tunnelChanged = vpn && (T->count() != T0->count() || closedHere);
        if (RouteNetworkRevisited(X, deviceId, ROUTE_KIND_DEVICE, T0, tunnelChanged, emailMark, false))
            continue;
        // Each hop added is removed at the end of the same round, after the walk beyond it. A
        // continue placed between the two would leave it on the working route.
        AttackRouteHop *H = AttackRouteAddHop(1, ROUTE_KIND_DEVICE, deviceId, networkId, X);
        H->reasons |= hopReasons;
        H->emailMark = emailMark;
        H->tunnels = RouteHopList::copy(T0);
        if (vpn && X != protectedNetwork)
            H->tunnels->addDeviceHop(deviceId, 0, INVALID_ID);
        RouteHopAddBlocked(&blocked, X, H);
        RouteHopAddBlocked(&passBlocked, X, H);
        if (subverted)
            H->reasons |= REASON_ISLAND_VPN;
        if (closedHere) {
            // The strength and kind of the closed tunnel depend on which network the route leaves
            // by, so they are looked up per network in what the tunnel step recorded.
            int value = visits.findValue(X), kind = visits.findKind(X);
            RouteMarkTunnel(value, &closed, kind, deviceId, ROUTE_KIND_DEVICE);
            RouteHopMarkTunnel(H, kind, value, &closed, deviceId, ROUTE_KIND_DEVICE);
        }
        if (paired)
            H->encryptStrength = H->authStrength = linkStrength;
        Network *xNet = NetworkGetById(X);
        if (xNet && IDSetIsMember(xNet->computers, s.target) && !entering) {
            bool stop;
            AttackRouteHop *src = RouteSourceHop();
            // If the source hop still carries services, the target's filters are asked about
            // those; with none left, the goal and user decide instead.
            if (src && src->services && !IDSetIsEmpty(src->services)) {
                stop = RouteFiltersBlockAllServices(src->services, s.target);
            } else {
                bool exempt = false;
                stop = RouteFilterBlocksTarget(s.target, s.goal, s.user, &exempt);
            }
            bool targetIsAttacker = RouteIsAttackerComputer(s.target);
            // The route may end here with no tunnel open, or with a single one when the target is
            // a VPN client that can end it. RouteReachTarget makes the closer tests.
            if (!stop && !emailMark &&
                (T->count() == 0 || (T->count() == 1 && IsVPNClient(s.target)) || targetIsAttacker))
                RouteReachTarget(s, T, targetIsAttacker, deviceId, X, lastComputer, entryNetwork, &H->reasons);
        }
        // The walk goes on even when the target was just reached, since other routes may lead
        // through X. The last computer and entry network stay the same: a device does not count as
        // a new starting point.
        RouteExpandNetwork(s, lastComputer, entryNetwork, X, deviceId, ROUTE_KIND_DEVICE, T);
        AttackRouteRemoveHop(H);
    }
    if (S != &plainNetworks)
        IDSetDestroy(S);
    RouteHopListFree(&T0);
    _routeTunnelEvent = savedEvent;
    _routeTunnelGateway = savedGateway;
    if (vpn) {
        // A tunnel opened here is taken off before the closed one is pushed back, so the list ends
        // as the caller had it.
        if (opened)
            T->removeLast();
        if (closedHere) {
            RouteClearHopFlags(&closed);
            T->push(closed);
        }
    }
    if (sourceHop && savedServices) {
        if (sourceHop->services)
            IDSetCopy(sourceHop->services, savedServices);
        else
            sourceHop->services = IDSetClone(savedServices);
    }
    if (savedServices && savedServices != &savedOnStack)
        IDSetDestroy(savedServices);
}

// ---------------------------------------------------------------------------
// Computer step

void RouteThroughComputer(const RouteSearch &s, Computer *computer, int fromKind, int fromId, int networkId,
                          int lastComputer, RouteHopList *T, int entryNetwork, bool tunnelMode, bool replace,
                          int tlsValue)
{
    if (computer->state == COMPUTER_STATE_OFF)
        return;
    int id = ComputerGetId(computer);
    int cStrength = VPNEndpointStrength(computer);
    uint8_t secure = 0;
    int server = INVALID_ID;
    bool emailMark = s.sent &&
                     !RouteSendsViaMailServer(s.user, INVALID_ID, s.goal, &secure, &server);
    bool exempt = false;
    // Called for the exempt flag alone, which the revisit test below takes into account; whether
    // the filter blocks is not used here.
    RouteFilterBlocksTarget(id, s.goal, s.user, &exempt);

    IDSet *S = IDSetCreate(4);
    bool broken = false, opened = false;
    int value = 0, kind = TUNNEL_OTHER;
    RouteHopEntry closed;
    closed.startId = INVALID_ID;
    if (tunnelMode) {
        opened = VPNClientTunnelHop(computer, networkId, s.target, lastComputer, s.level, &cStrength, s.user, S, T,
                                    &broken, &value, &closed, &kind, s.gateways, replace);
        if (closed.startId != INVALID_ID) {
            // In replace mode the new tunnel is already on top of the list, so the closed one sits
            // just under it. Otherwise the closed one is the last.
            if (replace && opened)
                T->removeBeforeLast();
            else
                T->removeLast();
        }
    } else {
        bool noNetworks = false;
        if (IsVPNClient(id)) {
            // Without its tunnel a client may be left only if its strength is below the level.
            // With strength 50, level 50 finds no networks, while level 60 goes on and the hops
            // are marked as a broken VPN.
            if (cStrength >= s.level)
                noNetworks = true;
            else
                broken = true;
        }
        if (!noNetworks) {
            if (ComputerHasMAC(computer)) {
                ComputerLabelNetworks(computer, networkId, S, s.level, s.mode, s.asset);
                if (assetReads && s.asset && AssetGetId(s.asset) == assetReadsOf) {
                    // Written as a tag, the question and the number of networks, with the network
                    // ids following. The count lets a reader find where the next record starts.
                    assetReads->insert(assetReads->end(),
                                       {ROUTE_READ_LABELS, id, networkId, s.level, s.mode, IDSetSize(S)});
                    for (int k = 0; k < IDSetSize(S); k++)
                        assetReads->push_back(IDSetGet(S, k));
                }
            } else {
                // The empty set made above is destroyed first because AllNetworks returns a new
                // one, and the single destroy at the end frees only what S points to then.
                IDSetDestroy(S);
                S = AllNetworks(computer->networks);
            }
        }
    }
    bool closedHere = closed.startId != INVALID_ID;
    User *user = SearchUser(s);
    Computer *target = ComputerGetById(s.target);

    for (int i = 0; i < IDSetSize(S); i++) {
        int Y = IDSetGet(S, i);
        Network *yNet = Y >= 0 ? NetworkGetById(Y) : nullptr;
        if (UselessNetwork(yNet) || RouteInternetBlocked(Y))
            continue;
        uint64_t hopReasons = 0;
        char hopText[ROUTE_TEXT_SIZE];
        hopText[0] = '\0';
        // A fresh set for each network, since it may be handed to that network's hop. Each path
        // below either gives it away or destroys it.
        IDSet *scratch = IDSetCreate(2);
        // The login is asked first. When it is allowed the access check does not run, so the hop
        // gets no services, text or extra reasons from it, and no patch bits are written.
        bool leave = (user && StoneLoginAllowed(user, id, lastComputer)) ||
                     StoneAccessCheck(computer, s.level, s.user, Y, &hopReasons, scratch, hopText, sizeof hopText);
        if (!leave || RouteNetworkRevisited(Y, id, ROUTE_KIND_COMPUTER, T, true, emailMark, exempt)) {
            IDSetDestroy(scratch);
            continue;
        }
        AttackRouteHop *H = AttackRouteAddHop(1, ROUTE_KIND_COMPUTER, id, networkId, Y);
        H->reasons = hopReasons |
                     ((NetworkIsSmartcard(Y) || NetworkIsSmartcard(networkId)) ? REASON_SMARTCARD_HOP
                                                                                 : REASON_STEPPING_STONE);
        H->tlsValue = tlsValue;
        H->tunnels = RouteHopList::copy(T);
        // From here the hop holds the set, so it must not be destroyed in this function as well.
        if (!IDSetIsEmpty(scratch))
            H->services = scratch;
        else
            IDSetDestroy(scratch);
        RouteTextCopy(H->text, sizeof H->text, hopText);
        if (broken)
            H->reasons |= REASON_ISLAND_VPN;
        if (closedHere && target) {
            RouteHopMarkTunnel(H, kind, value, &closed, id, ROUTE_KIND_COMPUTER);
            // One target network that the closed tunnel can protect is enough: the hop is then an
            // island hop instead of a broken VPN, and the search for others stops.
            for (int z = 0; z < IDSetSize(target->networks); z++) {
                int k;
                uint8_t noX;
                int domain;
                if (RouteVPNHopProtection(id, nullptr, IDSetGet(target->networks, z), s.target, s.level, &k,
                                          &noX, &domain)) {
                    H->reasons |= REASON_ISLAND_HOP;
                    // The cast widens the constant before its bits are turned over, so reasons in
                    // the upper half of the 64-bit mask survive.
                    H->reasons &= ~(uint64_t)REASON_ISLAND_VPN;
                    break;
                }
            }
        }
        bool exemptTarget = false;
        // The target sits on the same network as this computer, with no device between them. At
        // most one tunnel may still be open, as a single end at the target cannot close more.
        if (target && yNet && IDSetIsMember(yNet->computers, s.target) && T->count() <= 1 &&
            !RouteFilterBlocksTarget(id, s.goal, s.user, &exemptTarget)) {
            RouteHopEntry *E = T->last();
            RouteHopEntry entry;
            if (E)
                entry = *E;
            int expected = E ? RouteTunnelOuterNetwork(&entry) : INVALID_ID;
            int k = TUNNEL_OTHER, domain;
            uint8_t noX;
            if (RouteVPNHopProtection(s.target, E ? &entry : nullptr, expected, lastComputer, s.level, &k,
                                      &noX, &domain)) {
                int v = 0;
                if (E) {
                    v = RouteHopStrength(&entry, VPNEndpointStrength(target));
                    RouteMarkTunnel(v, &closed, k, s.target, ROUTE_KIND_COMPUTER);
                }
                Computer *last = lastComputer >= 0 ? ComputerGetById(lastComputer) : nullptr;
                int access = last ? RouteAccessCheck(last, target, entryNetwork, Y,
                                                     s.asset ? AssetGetId(s.asset) : INVALID_ID, s.mode)
                                  : ACCESS_ALLOWED;
                // Denied routes are committed along with allowed ones, told apart by the first
                // argument of the hop: 0 for allowed, 1 for denied. Other answers add no route.
                if (access == ACCESS_ALLOWED || access == ACCESS_DENIED) {
                    AttackRouteHop *targetHop =
                        AttackRouteAddHop(access == ACCESS_ALLOWED ? 0 : 1, ROUTE_KIND_COMPUTER, s.target, Y, Y);
                    if (T->count() > 0)
                        targetHop->tunnels = RouteHopList::copy(T);
                    RouteHopMarkTunnel(targetHop, k, v, &closed, s.target, ROUTE_KIND_COMPUTER);
                    AttackRouteCommit();
                    AttackRouteRemoveHop(targetHop);
                }
            }
        }
        // A copy, so that the direction is reset only for the walk beyond this computer. Here,
        // unlike at a device, the computer becomes the last one and Y the new entry network.
        RouteSearch next = s;
        next.filterDirection = 0;
        RouteExpandNetwork(next, id, Y, Y, id, ROUTE_KIND_COMPUTER, T);
        AttackRouteRemoveHop(H);
    }
    IDSetDestroy(S);
    if (opened)
        T->removeLast();
    if (closedHere) {
        RouteClearHopFlags(&closed);
        T->push(closed);
    }
}

// ---------------------------------------------------------------------------
// Reaching the target

void RouteReachTarget(const RouteSearch &s, RouteHopList *T, bool targetIsAttacker, int viaDevice,
                      int targetNetwork, int lastComputer, int entryNetwork, uint64_t *reasons)
{
    // Checks in turn that the open tunnel can end at the target and that the access table gives a
    // usable answer, then adds the final hop and commits the route. Returning early simply means
    // that no route is recorded.
    Computer *target = ComputerGetById(s.target);
    if (!target)
        return;
    int kind = TUNNEL_OTHER, value = 0;
    bool taken = T->count() == 1;
    RouteHopEntry E;
    int expected = INVALID_ID;
    if (taken) {
        // A copy of the list's entry. The marks made below go to it and then to the final hop, so
        // they do not spoil the tunnel list for the routes walked after this one.
        E = *T->get(0);
        expected = RouteTunnelOuterNetwork(&E);
    }
    bool broken = false;
    if (T->count() > 0 && targetIsAttacker && !SimpleVPNs) {
        RouteHopList *copy = RouteHopList::copy(T);
        broken = RouteEvaluateHops(copy, s.level, reasons);
        if (broken) {
            T->last()->reasons |= *reasons;
            // A tunnel found broken is marked with strength 0, and the fitting test below is
            // passed over, even when more than one tunnel is open.
            kind = TUNNEL_B;
            if (taken)
                RouteMarkTunnel(0, &E, TUNNEL_B, s.target, ROUTE_KIND_COMPUTER);
        }
    }
    uint8_t noX;
    int domain;
    if (T->count() == 0) {
        // A VPN client reached outside a tunnel is accepted only if its protection settings allow
        // it. If not, the target is marked as needing a VPN and the route is dropped.
        if (IsVPNClient(s.target) &&
            !RouteVPNHopProtection(s.target, nullptr, INVALID_ID, lastComputer, s.level, &kind, &noX, &domain)) {
            ProblemMarkComputer(target, REASON_NEEDS_VPN);
            return;
        }
    } else if (!broken) {
        // One arrival can end one tunnel, so a route with two or more still open and not broken
        // cannot finish here.
        if (T->count() != 1)
            return;
        bool fits;
        if (targetIsAttacker) {
            uint64_t r = 0;
            fits = AttackerVPNTunnel(target, &E, expected, lastComputer, s.level, &r, &kind);
            // Marked before the result is tested, so the target shows the reasons even when the
            // tunnel does not fit.
            ProblemMarkComputer(target, r);
        } else {
            fits = RouteVPNHopProtection(s.target, &E, expected, lastComputer, s.level, &kind, &noX, &domain);
        }
        if (!fits)
            return;
    }
    if (taken && !broken) {
        value = RouteHopStrength(&E, VPNEndpointStrength(target));
        RouteMarkTunnel(value, &E, kind, s.target, ROUTE_KIND_COMPUTER);
    }
    Computer *last = lastComputer >= 0 ? ComputerGetById(lastComputer) : nullptr;
    // With no last computer there is nobody to ask the table about, and the route counts as
    // allowed.
    int access = last ? RouteAccessCheck(last, target, entryNetwork, targetNetwork,
                                         s.asset ? AssetGetId(s.asset) : INVALID_ID, s.mode)
                      : ACCESS_ALLOWED;
    if (access != ACCESS_ALLOWED && access != ACCESS_DENIED)
        return;
    AttackRouteHop *hop = AttackRouteAddHop(access == ACCESS_ALLOWED ? 0 : 1, ROUTE_KIND_COMPUTER, s.target,
                                            targetNetwork, targetNetwork);
    if (T->count() > 0)
        hop->tunnels = RouteHopList::copy(T);
    // The hop's own copy of the tunnels is updated with the component the route came through: the
    // device if there is one, otherwise the last computer.
    if (taken && hop->tunnels)
        hop->tunnels->update(E, viaDevice >= 0 ? ROUTE_KIND_DEVICE : ROUTE_KIND_COMPUTER,
                             viaDevice >= 0 ? viaDevice : lastComputer, kind, value);
    // The commit must come while the final hop is on the working route. Removing the hop
    // afterwards lets the caller continue from where it was.
    AttackRouteCommit();
    AttackRouteRemoveHop(hop);
}
