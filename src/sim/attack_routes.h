// The route engine: by which routes traffic passes from a source component
// (normally the asset's computer) to a target computer through networks,
// devices and stepping-stone computers. A search fills the route table,
// sorted shortest first; callers read the first row or the count.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/route_hop_list.h"

struct Asset;
struct Computer;
struct Device;
struct IDSet;
struct Network;
struct FilterRule;
struct User;

enum { ROUTE_TEXT_SIZE = 4096, ROUTE_BEST_START = 999 };

// Reason bits of the route engine (low word; high word shifted by 32).
enum : uint64_t {
    REASON_ISLAND_VPN = 0x20,          // low 0x20 broken VPN client / subverted gateway
    REASON_ISLAND_HOP = 0x40,          // low 0x40
    REASON_UNPROTECTED = 0x80,         // low 0x80
    REASON_PUBLIC_RIGHTS = 0x2000,     // low 0x2000
    REASON_PERMITTED = 0x40000,        // low 0x40000
    REASON_FLAWED_FILTER = 0x400000,   // low 0x400000
    REASON_LOOSE_FILTER = 0x800000,    // low 0x800000
    REASON_STEPPING_STONE = 0x40ull << 32,
    REASON_SMARTCARD_HOP = 0x800ull << 32,
    REASON_NEEDS_VPN = 0x2000ull << 32,
};

// A blocked-service entry: the network it blocks on and the filter's item.
struct RouteBlocked {
    int32_t network;
    FilterRule *item;
};

struct AttackRouteHop {
    int32_t kind;                  // 2 computer, 12 device
    int32_t componentId;
    int32_t passMark;              // 0 source / allowed target, 1 transit / denied target
    int32_t networkIn;
    int32_t networkOut;
    int32_t encryptStrength;
    int32_t authStrength;
    RouteHopList *tunnels;         // none when none
    uint64_t reasons;
    IDSet *services;               // software ids, none when none
    char text[ROUTE_TEXT_SIZE];
    uint8_t emailMark;
    std::vector<FilterRule *> *blocked;   // none when none
    int32_t tlsValue;
};

struct AttackRoute {
    // A new row leaves its text's tail alone (rows are large).
    AttackRoute() : endCount(0), passCount(0), lastHop(nullptr), reasons(0), services(nullptr) { text[0] = '\0'; }
    // From the target end (first) to the source (last).
    std::vector<AttackRouteHop *> hops;
    int32_t endCount;
    int32_t passCount;
    AttackRouteHop *lastHop;
    uint64_t reasons;
    IDSet *services;
    char text[ROUTE_TEXT_SIZE];
};

inline int AttackRouteLength(const AttackRoute *route) { return route->endCount + route->passCount; }

// The search. Returns the sorted table with its count, or none (count 0).
AttackRoute *AttackRouteFind(Computer *source, Asset *asset, int targetId, int mode, int level, int *count,
                             IDSet *serviceTypes, int userId, bool reachWithoutAccess, int filterDirection,
                             int goalId);
// Search from the source to a computer on the network; targetId -2 places
// the reserved temporary computer there. The table is handed out.
bool AttackRouteFromNetwork(Computer *source, Asset *asset, int networkId, int targetId, IDSet *serviceTypes,
                            int filterDirection, bool noMotive, bool anonymous, AttackRoute **rows, int *count);
bool AssetRouteFromNetwork(Asset *asset, int networkId, int targetId, IDSet *serviceTypes, int filterDirection,
                           bool noMotive);
bool NetworkRouteToComputer(Network *network, int computerId, IDSet *serviceTypes, bool noMotive,
                            AttackRoute **rows, int *count);
