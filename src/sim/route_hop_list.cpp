// The tunnel and visit lists of the route search.
#include "sim/route_hop_list.h"

#include "model/enterprise.h"

// Keeps the tunnels and network visits a route search collects as it steps from hop to hop. A hop
// is appended as an open tunnel with only its start side filled in, and update later writes the
// peer side into it. Visits are a separate record looked up by network, and copies do not carry
// them over. Lists come from copy and go back through RouteHopListFree, which share one pool, so a
// list must be emptied before it enters the pool.
void RouteHopInit(RouteHopEntry *entry, int startKind, int startId, int peerKind, int peerId, int kind,
                  uint64_t reasons, int value, uint8_t startRestrict, int startDomain, uint8_t peerRestrict,
                  int peerDomain)
{
    entry->startKind = startKind;
    entry->startId = startId;
    entry->peerKind = peerKind;
    entry->peerId = peerId;
    entry->kind = kind;
    entry->spare = 0;
    entry->reasons = reasons;
    entry->value = value;
    entry->startRestrict = startRestrict;
    entry->startDomain = startDomain;
    entry->peerRestrict = peerRestrict;
    entry->peerDomain = peerDomain;
}

// Freed lists are kept for the next copy: the route search copies a list
// for nearly every hop it tries. The pool frees what it holds when the
// program ends, and after that lists are freed at once.
namespace {
struct SpareLists {
    std::vector<RouteHopList *> lists;
    bool open = true;
    ~SpareLists()
    {
        // Cleared first, so that a list freed after this point is deleted and not put into a pool
        // that is gone.
        open = false;
        for (RouteHopList *list : lists)
            delete list;
        lists.clear();
    }
};
SpareLists spareLists;
// Caps the idle lists: with 1024 already waiting, the next one freed is deleted.
const size_t SPARE_LISTS = 1024;
}  // namespace

RouteHopList *RouteHopList::copy(const RouteHopList *other)
{
    RouteHopList *list;
    if (!spareLists.lists.empty()) {
        list = spareLists.lists.back();
        spareLists.lists.pop_back();
    } else {
        list = new RouteHopList;
    }
    // A pooled list was cleared when it was freed, so with no source the result is empty on both
    // paths.
    if (other) {
        list->tunnels_ = other->tunnels_;
        for (RouteHopEntry &e : list->tunnels_) {
            e.value = 0;
            e.spare = 0;
        }
    }
    return list;
}

// The pointer goes into the vector, so it holds only until an entry is added or removed.
RouteHopEntry *RouteHopList::get(int i) { return i >= 0 && i < count() ? &tunnels_[i] : nullptr; }
const RouteHopEntry *RouteHopList::get(int i) const { return i >= 0 && i < count() ? &tunnels_[i] : nullptr; }
RouteHopEntry *RouteHopList::last() { return tunnels_.empty() ? nullptr : &tunnels_.back(); }

void RouteHopList::append(int startKind, int id, int kind, uint8_t restrict, int domain)
{
    RouteHopEntry e;
    // INVALID_ID as the peer marks the tunnel as still open; reasons and value start at 0.
    RouteHopInit(&e, startKind, id, 0, INVALID_ID, kind, 0, 0, restrict, domain, 0, INVALID_ID);
    tunnels_.push_back(e);
}

void RouteHopList::addComputerHop(int id, uint8_t restrict, int domain)
{
    append(ROUTE_KIND_COMPUTER, id, TUNNEL_B, restrict, domain);
}

void RouteHopList::addDeviceHop(int id, uint8_t restrict, int domain)
{
    append(ROUTE_KIND_DEVICE, id, TUNNEL_B, restrict, domain);
}

void RouteHopList::addHop(const RouteHopEntry &entry)
{
    // Takes over only the start side and the kind, so the new entry is open even if the given one
    // was closed. Use push to keep the peer, reasons and value.
    append(entry.startKind, entry.startId, entry.kind, entry.startRestrict, entry.startDomain);
}

