// The route table and the depth-first search from a source component to a
// target computer (source "game\attack").
#include "sim/attack_routes.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <strings.h>

#include "base/check.h"
#include "base/dslist.h"
#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/software.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "scenario/organization_options.h"
#include "sim/attacker_computer.h"
#include "sim/email_protection.h"
#include "sim/malware_caches.h"
#include "sim/relay_answers.h"
#include "sim/sim_pass.h"

// Searches for routes from a source computer to a target computer and keeps them in one shared
// table, shortest first. AttackRouteFind starts a walk on the source's networks; steps push and
// remove hops on the shared working route, and AttackRouteCommit copies that route into the table
// as a row. Rows handed to a caller point into this table, so they must be read before the next
// search and given back with AttackRouteFree. AttackRouteKeep makes a copy that outlives the
// table. The remaining functions put questions about networks, assets and goals to the same
// search.
static const char *ROUTE_SOURCE = "game\\attack";

// The least length committed in the current search. AttackRouteFind sets it back to
// ROUTE_BEST_START, and AttackRouteCommit lowers it.
int _routeBestLength = ROUTE_BEST_START;
// True once a committed row of the best length has no link-protected hop. A later row of the same
// length can then no longer sort ahead of it.
bool _routeBestSettled = false;
int _routeTunnelEvent = 0;
int _routeTunnelGateway = INVALID_ID;

static std::vector<AttackRoute> routeTable;
// Set by the first commit and cleared by FreeRows. AttackRouteFree checks it, so the same table
// cannot pass as held twice.
static bool routeTableHeld = false;
static std::vector<AttackRouteHop *> workingHops;
static bool workingExists = false;
// The two parts of the working route's length. A hop with passMark other than 1 counts in
// workingEnd; a passMark 1 hop counts in workingPass when it has a network on either side, and in
// neither when it has none. Two hops of mark 0 and one of mark 1 with a network give 2 + 1 = 3.
static int workingEnd = 0, workingPass = 0;
static bool bogusSmartCardMarked = false;
// Counts real searches and the kept answers replayed by AttackRouteKeptSearch alike.
static uint64_t searchCount = 0;

// The parts of a hop that tell one tried step from another. The tunnel list is the entry's own
// copy and is freed with RouteTriedListClear.
struct RouteTried {
    int kind, componentId, networkIn, networkOut;
    RouteHopList *tunnels;
};
// Points at a list local to AttackRouteFind while a search runs and is null otherwise, in which
// case the tried-list functions do nothing.
static std::vector<RouteTried> *routeTried = nullptr;

// Appends at the text's end and cuts what does not fit. With size 10 and 7 characters present, 3
// places are left: two characters and the terminator.
void RouteTextAppend(char *text, int size, const char *format, ...)
{
    int used = (int)strnlen(text, (size_t)size);
    // Also catches a text with no terminator within size, where strnlen gives size itself.
    if (used >= size - 1)
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(text + used, (size_t)(size - used), format, args);
    va_end(args);
}

// The sign test keeps an invalid id from matching when there is no internet network and
// internetNetworkId is itself negative.
bool NetworkIsInternet(int networkId) { return networkId >= 0 && networkId == internetNetworkId; }
bool RouteInternetBlocked(int networkId) { return !InternetWorking && NetworkIsInternet(networkId); }

// Goes by the name, ignoring case, and not by an id. The temporary computer of
// AttackRouteFromNetwork counts as the attacker's because it is given this very name.
bool RouteIsAttackerComputer(int computerId)
{
    Computer *c = computerId >= 0 ? ComputerGetById(computerId) : nullptr;
    return c && strcasecmp(c->name, AttackerComputerName()) == 0;
}

std::vector<AttackRouteHop *> &RouteWorkingHops() { return workingHops; }
int RouteWorkingLength() { return workingEnd + workingPass; }

// ---------------------------------------------------------------------------
// Hops

// Hops are large (their text); freed ones are kept for the next push.
static std::vector<AttackRouteHop *> spareHops;

// A spare hop still holds the values of its last use, so the fields are reset here. A field added
// to AttackRouteHop has to be reset here as well, and copied in CopyHop and the kept forms.
static AttackRouteHop *NewHop()
{
    AttackRouteHop *hop;
    if (!spareHops.empty()) {
        hop = spareHops.back();
        spareHops.pop_back();
    } else {
        hop = new AttackRouteHop;
    }
    hop->kind = hop->componentId = hop->passMark = 0;
    hop->networkIn = hop->networkOut = INVALID_ID;
    hop->encryptStrength = hop->authStrength = 0;
    hop->tunnels = nullptr;
    hop->reasons = 0;
    hop->services = nullptr;
    hop->text[0] = '\0';
    hop->emailMark = 0;
    hop->blocked = nullptr;
    hop->tlsValue = 0;
    return hop;
}

// Frees what the hop owns and puts the hop on the spare list. The services pointer keeps its old
// value there until NewHop clears it.
static void FreeHop(AttackRouteHop *hop)
{
    RouteHopListFree(&hop->tunnels);
    if (hop->services)
        IDSetDestroy(hop->services);
    delete hop->blocked;
    hop->blocked = nullptr;
    // The spare list stops growing at 256 hops; beyond that they are deleted.
    if (spareHops.size() < 256)
        spareHops.push_back(hop);
    else
        delete hop;
}

// The working route owns the hop; the caller may fill it in further but must not free it.
// AttackRouteRemoveHop reads passMark and the networks again to undo the count, so a change to
// them in between must not move the hop to the other count.
AttackRouteHop *AttackRouteAddHop(int passMark, int kind, int componentId, int networkIn, int networkOut)
{
    workingExists = true;
    AttackRouteHop *hop = NewHop();
    hop->kind = kind;
    hop->componentId = componentId;
    hop->passMark = passMark;
    hop->networkIn = networkIn;
    hop->networkOut = networkOut;
    if (passMark != 1)
        workingEnd++;
    else if (networkIn != INVALID_ID || networkOut != INVALID_ID)
        workingPass++;
    workingHops.push_back(hop);
    return hop;
}

void AttackRouteRemoveHop(AttackRouteHop *hop)
{
    // Nearly always the newest hop: looked for from the end.
    auto back = std::find(workingHops.rbegin(), workingHops.rend(), hop);
    OV_CHECK(back != workingHops.rend(), "hop on the working route", ROUTE_SOURCE, __LINE__);
    // base() of a reverse iterator stands one place after its element. For the newest hop it is
    // end(), and stepping back once gives the hop itself.
    auto at = std::prev(back.base());
    // The counts are taken back while the hop's fields can still be read, since FreeHop may delete
    // it.
    if (hop->passMark != 1)
        workingEnd--;
    else if (hop->networkIn != INVALID_ID || hop->networkOut != INVALID_ID)
        workingPass--;
    workingHops.erase(at);
    FreeHop(hop);
}

// AttackRouteFind pushes the source before it expands a network, so the first computer hop from
// the front is the source.
AttackRouteHop *RouteSourceHop()
{
    for (AttackRouteHop *hop : workingHops)
        if (hop->kind == ROUTE_KIND_COMPUTER)
            return hop;
    return nullptr;
}

// Afterwards workingExists is false, and RouteNetworkRevisited answers false until a hop is pushed
// again.
static void FreeWorkingRoute()
{
    for (AttackRouteHop *hop : workingHops)
        FreeHop(hop);
    workingHops.clear();
    workingEnd = workingPass = 0;
    workingExists = false;
}

// ---------------------------------------------------------------------------
// Tried list