bool ComputerServicesReachInternet(Computer *computer, int networkId, AttackRoute **rows, int *count);
bool ComputerReachesInternet(Computer *computer, int networkId);
bool GoalBackEndReachable(int assetGoalId, int userId);
// Frees the table, which must be the one held (fatal otherwise).
void AttackRouteFree(AttackRoute *rows);
// Drops whatever is held, also nothing.
void AttackRoutesDrop();
void BogusSmartCardMark();
void BogusSmartCardUnmark();
bool BogusSmartCardMarked();
// The reach test that skips expansions which cannot reach the target (on
// by default; the benchmark compares with the plain search).
void RouteSearchSetShortcuts(bool on);
// The user named "Attacker" (INVALID_ID none), looked up once while the
// walks' stamp holds (sim_pass.h) and on every call outside a pass.
int RouteAttackerId();
// The web server's user id, kept as the attacker's is.
int RouteWebServerId();
// The VPN gateways among the devices and whether some computer is a VPN
// client, counted once while the walks' stamp holds.
int RouteGatewayCount();
bool RouteAnyVPNClient();
// The number of searches since the start (the benchmark's figure).
uint64_t AttackRouteSearchCount();
// A running digest of what callers read of every table since the start
// (whether a row exists and the first row; the count where the fast
// search's bounds did not apply): equal for the plain and the fast search.
uint64_t AttackRouteReadDigest();
// While set, every value mixed into the read digest is also appended to
// *into; nullptr stops the recording.
void AttackRouteRecordDigest(std::vector<uint64_t> *into);
// A search answered from a kept record instead of walked: counted, the
// previous table and working route let go as a search's start does, and
// the values its walk mixed into the read digest mixed again.
void AttackRouteKeptSearch(const std::vector<uint64_t> &digestValues);

// A row kept past its table: its hops' fields with their texts only as
// long as they are (a hop's buffer is 4 KB, and kept rows would otherwise
// be new memory); freed with AttackRouteKeptFree.
struct AttackRouteKept;
AttackRouteKept *AttackRouteKeep(const AttackRoute *row);
void AttackRouteKeptFree(AttackRouteKept *kept);
// A row made from a kept one, its hops taken from the pool; the copy's
// last hop is the copy of the row's. Freed with AttackRouteCopyFree.
AttackRoute *AttackRouteFromKept(const AttackRouteKept *kept);
void AttackRouteCopyFree(AttackRoute *copy);
// Two rows with every hop's fields, text, services, tunnels and filter
// items the same (the kept answers' checking mode).
bool AttackRoutesSame(const AttackRoute *a, const AttackRoute *b);

// --- texts
void AttackRoutePrint(AttackRoute *row, Asset *asset, uint64_t *reasons);
void ComputerRouteLabel(const AttackRouteHop *hop, Computer *computer, char *label, int size);
void FormatComputerHopLine(Computer *computer, const AttackRouteHop *hop, const char *label, uint64_t *reasons,
                           char *line, int size);
void RouteServiceCompromiseText(AttackRoute *row, Asset *asset);
const char *FormatRouteHops(AttackRoute *row, char *text, int size);
// The note a route left on the computer (how it was entered).
const char *ComputerRouteNote(int computerId);
// Copies with a bound, as snprintf's "%s" would: the text stays
// terminated and is cut when longer than the size.
void RouteTextCopy(char *to, size_t size, const char *from);
// Appends with a bound: the text stays terminated and is cut when full.
void RouteTextAppend(char *text, int size, const char *format, ...) __attribute__((format(printf, 3, 4)));

// --- internal state shared by the route modules
struct RouteSearch {
    Computer *source;
    Asset *asset;
    int target;
    int mode;
    int level;
    int user;
    IDSet *serviceTypes;
    int gateways;
    int filterDirection;
    bool readTrojan;
    int goal;
    bool sent;   // the asset is an e-mail the user sends (asked once a search)
};