bool RouteHopList::hasComputer(int id) const
{
    for (const RouteHopEntry &e : tunnels_)
        if (e.startKind == ROUTE_KIND_COMPUTER && e.startId == id)
            return true;
    return false;
}

bool RouteHopList::hasDevice(int id) const
{
    for (const RouteHopEntry &e : tunnels_)
        if (e.startKind == ROUTE_KIND_DEVICE && e.startId == id)
            return true;
    return false;
}

void RouteHopList::removeLast()
{
    if (!tunnels_.empty())
        tunnels_.pop_back();
}

void RouteHopList::removeBeforeLast()
{
    // Takes out the second to last entry and keeps the last: A, B, C becomes A, C. With fewer than
    // two entries nothing changes.
    if (tunnels_.size() >= 2)
        tunnels_.erase(tunnels_.end() - 2);
}

void RouteHopList::clear()
{
    tunnels_.clear();
    visits_.clear();
}

void RouteHopList::addVisit(int network, int value, int kind)
{
    // Clear traffic is stored with value 0 whatever the caller passes, which findValue can still
    // tell from its -1 for an unvisited network.
    visits_.push_back({network, kind == TUNNEL_OTHER ? 0 : value, kind});
}

const RouteHopVisit *RouteHopList::find(int network) const
{
    // The first visit of a network wins; a later one for the same network is stored but not found.
    for (const RouteHopVisit &v : visits_)
        if (v.network == network)
            return &v;
    return nullptr;
}

int RouteHopList::findValue(int network) const
{
    const RouteHopVisit *v = find(network);
    return v ? v->value : -1;
}

int RouteHopList::findKind(int network) const
{
    const RouteHopVisit *v = find(network);
    return v ? v->kind : TUNNEL_B;
}

void RouteHopList::update(const RouteHopEntry &key, int peerKind, int peerId, int kind, int value)
{
    for (RouteHopEntry &e : tunnels_) {
        // Matches on the start component alone. If it opened two tunnels, only the earlier one is
        // written, and without a match the list stays as it is.
        if (e.startKind != key.startKind || e.startId != key.startId)
            continue;
        e.peerKind = peerKind;
        e.peerId = peerId;
        e.kind = kind;
        e.value = value;
        e.startRestrict = key.startRestrict;
        e.startDomain = key.startDomain;
        e.peerRestrict = key.peerRestrict;
        e.peerDomain = key.startDomain;
        return;
    }
}

bool RouteHopList::hasDeviceHop(int deviceId) const
{
    for (const RouteHopEntry &e : tunnels_) {
        if (e.kind == TUNNEL_B)
            return true;
        // Both ends count, so a device that closed the tunnel matches like one that opened it,
        // unless the kind is TUNNEL_OTHER.
        if (e.startKind == ROUTE_KIND_DEVICE && e.startId == deviceId && e.kind != TUNNEL_OTHER)
            return true;
        if (e.peerKind == ROUTE_KIND_DEVICE && e.peerId == deviceId && e.kind != TUNNEL_OTHER)
            return true;
    }
    return false;
}

bool RouteHopList::equals(const RouteHopList *a, const RouteHopList *b)
{
    int na = a ? a->count() : 0, nb = b ? b->count() : 0;
    if (na != nb)
        return false;
    // Peers, kinds, values and visits are not compared, so an open and a closed tunnel from the
    // same start count as equal.
    for (int i = 0; i < na; i++)
        if (a->tunnels_[i].startKind != b->tunnels_[i].startKind || a->tunnels_[i].startId != b->tunnels_[i].startId)
            return false;
    return true;
}

void RouteHopListFree(RouteHopList **list)
{
    RouteHopList *freed = *list;
    *list = nullptr;
    if (!freed)
        return;
    if (!spareLists.open || spareLists.lists.size() >= SPARE_LISTS) {
        delete freed;
        return;
    }
    // Empties tunnels and visits before pooling, since copy hands the list out again without
    // clearing it.
    freed->clear();
    spareLists.lists.push_back(freed);
}