static void RouteTriedListClear()
{
    if (!routeTried)
        return;
    for (RouteTried &t : *routeTried)
        RouteHopListFree(&t.tunnels);
    routeTried->clear();
}

// Tunnel lists are compared by content, because the entry holds a copy and not the hop's own list.
static bool RouteTriedListHas(const AttackRouteHop *hop)
{
    if (!routeTried)
        return false;
    for (const RouteTried &t : *routeTried)
        if (t.kind == hop->kind && t.componentId == hop->componentId && t.networkIn == hop->networkIn &&
            t.networkOut == hop->networkOut && RouteHopList::equals(t.tunnels, hop->tunnels))
            return true;
    return false;
}

static void RouteTriedListAdd(const AttackRouteHop *hop)
{
    if (!routeTried)
        return;
    // The list is copied because the entry can outlast the hop, whose own list is freed once the
    // hop leaves the working route.
    routeTried->push_back(
        {hop->kind, hop->componentId, hop->networkIn, hop->networkOut, RouteHopList::copy(hop->tunnels)});
}

// Looks at the steps listed since the last clear, whatever component took them.
bool RouteTriedListLeftInto(int network)
{
    if (!routeTried)
        return false;
    for (const RouteTried &t : *routeTried)
        if (t.networkOut == network)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Revisits

static bool ComputerRunsMailServer(int id)
{
    Computer *c = ComputerGetById(id);
    return c && ComputerHasSoftwareType(c, 2);
}

// True when leaving into the network would repeat a step of the working route. Hops that left into
// the same network with the same e-mail mark are looked at from the newest back. Equal tunnels
// make a revisit, apart from the link encryptor and mail server cases below. Different tunnels are
// let through once and noted on the tried list; meeting the same noted hop again is a revisit.
// Callers should know that a false answer can therefore still change the tried list.
bool RouteNetworkRevisited(int network, int componentId, int kind, const RouteHopList *tunnels,
                           bool tunnelChanged, bool emailMark, bool exempt)
{
    if (!workingExists)
        return false;
    bool mailServer = false, link = false;
    Device *self = nullptr;
    if (kind == ROUTE_KIND_DEVICE) {
        self = DeviceGetById(componentId);
        link = self && DeviceIsLinkEncryptor(self) && tunnelChanged;
    } else {
        mailServer = ComputerRunsMailServer(componentId);
    }
    for (auto it = workingHops.rbegin(); it != workingHops.rend(); ++it) {
        AttackRouteHop *hop = *it;
        // The hop's place from the source end: in a route of five hops the newest gets 5 - 1 = 4
        // and the source 0.
        int hopIndex = (int)(workingHops.rend() - it) - 1;
        if (hop->networkOut != network || (bool)hop->emailMark != emailMark)
            continue;
        Device *hopDevice = hop->kind == ROUTE_KIND_DEVICE ? DeviceGetById(hop->componentId) : nullptr;
        bool hopLink = hopDevice && DeviceIsLinkEncryptor(hopDevice);
        // Stays set for the older hops too: once a link encryptor has been met on the way back,
        // hops of other components no longer count as revisits.
        if (hopLink)
            link = true;
        bool same = hop->kind == kind && hop->componentId == componentId;
        if ((link || exempt || hopLink) && !same)
            continue;
        if (RouteHopList::equals(hop->tunnels, tunnels)) {
            bool selfEncryptsX = self && DeviceIsLinkEncryptor(self) && self->encryptedNetwork == network;
            bool hopEncryptsX = hopLink && hopDevice->encryptedNetwork == network;
            // A link encryptor about to leave into its own encrypted network is stopped only by a
            // hop that also encrypts that network with the same keyIndex. With key 3 here and key
            // 5 there, the walk goes on.
            if (selfEncryptsX) {
                if (hopEncryptsX && hopDevice->keyIndex == self->keyIndex) {
                    RouteBoundsNoteRevisit(network, hopIndex, false);
                    // Reached by an encryptor that meets its own earlier hop, or a peer with the
                    // same key.
                    return true;
                }
            } else if (!hopEncryptsX && !(mailServer && !same)) {
                RouteBoundsNoteRevisit(network, hopIndex, !hopLink && !same);
                return true;
            }
        } else {
            // The first meeting under other tunnels puts the older hop on the list and keeps
            // looking further back. The next meeting finds it there and stops the step, which
            // keeps changing tunnels from leading round a loop without end.
            if (RouteTriedListHas(hop)) {
                RouteBoundsNoteRevisit(network, hopIndex, false);
                return true;
            }
            RouteTriedListAdd(hop);
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Storing and sorting

// The text, cut to the size, without the cost of a formatted print: rows
// and hops are copied many times a search.
void RouteTextCopy(char *to, size_t size, const char *from)
{
    // The size must be at least 1, as size - 1 would wrap at 0. With size 8 and a text of 10
    // characters, 7 are copied and the terminator takes the eighth place. The two buffers must not
    // overlap.
    size_t n = strnlen(from, size - 1);
    memcpy(to, from, n);
    to[n] = '\0';
}

// The services, tunnels and block list are the copy's own, so the row stands after the working hop
// is freed. The block list still points at the same FilterRule objects.
static AttackRouteHop *CopyHop(const AttackRouteHop *from)
{
    AttackRouteHop *hop = NewHop();
    // Every field; the text up to its end only.
    hop->kind = from->kind;
    hop->componentId = from->componentId;
    hop->passMark = from->passMark;
    hop->networkIn = from->networkIn;
    hop->networkOut = from->networkOut;
    hop->encryptStrength = from->encryptStrength;
    hop->authStrength = from->authStrength;
    hop->reasons = from->reasons;
    RouteTextCopy(hop->text, sizeof hop->text, from->text);
    hop->emailMark = from->emailMark;
    hop->tlsValue = from->tlsValue;
    hop->services = from->services ? IDSetClone(from->services) : nullptr;
    hop->tunnels = from->tunnels ? RouteHopList::copy(from->tunnels) : nullptr;
    hop->blocked = from->blocked ? new std::vector<FilterRule *>(*from->blocked) : nullptr;
    return hop;
}

// A hop outside the table, field by field. Its text takes only the length it has, and its three
// pointers are owned by the AttackRouteKept that holds it.
struct KeptHop {
    int32_t kind, componentId, passMark, networkIn, networkOut, encryptStrength, authStrength, tlsValue;
    uint64_t reasons;
    uint8_t emailMark;
    std::string text;
    IDSet *services;
    RouteHopList *tunnels;
    std::vector<FilterRule *> *blocked;
};

struct AttackRouteKept {
    std::vector<KeptHop> hops;
    // An index and not a pointer, because AttackRouteFromKept builds new hops at new addresses.
    int lastHop;   // its index, -1 none
    int32_t endCount, passCount;
    uint64_t reasons;
    IDSet *services;
    std::string text;
};

// Copies a row so that it survives the next search; the row must not be null. AttackRouteKeptFree
// frees the result.
AttackRouteKept *AttackRouteKeep(const AttackRoute *row)
{
    AttackRouteKept *kept = new AttackRouteKept;
    kept->lastHop = -1;
    for (const AttackRouteHop *hop : row->hops) {
        // Taken before the push, so the current size is the index this hop is about to get.
        if (hop == row->lastHop)
            kept->lastHop = (int)kept->hops.size();
        kept->hops.push_back({hop->kind, hop->componentId, hop->passMark, hop->networkIn, hop->networkOut,
                              hop->encryptStrength, hop->authStrength, hop->tlsValue, hop->reasons, hop->emailMark,
                              std::string(hop->text, strnlen(hop->text, sizeof hop->text - 1)),
                              hop->services ? IDSetClone(hop->services) : nullptr,
                              hop->tunnels ? RouteHopList::copy(hop->tunnels) : nullptr,
                              hop->blocked ? new std::vector<FilterRule *>(*hop->blocked) : nullptr});
    }
    kept->endCount = row->endCount;
    kept->passCount = row->passCount;
    kept->reasons = row->reasons;
    kept->services = row->services ? IDSetClone(row->services) : nullptr;
    kept->text.assign(row->text, strnlen(row->text, sizeof row->text - 1));
    return kept;
}

void AttackRouteKeptFree(AttackRouteKept *kept)
{
    if (!kept)
        return;
    for (KeptHop &hop : kept->hops) {
        if (hop.services)
            IDSetDestroy(hop.services);
        RouteHopListFree(&hop.tunnels);
        delete hop.blocked;
    }
    if (kept->services)
        IDSetDestroy(kept->services);
    delete kept;
}

// Builds a row like the one that was kept, with hops and lists of its own. It can be called
// repeatedly on one kept row. The result goes to AttackRouteCopyFree; AttackRouteFree would check
// it against the table, where it does not live.
AttackRoute *AttackRouteFromKept(const AttackRouteKept *kept)
{
    AttackRoute *copy = new AttackRoute;
    for (const KeptHop &from : kept->hops) {
        AttackRouteHop *hop = NewHop();
        hop->kind = from.kind;
        hop->componentId = from.componentId;
        hop->passMark = from.passMark;
        hop->networkIn = from.networkIn;
        hop->networkOut = from.networkOut;
        hop->encryptStrength = from.encryptStrength;
        hop->authStrength = from.authStrength;
        hop->reasons = from.reasons;
        RouteTextCopy(hop->text, sizeof hop->text, from.text.c_str());
        hop->emailMark = from.emailMark;
        hop->tlsValue = from.tlsValue;
        hop->services = from.services ? IDSetClone(from.services) : nullptr;
        hop->tunnels = from.tunnels ? RouteHopList::copy(from.tunnels) : nullptr;
        hop->blocked = from.blocked ? new std::vector<FilterRule *>(*from.blocked) : nullptr;
        copy->hops.push_back(hop);
    }
    copy->lastHop = kept->lastHop >= 0 ? copy->hops[(size_t)kept->lastHop] : nullptr;
    copy->endCount = kept->endCount;
    copy->passCount = kept->passCount;
    copy->reasons = kept->reasons;
    copy->services = kept->services ? IDSetClone(kept->services) : nullptr;
    RouteTextCopy(copy->text, sizeof copy->text, kept->text.c_str());
    return copy;
}

// The hops go back to the spare list and not straight to the heap, since they came from NewHop.
void AttackRouteCopyFree(AttackRoute *copy)
{
    if (!copy)
        return;
    for (AttackRouteHop *hop : copy->hops)
        FreeHop(hop);
    if (copy->services)
        IDSetDestroy(copy->services);
    delete copy;
}

// Compares the ids place by place. Two missing sets are equal, but a missing set and an empty one
// are not.
static bool SameSet(IDSet *a, IDSet *b)
{
    if (!a || !b)
        return a == b;
    if (IDSetSize(a) != IDSetSize(b))
        return false;
    for (int i = 0; i < IDSetSize(a); i++)
        if (IDSetGet(a, i) != IDSetGet(b, i))
            return false;
    return true;
}

// The tunnel entries as a row's readers read them (a copied list drops
// the values).
static bool SameTunnels(const RouteHopList *a, const RouteHopList *b)
{
    // Here a missing list counts as empty, unlike the sets in SameSet.
    int na = a ? a->count() : 0, nb = b ? b->count() : 0;
    if (na != nb)
        return false;
    for (int i = 0; i < na; i++) {
        const RouteHopEntry *x = a->get(i), *y = b->get(i);
        if (x->startKind != y->startKind || x->startId != y->startId || x->peerKind != y->peerKind ||
            x->peerId != y->peerId || x->kind != y->kind || x->reasons != y->reasons ||
            x->startRestrict != y->startRestrict || x->startDomain != y->startDomain ||
            x->peerRestrict != y->peerRestrict || x->peerDomain != y->peerDomain)
            return false;
    }
    return true;
}

// Compares two rows by value, so a table row and its rebuilt copy can match although they share no
// pointers. HopsEqual compares lists by pointer and could not do this.
bool AttackRoutesSame(const AttackRoute *a, const AttackRoute *b)
{
    if (!a || !b)
        return a == b;
    if (a->hops.size() != b->hops.size() || a->endCount != b->endCount || a->passCount != b->passCount ||
        a->reasons != b->reasons || !SameSet(a->services, b->services) || strcmp(a->text, b->text) != 0)
        return false;
    for (size_t i = 0; i < a->hops.size(); i++) {
        const AttackRouteHop *x = a->hops[i], *y = b->hops[i];
        // The last hop must stand at the same place in both rows; the pointers themselves differ
        // between copies.
        if ((x == a->lastHop) != (y == b->lastHop))
            return false;
        // When either list is missing, both must be. Otherwise the lists must hold the same rule
        // pointers in the same order.
        bool blockedSame = (!x->blocked || !y->blocked) ? x->blocked == y->blocked : *x->blocked == *y->blocked;
        if (x->kind != y->kind || x->componentId != y->componentId || x->passMark != y->passMark ||
            x->networkIn != y->networkIn || x->networkOut != y->networkOut ||
            x->encryptStrength != y->encryptStrength || x->authStrength != y->authStrength ||
            x->reasons != y->reasons || x->emailMark != y->emailMark || x->tlsValue != y->tlsValue ||
            strcmp(x->text, y->text) != 0 || !SameSet(x->services, y->services) || !blockedSame ||
            !SameTunnels(x->tunnels, y->tunnels))
            return false;
    }
    return true;
}

// The list pointers of a stored row and a working hop agree only when both are null. A route whose
// source hop carries services is thus stored again if the walk finds it twice.
static bool HopsEqual(const AttackRouteHop *a, const AttackRouteHop *b)
{
    return a->kind == b->kind && a->componentId == b->componentId && a->passMark == b->passMark &&
           a->networkIn == b->networkIn && a->networkOut == b->networkOut &&
           a->encryptStrength == b->encryptStrength && a->authStrength == b->authStrength &&
           a->tunnels == b->tunnels && a->reasons == b->reasons && a->services == b->services &&
           a->emailMark == b->emailMark && a->blocked == b->blocked && a->tlsValue == b->tlsValue &&
           strcmp(a->text, b->text) == 0;
}

// The rows the fast search stopped keeping because a shorter row was
// found (no caller reads a row longer than the first), as the duplicate
// test below still compares them. A hop holding a tunnel list, a service
// set or a block list equals no later hop (those are compared by identity,
// and a kept row's are its own copies), so only rows with none of the
// three are remembered: the fields and the text of each hop, source first.
struct BareHop {
    int32_t kind, componentId, passMark, networkIn, networkOut, encryptStrength, authStrength, tlsValue;
    uint64_t reasons;
    uint8_t emailMark;
    std::string text;
};
static std::vector<std::vector<BareHop>> droppedRows;

static bool HopIsBare(const AttackRouteHop *hop) { return !hop->tunnels && !hop->services && !hop->blocked; }

// Bareness is tested first because a BareHop has no record of tunnels, services or blocks, and
// such a hop would otherwise match on the other fields.
static bool BareHopEquals(const BareHop &a, const AttackRouteHop *b)
{
    return HopIsBare(b) && a.kind == b->kind && a.componentId == b->componentId && a.passMark == b->passMark &&
           a.networkIn == b->networkIn && a.networkOut == b->networkOut && a.encryptStrength == b->encryptStrength &&
           a.authStrength == b->authStrength && a.reasons == b->reasons && a.emailMark == b->emailMark &&
           a.tlsValue == b->tlsValue && a.text == b->text;
}

// Remembers a row given source hop first (the working route's order).
template <typename Hops>
static void RememberDroppedRow(const Hops &hops)
{
    for (const AttackRouteHop *hop : hops)
        if (!HopIsBare(hop))
            return;
    std::vector<BareHop> row;
    row.reserve(hops.size());
    for (const AttackRouteHop *h : hops)
        row.push_back({h->kind, h->componentId, h->passMark, h->networkIn, h->networkOut, h->encryptStrength,
                       h->authStrength, h->tlsValue, h->reasons, h->emailMark, h->text});
    droppedRows.push_back(std::move(row));
}

// Looks for the working route among the stored rows, then among those the fast search dropped.
// Routes of another hop count are passed over without comparing hops.
static bool AttackRouteIsDuplicate()
{
    size_t n = workingHops.size();
    for (const AttackRoute &row : routeTable) {
        if (row.hops.size() != n)
            continue;
        bool same = true;
        // Both from the source end.
        for (size_t i = 0; i < n && same; i++)
            same = HopsEqual(row.hops[n - 1 - i], workingHops[i]);
        if (same)
            return true;
    }
    for (const std::vector<BareHop> &row : droppedRows) {
        if (row.size() != n)
            continue;
        bool same = true;
        for (size_t i = 0; i < n && same; i++)
            same = BareHopEquals(row[i], workingHops[i]);
        if (same)
            return true;
    }
    return false;
}

static void FreeRow(AttackRoute &row);
static int LinkProtectedHops(const AttackRoute &row);

static void MoveRow(AttackRoute *to, AttackRoute *from);

// Doubles the table without copying the rows' texts beyond their ends.
static void GrowTable()
{
    // Capacity goes 8, 16, 32 and so on. The rows get new addresses, so a pointer or reference to
    // a row must not be held across this call.
    std::vector<AttackRoute> bigger;
    bigger.reserve(routeTable.capacity() ? routeTable.capacity() * 2 : 8);
    bigger.resize(routeTable.size());
    for (size_t i = 0; i < routeTable.size(); i++)
        MoveRow(&bigger[i], &routeTable[i]);
    routeTable.swap(bigger);
}

// Stores the working route as a row; the working route itself is left as it is, so the walk can go
// on from it. A duplicate returns at once and leaves the best length and the tried list alone.
void AttackRouteCommit()
{
    if (routeTableHeld && AttackRouteIsDuplicate())
        return;
    routeTableHeld = true;
    // The fast search keeps only the rows as short as the shortest: the
    // sort puts one of them first, and the first row, or whether there is
    // one, is all its callers read.
    if (RouteBoundsActive() && !routeTable.empty()) {
        // In the fast search the rows of the table share one length, so row 0 gives the shortest.
        // With rows of length 5, a route of 6 is only remembered, another of 5 joins them, and one
        // of 4 empties the table and takes their place.
        int length = workingEnd + workingPass, shortest = AttackRouteLength(&routeTable[0]);
        if (length > shortest) {
            RememberDroppedRow(workingHops);
            RouteTriedListClear();
            return;
        }
        if (length < shortest) {
            for (AttackRoute &row : routeTable) {
                // Turned round because the row runs target first and the remembered form must run
                // source first. It is done before FreeRow, which takes the hops away.
                RememberDroppedRow(std::vector<AttackRouteHop *>(row.hops.rbegin(), row.hops.rend()));
                FreeRow(row);
            }
            routeTable.clear();
        }
    }
    // Growing by hand ahead of emplace_back keeps the vector from reallocating on its own, which
    // would copy each row's whole text buffer.
    if (routeTable.size() == routeTable.capacity())
        GrowTable();
    routeTable.emplace_back();
    AttackRoute &row = routeTable.back();
    row.text[0] = '\0';
    row.hops.reserve(workingHops.size());
    for (auto it = workingHops.rbegin(); it != workingHops.rend(); ++it)
        row.hops.push_back(CopyHop(*it));
    // Since the hops are stored in reverse, the last one is the source.
    row.lastHop = row.hops.empty() ? nullptr : row.hops.back();
    row.endCount = workingEnd;
    row.passCount = workingPass;
    AttackRouteHop *source = workingHops.empty() ? nullptr : workingHops.front();
    // The row's own reasons, services and text are the source hop's at this moment.
    // AttackRouteFind rewrites that hop for each network it starts from, so the row keeps the
    // start it was found under.
    row.reasons = source ? source->reasons : 0;
    row.services = source && source->services ? IDSetClone(source->services) : nullptr;
    RouteTextCopy(row.text, sizeof row.text, source ? source->text : "");
    // A row of the best length without a link-protected hop sorts before
    // every later row of that length (equal rows keep their order).
    int length = AttackRouteLength(&row);
    bool plain = LinkProtectedHops(row) == 0;
    // A shorter row decides the flag afresh, while an equal one can only turn it on. Protected
    // length 5 gives false, plain length 5 then true, protected length 4 false again.
    if (length < _routeBestLength)
        _routeBestSettled = plain;
    else if (length == _routeBestLength)
        _routeBestSettled = _routeBestSettled || plain;
    _routeBestLength = std::min(_routeBestLength, length);
    // With a route stored, steps tried on the way may be tried again for further routes.
    RouteTriedListClear();
}

// A hop counts once when either strength is above 0, even if both are.
static int LinkProtectedHops(const AttackRoute &row)
{
    int n = 0;
    for (const AttackRouteHop *hop : row.hops)
        if (hop->encryptStrength > 0 || hop->authStrength > 0)
            n++;
    return n;
}

// Shorter first, and at equal length the row with fewer link-protected hops. Remaining ties are
// left to the stable sort, which keeps the order of finding.
static bool AttackRouteCompare(const AttackRoute &a, const AttackRoute &b)
{
    int la = AttackRouteLength(&a), lb = AttackRouteLength(&b);
    if (la != lb)
        return la < lb;
    return LinkProtectedHops(a) < LinkProtectedHops(b);
}

// The destination must hold no services, as its pointer is overwritten without being freed. The
// hops are swapped as pointers, so lastHop stays valid after the move.
static void MoveRow(AttackRoute *to, AttackRoute *from)
{
    to->hops.swap(from->hops);
    to->endCount = from->endCount;
    to->passCount = from->passCount;
    to->lastHop = from->lastHop;
    to->reasons = from->reasons;
    to->services = from->services;
    from->services = nullptr;
    size_t n = strnlen(from->text, sizeof from->text - 1);
    // Copies the text up to its end, not the whole buffer.
    memmove(to->text, from->text, n);
    to->text[n] = '\0';
}

static void FreeRow(AttackRoute &row)
{
    for (AttackRouteHop *hop : row.hops)
        FreeHop(hop);
    row.hops.clear();
    if (row.services)
        IDSetDestroy(row.services);
    row.services = nullptr;
}

// The dropped rows go with the table, because they matter only for the duplicate test of the same
// search. clear() keeps the table's storage for the next one.
static void FreeRows()
{
    for (AttackRoute &row : routeTable)
        FreeRow(row);
    routeTable.clear();
    droppedRows.clear();
    routeTableHeld = false;
}

// Takes just the pointer the last successful search returned. After a search without rows the
// table is not held, so callers test for null before they call this.
void AttackRouteFree(AttackRoute *rows)
{
    OV_CHECK(routeTableHeld, "_AttackRouteDesc != NULL", ROUTE_SOURCE, __LINE__);
    OV_CHECK(rows == routeTable.data(), "attackRoute == _AttackRouteDesc", ROUTE_SOURCE, __LINE__);
    FreeRows();
    FreeWorkingRoute();
}

// Frees the table, the working route and the spare hops. The spares must come last, since freeing
// the other two puts hops on that list.
void AttackRoutesDrop()
{
    RouteReachForget();
    RouteBoundsForget();
    FreeRows();
    FreeWorkingRoute();
    for (AttackRouteHop *hop : spareHops)
        delete hop;
    spareHops.clear();
}

void BogusSmartCardMark() { bogusSmartCardMarked = true; }
void BogusSmartCardUnmark() { bogusSmartCardMarked = false; }
bool BogusSmartCardMarked() { return bogusSmartCardMarked; }
uint64_t AttackRouteSearchCount() { return searchCount; }

// What every search of a pass asks of the organisation before it walks:
// the attacker's id and the VPN components, kept with the walks' stamp
// they were read at.
namespace {
// Stamp 0 marks facts not yet read; it is also the stamp outside a pass, where nothing is kept.
struct SearchFacts {
    uint64_t stamp = 0;
    int attacker = INVALID_ID, webServer = INVALID_ID, gateways = 0;
    bool vpnClient = false;
};
SearchFacts searchFacts;

// Counts devices that exist and are VPN gateways; a device marked as not existing is left out.
int CountGateways()
{
    int gateways = 0;
    for (int i = 0; i < IDSetSize(Enterprise.deviceIds); i++) {
        int id = IDSetGet(Enterprise.deviceIds, i);
        Device *d = id >= 0 ? DeviceGetById(id) : nullptr;
        if (d && d->exists && DeviceIsVPNGateway(d))
            gateways++;
    }
    return gateways;
}

// Stops at the first computer whose VPN block names a protected network. A block without one does
// not count.
bool FindVPNClient()
{
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        int id = IDSetGet(Enterprise.computerIds, i);
        VPNBlock *block = id >= 0 ? ComputerVPNBlockIfAny(id) : nullptr;
        if (block && block->VPNProtectedNetwork != INVALID_ID)
            return true;
    }
    return false;
}

// The facts for the walks' stamp, none outside a pass.
const SearchFacts *KeptSearchFacts()
{
    uint64_t stamp = SimPassWalkStamp();
    if (stamp == 0)
        return nullptr;
    // The facts are read again only when the stamp changes. Code that changes gateways, VPN blocks
    // or these users under an unchanged stamp will still get the old answers.
    if (searchFacts.stamp != stamp) {
        searchFacts.stamp = stamp;
        searchFacts.attacker = UserFind("Attacker");
        searchFacts.webServer = UserFind("Web Server");
        searchFacts.gateways = CountGateways();
        searchFacts.vpnClient = FindVPNClient();
    }
    return &searchFacts;
}
}  // namespace

// Outside a pass the user is looked up by name at each call, as there are no kept facts to use.
// The three functions below fall back the same way.
int RouteAttackerId()
{
    const SearchFacts *f = KeptSearchFacts();
    return f ? f->attacker : UserFind("Attacker");
}

int RouteWebServerId()
{
    const SearchFacts *f = KeptSearchFacts();
    return f ? f->webServer : UserFind("Web Server");
}

int RouteGatewayCount()
{
    const SearchFacts *f = KeptSearchFacts();
    return f ? f->gateways : CountGateways();
}

bool RouteAnyVPNClient()
{
    const SearchFacts *f = KeptSearchFacts();
    return f ? f->vpnClient : FindVPNClient();
}

// ---------------------------------------------------------------------------
// The search

static int NetworkComputerCount(Network *n) { return n ? IDSetSize(n->computers) : 0; }

// ---------------------------------------------------------------------------
// The reach test before a network is expanded

static bool routeShortcuts = true;

// Switches the shortcuts here and the sharing in the two other modules together, so that a search
// without shortcuts does not lean on their shared results.
void RouteSearchSetShortcuts(bool on)
{
    routeShortcuts = on;
    RouteStonesShare(on);
    RelayAnswersShare(on);
}

// Whether the target can be on any route that leaves by the network: the
// networks reachable through every device and (with stepping stones) every
// computer the steps could pass, a superset of what the steps try. When the
// target is on none of them the expansion finds nothing, so it is skipped.
// Only expansions whose walk leaves no trace are skipped: no service types
// (no filter log lines), no filter rules with exceptions met, and no
// computer whose remote-access check could mark it.
bool RouteTargetMayBeReached(const RouteSearch &s, int network)
{
    // True means expand, so with the shortcuts off no network is skipped.
    if (!routeShortcuts)
        return true;
    // Computers can be stepped through only at a level above 35 or with a sent asset: level 35
    // follows devices alone, 36 computers too. A sent asset returns true at once, so the walk
    // below runs without one.
    bool computers = s.level > 35 || s.sent;
    if (computers && s.sent)
        return true;
    // Marks networks by id so that each enters the queue once, which ends the walk even where
    // networks form rings. Ids outside the enterprise's range are ignored.
    std::vector<char> seen((size_t)(Enterprise.totalNetworks > 0 ? Enterprise.totalNetworks : 1), 0);
    std::vector<int> queue;
    auto visit = [&](int id) {
        if (id >= 0 && id < Enterprise.totalNetworks && !seen[(size_t)id]) {
            seen[(size_t)id] = 1;
            queue.push_back(id);
        }
    };
    visit(network);
    bool traceless = IDSetIsEmpty(s.serviceTypes);
    for (size_t q = 0; q < queue.size(); q++) {
        Network *n = NetworkGetById(queue[q]);
        if (!n)
            continue;
        if (IDSetIsMember(n->computers, s.target))
            return true;
        for (int i = 0; i < IDSetSize(n->devices); i++) {
            int id = IDSetGet(n->devices, i);
            Device *d = id >= 0 ? DeviceGetById(id) : nullptr;
            // A device carries the walk further only if it is on more than one network, joins them
            // and its office is active.
            if (!d || IDSetSize(d->networks) <= 1 || !DeviceJoinsNetworks(d) || !DeviceOfficeIsActive(d))
                continue;
            // Filter rules do not stop this walk, but they mean a real expansion might leave a
            // trace, so it may no longer be skipped.
            if (d->filterRules && d->filterRules->count > 0)
                traceless = false;
            for (int k = 0; k < IDSetSize(d->networks); k++)
                visit(IDSetGet(d->networks, k));
        }
        if (!computers)
            continue;
        for (int i = 0; i < IDSetSize(n->computers); i++) {
            int id = IDSetGet(n->computers, i);
            Computer *c = id >= 0 ? ComputerGetById(id) : nullptr;
            if (!c || IDSetSize(c->networks) <= 1)
                continue;
            int cached = 0;
            ComputerServiceCache(id, &cached);
            if (cached > 0)
                traceless = false;
            for (int k = 0; k < IDSetSize(c->networks); k++)
                visit(IDSetGet(c->networks, k));
        }
    }
    // The target was not met. The expansion is skipped only if the walk was also traceless; one
    // device with filter rules on the way is enough to give true here.
    return !traceless;
}
static int NetworkDeviceCount(Network *n) { return n ? IDSetSize(n->devices) : 0; }

// What callers read of each table, folded into one number: whether a row
// exists, the first row whole, and the count where the bounds did not
// apply (the fast search may store fewer of the longer rows).
static uint64_t readDigest = 1469598103934665603ull;

// The caller's list that receives the values as they are mixed, or null when nothing is recorded.
static std::vector<uint64_t> *digestRecording = nullptr;

// The multiplication after each exclusive-or makes the order of the values count, not just which
// values came.
static void DigestMix(uint64_t v)
{
    readDigest ^= v;
    readDigest *= 1099511628211ull;
}

// The table's values, given to mix one by one: into the digest, or to a
// recording (relay_answers keeps them with an answer).
template <typename Mix>
static void DigestText(Mix &mix, const char *text)
{
    for (const char *c = text; *c; c++)
        mix((uint8_t)*c);
    // A closing mark between texts, so that "ab" followed by "c" does not fold like "a" followed
    // by "bc".
    mix(0xff);
}

template <typename Mix>
static void DigestValues(Mix &mix, const AttackRoute *rows, int count, bool bounded)
{
    mix(count > 0);
    if (!bounded)
        mix((uint64_t)count);
    // With no rows the pointer may be null, so nothing past the count is read.
    if (count <= 0)
        return;
    const AttackRoute &row = rows[0];
    mix((uint64_t)row.endCount);
    mix((uint64_t)row.passCount);
    mix(row.reasons);
    DigestText(mix, row.text);
    for (int i = 0; row.services && i < IDSetSize(row.services); i++)
        mix((uint64_t)(uint32_t)IDSetGet(row.services, i));
    for (const AttackRouteHop *h : row.hops) {
        for (int32_t v : {h->kind, h->componentId, h->passMark, h->networkIn, h->networkOut, h->encryptStrength,
                          h->authStrength, h->tlsValue, (int32_t)h->emailMark})
            mix((uint64_t)(uint32_t)v);
        mix(h->reasons);
        DigestText(mix, h->text);
        // Tunnels and block lists enter by their size alone; two lists of the same size give the
        // same value here.
        mix(h->tunnels ? (uint64_t)h->tunnels->count() : 0);
        for (int i = 0; h->services && i < IDSetSize(h->services); i++)
            mix((uint64_t)(uint32_t)IDSetGet(h->services, i));
        mix(h->blocked ? (uint64_t)h->blocked->size() : 0);
    }
}

static void DigestTable(const AttackRoute *rows, int count, bool bounded)
{
    auto mix = [](uint64_t v) { DigestMix(v); };
    DigestValues(mix, rows, count, bounded);
    // The same function runs a second time with a recording mix, so the list gets the values in
    // the order the digest took them.
    if (digestRecording) {
        auto record = [](uint64_t v) { digestRecording->push_back(v); };
        DigestValues(record, rows, count, bounded);
    }
}

uint64_t AttackRouteReadDigest() { return readDigest; }

// Null switches the recording off. The list must stay alive until then, since just its address is
// kept.
void AttackRouteRecordDigest(std::vector<uint64_t> *into) { digestRecording = into; }

// Stands in for a search whose answer was kept elsewhere: the count rises, the digest takes the
// recorded values, and the table and working route are emptied as a real search would do. Rows
// from an earlier search are gone afterwards.
void AttackRouteKeptSearch(const std::vector<uint64_t> &digestValues)
{
    searchCount++;
    FreeRows();
    FreeWorkingRoute();
    for (uint64_t v : digestValues)
        DigestMix(v);
}

// Returns the sorted rows with their number in count, or null and 0. Without a source the asset's
// computer is used, so one of the two is needed; count must not be null. An invalid userId stands
// for the attacker. The rows belong to the shared table: the next search that gets past its first
// checks frees them.
AttackRoute *AttackRouteFind(Computer *source, Asset *asset, int targetId, int mode, int level, int *count,
                             IDSet *serviceTypes, int userId, bool reachWithoutAccess, int filterDirection,
                             int goalId)
{
    searchCount++;
    RouteAccessForget();
    *count = 0;
    _routeBestLength = ROUTE_BEST_START;
    _routeBestSettled = false;
    _routeTunnelEvent = 0;
    _routeTunnelGateway = INVALID_ID;
    if (!source && (!asset || asset->computerId == INVALID_ID))
        return nullptr;
    if (userId == INVALID_ID)
        userId = RouteAttackerId();
    if (!source)
        source = ComputerGetById(asset->computerId);
    Computer *target = targetId >= 0 ? ComputerGetById(targetId) : nullptr;
    // A target that is switched off has no routes. The returns up to here come before FreeRows and
    // DigestTable, so an earlier table and the digest are left as they were.
    if (!source || !target || target->state == COMPUTER_STATE_OFF)
        return nullptr;

    // The previous table and working route, by their own row count.
    FreeRows();
    FreeWorkingRoute();
    std::vector<RouteTried> tried;
    // Lends the local list to the tried-list functions for the length of this search.
    routeTried = &tried;
    IDSet *startServices = IDSetCreate(4);
    char startText[ROUTE_TEXT_SIZE];
    RouteHopList T;
    int gateways = RouteGatewayCount();
    RouteSearch s{};
    s.source = source;
    s.asset = asset;
    s.target = targetId;
    s.mode = mode;
    s.level = level;
    s.user = userId;
    s.serviceTypes = serviceTypes;
    s.gateways = gateways;
    s.filterDirection = filterDirection;
    s.readTrojan = false;
    s.goal = goalId;
    s.sent = asset && RouteAssetIsSentByUser(asset, userId);
    // The reach tables answer the search where they apply; a route they
    // give that the walk would not take sends the search back to the walk,
    // from the start (the start checks leave nothing a second run changes).
    bool reach = routeShortcuts && RouteReachApplies(s);
    bool refused = false;
    if (!reach)
        RouteBoundsBegin(s, routeShortcuts);
    int sourceId = ComputerGetId(source);
    int assetId = asset ? AssetGetId(asset) : INVALID_ID;
    User *user = userId >= 0 ? UserGetById(userId) : nullptr;
    AttackRouteHop *sourceHop = nullptr;

    // The fast search may walk again with a longer cap (see route_bounds).
    for (bool walk = true; walk; walk = refused || (!reach && RouteBoundsDeepen())) {
    // The reach tables gave a route the walk would not take. The rows they stored are dropped and
    // the best length reset before the walk begins, so that nothing of theirs limits it.
    if (refused) {
        FreeRows();
        _routeBestLength = ROUTE_BEST_START;
        _routeBestSettled = false;
        reach = refused = false;
        RouteBoundsBegin(s, routeShortcuts);
    }
    // A previous round pushed the source hop. The working route is freed with it, so the pointer
    // must be cleared too, or the next round would write to a freed hop.
    if (sourceHop) {
        FreeWorkingRoute();
        RouteTriedListClear();
        sourceHop = nullptr;
        s.readTrojan = false;
        IDSetClear(startServices);
    }
    // The loop runs over a copy, so a change to the source's own set cannot disturb it.
    IDSet *networks = IDSetClone(source->networks);
    for (int n = 0; n < IDSetSize(networks); n++) {
        int N = IDSetGet(networks, n);
        Network *network = N >= 0 ? NetworkGetById(N) : nullptr;
        if (!network)
            continue;
        uint64_t startReasons = 0;
        startText[0] = '\0';
        // A single computer and no device: the source is alone there and no step leads on.
        if (NetworkComputerCount(network) == 1 && NetworkDeviceCount(network) == 0)
            continue;
        if (asset) {
            int outcome;
            if (!ComputerCheckLabelAccess(source, N, assetId, mode, &outcome, level))
                continue;
        }
        bool access = false;
        if (user && asset) {
            // The goal's own server check is used only at level 0 with a goal given, as
            // GoalBackEndReachable asks it. In other cases the services come from the user's
            // access to the asset.
            if (level != 0 || goalId == INVALID_ID) {
                access = UserAssetServices(userId, assetId, mode, targetId, startServices);
            } else {
                bool authenticated = false, token = false;
                int where = 0;
                access = UserCheckServerAccess(user, assetId, mode, targetId, goalId, &authenticated, &where, &token);
            }
        }
        // Three ways to start from this network: with access, or with no asset to guard, the start
        // is permitted; without access at a level other than 0, RemoteAccessCheck must find a way
        // in; at level 0 the network is skipped unless the caller asked for reach without access.
        if (access || !asset) {
            startReasons |= REASON_PERMITTED;
            if (IDSetIsEmpty(serviceTypes))
                ComputerServiceSoftware(source, startServices, assetId);
        } else if (level != 0) {
            IDSetClear(startServices);
            if (!RemoteAccessCheck(source, level, assetId, mode, userId, N, &startReasons, startServices, startText,
                                   sizeof startText))
                continue;
            // Once set, this holds for the source's remaining networks; a new round of the walk
            // clears it.
            if ((startReasons & 0x200) && mode == 1)
                s.readTrojan = true;
        } else if (!reachWithoutAccess) {
            continue;
        }
        // A single requested service type narrows the start to the source's software of that type.
        // If the source has none, the set is left empty.
        if (level > 0 && serviceTypes && IDSetSize(serviceTypes) == 1) {
            int software = ComputerGetSoftwareOfType(source, IDSetGet(serviceTypes, 0));
            IDSetClear(startServices);
            if (software != INVALID_ID)
                IDSetAdd(startServices, software);
        }
        // One source hop serves all the source's networks. Its text and reasons are rewritten for
        // each network before the steps run, and commits copy them from here.
        if (!sourceHop)
            sourceHop = AttackRouteAddHop(0, ROUTE_KIND_COMPUTER, sourceId, INVALID_ID, INVALID_ID);
        if (!IDSetIsEmpty(startServices)) {
            if (sourceHop->services)
                IDSetDestroy(sourceHop->services);
            sourceHop->services = IDSetClone(startServices);
        }
        RouteTextCopy(sourceHop->text, sizeof sourceHop->text, startText);
        sourceHop->reasons = startReasons;

        bool broken = false;
        int cStrength = 0, value = 0, kind = 0;
        RouteHopEntry closed;
        VPNClientTunnelHop(source, N, sourceId, targetId, level, &cStrength, userId, nullptr, &T, &broken, &value,
                           &closed, &kind, gateways, false);
        if (reach) {
            // Where the reach tables apply they replace the expansion below for this network. A
            // refusal leaves the loop at once, as the whole search is then walked anew.
            refused = RouteReachFromNetwork(s, N) == ROUTE_REACH_REFUSED;
            T.clear();
            if (refused)
                break;
            continue;
        }
        // The bounds' distances already say whether a step leads to the
        // target; the test's own walk is needed only where none does.
        if (RouteBoundsMayReach(N) || RouteTargetMayBeReached(s, N))
            RouteExpandNetwork(s, sourceId, N, N, sourceId, ROUTE_KIND_COMPUTER, &T);
        bool exempt = false;
        // The target may stand on the source's own network, where no component lies between them
        // and just the target's filters can stop the route.
        if (IDSetIsMember(network->computers, targetId) && !RouteFilterBlocksTarget(targetId, INVALID_ID, userId, &exempt)) {
            uint64_t reasons = 0;
            RouteReachTarget(s, &T, RouteIsAttackerComputer(targetId), INVALID_ID, N, sourceId, N, &reasons);
        }
        // The tunnels belong to the start on this one network and must not carry over to the next.
        T.clear();
    }
    IDSetDestroy(networks);
    }
    if (reach)
        RouteReachAnswered();
    IDSetDestroy(startServices);
    RouteTriedListClear();
    // The list dies with this call, so the pointer must not outlive it. Its tunnel copies were
    // freed just before.
    routeTried = nullptr;
    // The reach tables apply only where the bounds would (no VPN, no sent
    // e-mail): the count is not compared there.
    bool bounded = reach || RouteBoundsEligible();
    RouteBoundsEnd();

    // A search without rows still goes into the digest, so a route that disappears changes it.
    if (!routeTableHeld || routeTable.empty()) {
        routeTableHeld = false;
        DigestTable(nullptr, 0, bounded);
        return nullptr;
    }
    // Equal rows keep their order. The rows are large: sort their places,
    // then move each row once.
    std::vector<int> order(routeTable.size());
    // After the sort, order[i] is the present place of the row that belongs at place i.
    for (size_t i = 0; i < order.size(); i++)
        order[i] = (int)i;
    std::stable_sort(order.begin(), order.end(),
                     [](int a, int b) { return AttackRouteCompare(routeTable[(size_t)a], routeTable[(size_t)b]); });
    // In place, one cycle of the order at a time through one spare row: a
    // second table of rows this large would be new memory every search.
    static AttackRoute spare;
    std::vector<char> placed(order.size(), 0);
    for (size_t i = 0; i < order.size(); i++) {
        if (placed[i] || order[i] == (int)i)
            continue;
        // Takes one row out and fills each gap from the place order names. For order {2, 0, 1}:
        // row 0 goes to the spare, row 2 moves to 0, row 1 to 2, and the spare to 1. This also
        // keeps MoveRow's rule, as each destination has just been emptied.
        MoveRow(&spare, &routeTable[i]);
        size_t at = i;
        while (true) {
            placed[at] = 1;
            size_t from = (size_t)order[at];
            if (from == i) {
                MoveRow(&routeTable[at], &spare);
                break;
            }
            MoveRow(&routeTable[at], &routeTable[from]);
            at = from;
        }
    }
    for (AttackRoute &row : routeTable)
        row.lastHop = row.hops.empty() ? nullptr : row.hops.back();
    *count = (int)routeTable.size();
    DigestTable(routeTable.data(), *count, bounded);
    return routeTable.data();
}

// ---------------------------------------------------------------------------
// Searches from a network

static int AttackerMotive(Asset *asset)
{
    // The greater of the attacker's motives for modes 1 and 2 serves as the attack level.
    int attacker = RouteAttackerId();
    int read = AssetGetMotiveValue(asset, attacker, 1);
    int modify = AssetGetMotiveValue(asset, attacker, 2);
    return read > modify ? read : modify;
}

bool AttackRouteFromNetwork(Computer *source, Asset *asset, int networkId, int targetId, IDSet *serviceTypes,
                            int filterDirection, bool noMotive, bool anonymous, AttackRoute **rows, int *count)
{
    *count = 0;
    if (rows)
        *rows = nullptr;
    // Without an asset, or when told to leave motive out, the search runs at level 0.
    int level = asset && !noMotive ? AttackerMotive(asset) : 0;
    Network *network = networkId >= 0 ? NetworkGetById(networkId) : nullptr;
    if (!network || (NetworkComputerCount(network) == 0 && NetworkDeviceCount(network) == 0))
        return false;
    // The anonymous case below changes the shared attacker name, so it is saved here and put back
    // after the search.
    char savedName[64];
    snprintf(savedName, sizeof savedName, "%s", AttackerComputerName());
    char savedDomain[64];
    snprintf(savedDomain, sizeof savedDomain, "%s", AttackerDomainName());
    Computer *temporary = nullptr;
    // With no target given, a temporary computer is put on the network to stand for the
    // attacker's, and removed again after the search. The rows then still name its id, though the
    // computer is gone.
    if (targetId == INVALID_ID) {
        // Hardware row 0 with OS row 0: no label support, so labels never
        // stop an outside route by accident.
        temporary = ComputerCreateTemporary(0, 0);
        targetId = ComputerGetId(temporary);
        // Set before the name is copied to the temporary computer, so that the two agree and
        // RouteIsAttackerComputer still knows it.
        if (noMotive && anonymous)
            AttackerComputerSetNameOnly("no_name99");
        snprintf(temporary->name, sizeof temporary->name, "%s", AttackerComputerName());
        // The link is made on both sides and in the access data, and the removal below undoes the
        // same three.
        IDSetAdd(network->computers, targetId);
        IDSetAdd(temporary->networks, networkId);
        ComputerAddNetworkAccess(temporary, networkId);
        if (noMotive && anonymous) {
            temporary->domain = INVALID_ID;
        } else {
            temporary->domain = DomainFind(AttackerDomainName());
            // When the attacker's domain is not found, and the network is not the internet, the
            // temporary computer takes the domain of another computer there. The count must exceed
            // 1 because the temporary one is already among them.
            if (temporary->domain == INVALID_ID && !NetworkIsInternet(networkId) &&
                NetworkComputerCount(network) > 1) {
                int first = IDSetGet(network->computers, 0);
                if (first == targetId && IDSetSize(network->computers) > 1)
                    first = IDSetGet(network->computers, 1);
                if (Computer *c = ComputerGetById(first))
                    temporary->domain = c->domain;
            }
        }
    }
    AttackRoute *found = AttackRouteFind(source, asset, targetId, 1, level, count, serviceTypes, INVALID_ID, false,
                                         filterDirection, INVALID_ID);
    if (rows)
        *rows = found;
    if (temporary) {
        // Done only after the search, which looks the target up by id and on this network. The
        // stored rows are copies and do not need it.
        IDSetRemove(network->computers, targetId);
        IDSetRemove(temporary->networks, networkId);
        ComputerRemoveNetworkAccess(temporary, networkId);
        ComputerRemove(targetId, false);
    }
    AttackerComputerSetNameOnly(savedName);
    return *count > 0;
}

// Gives just yes or no: the rows are freed here, which also empties the working route.
bool AssetRouteFromNetwork(Asset *asset, int networkId, int targetId, IDSet *serviceTypes, int filterDirection,
                           bool noMotive)
{
    if (!asset || asset->computerId == INVALID_ID)
        return false;
    AttackRoute *rows = nullptr;
    int count = 0;
    bool found = AttackRouteFromNetwork(ComputerGetById(asset->computerId), asset, networkId, targetId, serviceTypes,
                                        filterDirection, noMotive, false, &rows, &count);
    if (rows)
        AttackRouteFree(rows);
    return found;
}

bool NetworkRouteToComputer(Network *network, int computerId, IDSet *serviceTypes, bool noMotive,
                            AttackRoute **rows, int *count)
{
    // Returns before rows and count are written, so a caller that may pass no network should set
    // them first.
    if (!network)
        return false;
    Computer *computer = computerId >= 0 ? ComputerGetById(computerId) : nullptr;
    return AttackRouteFromNetwork(computer, nullptr, NetworkGetId(network), INVALID_ID, serviceTypes, 0, noMotive,
                                  false, rows, count);
}

bool ComputerServicesReachInternet(Computer *computer, int networkId, AttackRoute **rows, int *count)
{
    *count = 0;
    if (rows)
        *rows = nullptr;
    // The internet is only tested to exist; the network searched is the networkId the caller
    // gives.
    if (!computer || internetNetworkId < 0)
        return false;
    IDSet *types = IDSetCreate(4);
    for (int i = 0; i < IDSetSize(computer->software); i++) {
        int id = IDSetGet(computer->software, i);
        SoftwareRow *row = id >= 0 ? SoftwareGetById(id) : nullptr;
        // Software whose type has SoftwareTypeFlag2 set is left out. Several programs of one type
        // add the same type id.
        if (row && !SoftwareTypeFlag2(row->SoftwareType))
            IDSetAdd(types, row->SoftwareType);
    }
    bool found = false;
    // An empty set is not passed on, because AttackRouteFind takes it as no limit on the services
    // and would start from the source's own software.
    if (!IDSetIsEmpty(types))
        found = AttackRouteFromNetwork(computer, nullptr, networkId, INVALID_ID, types, 0, false, false, rows, count);
    IDSetDestroy(types);
    return found;
}

bool ComputerReachesInternet(Computer *computer, int networkId)
{
    AttackRoute *rows = nullptr;
    int count = 0;
    bool found = ComputerServicesReachInternet(computer, networkId, &rows, &count);
    if (rows)
        AttackRouteFree(rows);
    return found;
}

// ---------------------------------------------------------------------------
// Back ends of goals

bool GoalBackEndReachable(int assetGoalId, int userId)
{
    AssetGoal *goal = assetGoalId >= 0 ? AssetGoalGetById(assetGoalId) : nullptr;
    if (!goal)
        return false;
    User *user = userId >= 0 ? UserGetById(userId) : nullptr;
    bool result = false;
    // The remaining entries are tried even after one succeeds, so that each reachable back end can
    // note its software in servedBy. One success is enough for true.
    for (int i = 0; i < goal->backEndList.count; i++) {
        const AssetGoalEntry &entry = goal->backEndList.items[i];
        int front = entry.assetId, type = entry.type, back = entry.filteredAssetId;
        // An entry without a filtered asset of its own uses the goal's first one, and is passed
        // over if the goal has none either.
        if (back == INVALID_ID)
            back = AssetGoalGetFirstFilteredAsset(goal);
        if (back == INVALID_ID)
            continue;
        Asset *backAsset = AssetGetById(back);
        Asset *frontAsset = front >= 0 ? AssetGetById(front) : nullptr;
        // Picks the asset to name in the complaint, the back one first. It stays null when an
        // asset does not exist at all; the entry is then passed over without a complaint.
        Asset *missing = !backAsset || backAsset->computerId == INVALID_ID ? backAsset
                         : !frontAsset || frontAsset->computerId == INVALID_ID ? frontAsset
                                                                                : nullptr;
        if (missing || !frontAsset || !backAsset) {
            if (user && missing)
                snprintf(user->complaint, sizeof user->complaint, "%s failed because %s is not on any computer!",
                         goal->name, missing->name);
            continue;
        }
        Computer *frontComputer = ComputerGetById(frontAsset->computerId);
        if (!ComputerHasSoftwareType(frontComputer, type)) {
            if (user) {
                const char *typeName = SoftwareTypeGetName(type);
                snprintf(user->complaint, sizeof user->complaint, "%s failed because of missing backEnd software: %s",
                         goal->name, typeName ? typeName : "");
            }
            continue;
        }
        IDSet *types = IDSetCreate(1);
        IDSetAdd(types, type);
        int count = 0;
        // Level 0 with the goal's id leads to the server access check in AttackRouteFind, and a
        // front network without access is skipped. The types set is needed just for the call.
        AttackRoute *rows = AttackRouteFind(frontComputer, frontAsset, backAsset->computerId,
                                            AssetGoalGetAccessMode(goal, front), 0, &count, types, userId, false, 0,
                                            assetGoalId);
        IDSetDestroy(types);
        if (rows) {
            result = true;
            int software = ComputerGetSoftwareOfType(frontComputer, type);
            if (software != INVALID_ID) {
                // The set is made on first need and belongs to the asset. Entries from earlier
                // calls stay in it.
                if (!frontAsset->servedBy)
                    frontAsset->servedBy = IDSetCreate(2);
                IDSetAdd(frontAsset->servedBy, software);
            }
            AttackRouteFree(rows);
        }
    }
    return result;
}