extern int _routeBestLength;
// A stored row of the best length sorts before any later row of that
// length: only a shorter row could still come first.
extern bool _routeBestSettled;
extern int _routeTunnelEvent;
extern int _routeTunnelGateway;
bool RouteIsAttackerComputer(int computerId);
// The working route, newest hop last.
std::vector<AttackRouteHop *> &RouteWorkingHops();
int RouteWorkingLength();
AttackRouteHop *AttackRouteAddHop(int passMark, int kind, int componentId, int networkIn, int networkOut);
void AttackRouteRemoveHop(AttackRouteHop *hop);
AttackRouteHop *RouteSourceHop();
bool RouteNetworkRevisited(int network, int componentId, int kind, const RouteHopList *tunnels,
                           bool tunnelChanged, bool emailMark, bool exempt);
void AttackRouteCommit();
// Some entry of the tried list left into the network.
bool RouteTriedListLeftInto(int network);
int RouteDeviceRunStrength();
// The device step's Internet test: the lowest OS protection of the run of
// devices since the last computer with a device of the given protection
// entered from the network, -1 when that run did not come from the Internet.
int RouteDeviceRunStrengthFrom(int network, int devProtection);
bool RouteInternetBlocked(int networkId);
bool NetworkIsInternet(int networkId);

// --- the bounds of the fast search (route_bounds.cpp)
// One expansion of a network as the failure memo sees it.
struct RouteFrame {
    bool open = false;
    int hops = 0;
    size_t blockStart = 0;
    uint64_t hash = 0;
    uint64_t cuts = 0;
    std::vector<int> key, services;
};
void RouteBoundsBegin(const RouteSearch &s, bool shortcuts);
void RouteBoundsEnd();
// Drops what the bounds share between searches (the organisation goes).
void RouteBoundsForget();
// The search is one where the fast search's bounds apply (whether or not
// the plain search runs it).
bool RouteBoundsEligible();
// The bounds apply and are on (the fast search is running).
bool RouteBoundsActive();
// After a walk: whether to walk again with a longer cap.
bool RouteBoundsDeepen();
// The network cannot be on a row as short as the best found.
bool RouteBoundsPrune(int network, int entryNetwork);
// The bounds are on and some device step (or, with stepping stones, some
// computer) leads from the network to a network of the target.
bool RouteBoundsMayReach(int network);
// Whether expanding the network could reach the target or leave a trace on
// the way (a filter log line, a filter exception, a computer its
// remote-access check marks); false only when the walk would find nothing
// and write nothing.
bool RouteTargetMayBeReached(const RouteSearch &s, int network);
// A revisit refused because of working hop hopIndex; plain: a hop that is
// not a link encryptor and not the refused step's own component.
void RouteBoundsNoteRevisit(int network, int hopIndex, bool plain);
// True when the expansion is known to find nothing (then skip it);
// otherwise RouteFrameLeave after it.
bool RouteFrameEnter(RouteFrame *f, const RouteSearch &s, int network, int fromId, int fromKind, int lastComputer,
                     int entryNetwork);
void RouteFrameLeave(RouteFrame *f);
uint64_t RouteBoundsMemoHits();
uint64_t RouteBoundsPruned();
uint64_t RouteBoundsReachPruned();
// The deepening's walks passed over as repeats of the walk before.
uint64_t RouteBoundsRepeatsSkipped();

// --- the reach tables (route_reach.cpp)
enum { ROUTE_REACH_NONE = 0, ROUTE_REACH_STORED = 1, ROUTE_REACH_REFUSED = 2 };
// The search is one the reach tables answer (see route_reach.cpp).
bool RouteReachApplies(const RouteSearch &s);
// In place of the walk from the start network: stores the route the walk
// would store first from it when it is shorter than the best so far;
// ROUTE_REACH_REFUSED when the walk would not take that route (then the
// search walks instead).
int RouteReachFromNetwork(const RouteSearch &s, int network);
// Counts a search answered without a walk.
void RouteReachAnswered();
void RouteReachForget();
// Searches answered from the tables, tables made, and refusals, since
// the start.
uint64_t RouteReachAnswerCount();
uint64_t RouteReachTableCount();
uint64_t RouteReachRefusedCount();

// --- steps
// AccessTableCheck's answer at the target, remembered until the next
// search begins (RouteAccessForget).
int RouteAccessCheck(Computer *last, Computer *target, int entryNetwork, int network, int assetId, int mode);
void RouteAccessForget();
// While set, what the search reads of the asset past its start checks is
// appended to *into: each access check at the target that named it
// (ROUTE_READ_ACCESS: last computer, target, entry network, network, mode,
// answer) and each stepping stone's label check (ROUTE_READ_LABELS:
// computer, network, level, mode, the networks' count and ids). nullptr
// stops the recording.
enum { ROUTE_READ_ACCESS = 1, ROUTE_READ_LABELS = 2 };
void RouteAssetReadsRecord(std::vector<int32_t> *into, int assetId);
// Whether the stepping stones' login and remote-access answers are kept
// within a pass (the fast search; RouteSearchSetShortcuts sets it too).
void RouteStonesShare(bool on);
// How many of those checks were answered from the kept ones since the start.
uint64_t RouteStonesAnswered();
// The walks' reads of a computer's problem flags, told to a recorder:
// while set, every computer whose flags a walk reads is appended to *into
// (relay_answers keys its kept answers on what they held); nullptr stops.
void RouteFlagsRecord(std::vector<int32_t> *into);
void RouteFlagsRead(const Computer *computer);
void RouteExpandNetwork(const RouteSearch &s, int lastComputer, int entryNetwork, int network, int fromId,
                        int fromKind, RouteHopList *T);
void RouteThroughDevice(const RouteSearch &s, Device *device, int fromKind, int fromId, int network,
                        int lastComputer, RouteHopList *T, int entryNetwork, bool tunnelMode);
void RouteThroughComputer(const RouteSearch &s, Computer *computer, int fromKind, int fromId, int network,
                          int lastComputer, RouteHopList *T, int entryNetwork, bool tunnelMode, bool replace,
                          int tlsValue);
void RouteReachTarget(const RouteSearch &s, RouteHopList *T, bool targetIsAttacker, int viaDevice,
                      int targetNetwork, int lastComputer, int entryNetwork, uint64_t *reasons);

// --- hop checks
int VPNEndpointStrength(Computer *computer);
int RouteHopStrength(const RouteHopEntry *entry, int value);
int RouteTunnelOuterNetwork(const RouteHopEntry *entry);
void RouteMarkTunnel(int value, const RouteHopEntry *entry, int kind, int peerId, int peerKind);
void RouteClearHopFlags(const RouteHopEntry *entry);
void RouteHopMarkTunnel(AttackRouteHop *hop, int kind, int value, const RouteHopEntry *entry, int peerId,
                        int peerKind);
// The VPN checks with a tunnel entry as the peer hop (none: no peer); what
// the checks leave on the peer goes back onto the entry.
bool RouteVPNHopProtection(int componentId, RouteHopEntry *entry, int networkId, int remoteComponentId,
                           int strength, int *kind, uint8_t *noXCert, int *domain);
bool RouteVPNRouteProtection(int gatewayId, int networkId, RouteHopEntry *entry, int peerNetworkId,
                             int localComponentId, int remoteComponentId, int strength, int userId, int *kind,
                             uint8_t *noXCert, int *domain);
// Some CA of the roots (restricted to the domain's when restrict) weaker
// than both the value and the level: lowers the value, adds its reasons.
bool RouteWeakestCA(IDSet *roots, int domain, bool restrict, int level, int *value, uint64_t *reasons);
bool VPNClientTunnelHop(Computer *computer, int network, int peerAhead, int peerBehind, int level, int *cStrength,
                        int user, IDSet *S, RouteHopList *T, bool *broken, int *value, RouteHopEntry *closed,
                        int *kind, int gateways, bool replace);
bool VPNGatewayTunnelHop(Device *gateway, int network, int target, int lastComputer, int level, int devProtection,
                         int user, IDSet *S, RouteHopList *T, RouteHopEntry *closed, int gateways,
                         RouteHopList *visits);
bool AttackerVPNTunnel(Computer *target, RouteHopEntry *entry, int expected, int lastComputer, int level,
                       uint64_t *reasons, int *kind);
void LinkEncryptorNextNetworks(IDSet *S, int fromId, Device *device, int network, int level, int devProtection,
                               int fromKind, bool *paired, bool *entering, bool *broken, int *strength);
bool FilterRuleBlocksService(int direction, int nearComputer, std::vector<RouteBlocked> *list, bool *noException,
                             int deviceId, int type, int netIn, int netOut, int farComputer);
bool FilterDevicePasses(IDSet *services, int netIn, int netOut, int devProtection, int mode, uint64_t *reasons,
                        int target, int lastComputer, int direction, std::vector<RouteBlocked> *list, int level,
                        Device *device);
int FilterDeviceNextNetworks(IDSet *S, std::vector<RouteBlocked> *list, Device *device, IDSet *serviceTypes,
                             int netIn, int direction, bool secureMail, int target, int lastComputer);
void RouteHopAddBlocked(std::vector<RouteBlocked> *list, int network, AttackRouteHop *hop);
bool RouteFilterBlocksTarget(int target, int goal, int user, bool *exempt);
bool RouteFiltersBlockAllServices(IDSet *services, int target);
bool RouteFirstFilterExempts(int computerId);
void FilterBlockComplaint(int goal, Device *device, int type, int user, int network);
// The device that blocked the user's route, the type and the network.
void RouteNoteBlock(User *user, int deviceId, int type, int network);
struct LabelRange {
    int secLow, secHigh, intLow, intHigh;
};
bool ComputerLabelRange(Computer *computer, int network, int mode, Asset *asset, bool useAsset, LabelRange *range);
void ComputerLabelNetworks(Computer *computer, int network, IDSet *S, int level, int mode, Asset *asset);
bool RouteEvaluateHops(RouteHopList *list, int level, uint64_t *reasons);
bool RouteAllowsProtection(int kind, int mode);

// --- start and remote access
// ComputerHasSetting with the keyword's id looked up once.
bool RouteComputerHasSetting(Computer *computer, const char *keyword, int *cachedId);
bool UserAssetServices(int userId, int assetId, int mode, int clientId, IDSet *services);
void ComputerServiceSoftware(Computer *computer, IDSet *services, int assetId);
bool RemoteAccessCheck(Computer *computer, int level, int assetId, int mode, int userId, int networkId,
                       uint64_t *reasons, IDSet *services, char *text, int textSize);
bool RemoteAccessGrant(Computer *computer, int assetId, bool tried, bool local, bool vulnerable, uint64_t *reasons,
                       IDSet *services, int mode, int level, int networkId);
bool ComputerVulnerableServices(Computer *computer, IDSet *services, int level);
bool KeyAssetOnSharedNetwork(Computer *computer, Asset *asset, int networkId);
bool CredentialExposureFind(Computer *computer, int attacker, int level, int *exposedUser, uint64_t *kind,
                            int *place, int *code);
bool UserCanReachZone(int userId, int zoneId, int level, bool *brokeIn);
bool ZoneWeakerThanAttack(int userId, int zoneId, int level);
// The working route (or a stored row) carries the mail through exactly one
// mail server of the user.
bool RouteSendsViaMailServer(int userId, int clientId, int goal, uint8_t *secure, int *mailServer);
// tlsCode (may be none) gets the complaint code of the first failed TLS
// check with the client.
bool RouteRowSendsViaMailServer(const AttackRoute *row, int userId, int clientId, int goal, uint8_t *secure,
                                int *mailServer, int *tlsCode = nullptr);
bool ComputerPatchesCurrent(Computer *computer);
int ApplyPatchLevel(Computer *computer, int softwareId, uint64_t *reasons);
const char *PatchLevelText(uint64_t reasons);
