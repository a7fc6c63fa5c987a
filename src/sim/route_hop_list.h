// The tunnels open along a route: tunnel entries (a VPN client or gateway
// opened a tunnel, a peer may have closed it) and the visit entries of a VPN
// gateway that closes one (network -> value and protection kind).
#pragma once
#include <cstdint>
#include <vector>

enum {
    ROUTE_KIND_COMPUTER = 2,
    ROUTE_KIND_DEVICE = 12,
    TUNNEL_EA = 1,        // encryption and authentication
    TUNNEL_A = 2,         // authentication only
    TUNNEL_OTHER = 3,     // clear traffic
    TUNNEL_B = 4,         // "B", and a newly opened tunnel
};

struct RouteHopEntry {
    int32_t startKind;     // 2 computer, 12 device
    int32_t startId;
    int32_t peerKind;
    int32_t peerId;        // INVALID_ID until closed
    int32_t kind;          // protection kind
    int32_t spare;         // no operation sets it
    uint64_t reasons;      // reason bits (low word in the low 32 bits)
    int32_t value;         // strength when closed; copies drop it
    uint8_t startRestrict;
    int32_t startDomain;
    uint8_t peerRestrict;
    int32_t peerDomain;
};

struct RouteHopVisit {
    int32_t network;
    int32_t value;
    int32_t kind;
};

// Fills a tunnel entry field by field.
void RouteHopInit(RouteHopEntry *entry, int startKind, int startId, int peerKind, int peerId, int kind,
                  uint64_t reasons, int value, uint8_t startRestrict, int startDomain, uint8_t peerRestrict,
                  int peerDomain);

class RouteHopList {
public:
    RouteHopList() = default;
    // A new list holding copies of the other's tunnel entries (without
    // their values); none gives an empty list.
    static RouteHopList *copy(const RouteHopList *other);

    RouteHopEntry *get(int i);
    const RouteHopEntry *get(int i) const;
    RouteHopEntry *last();
    int count() const { return (int)tunnels_.size(); }
    void addComputerHop(int id, uint8_t restrict, int domain);
    void addDeviceHop(int id, uint8_t restrict, int domain);
    void addHop(const RouteHopEntry &entry);
    // Appends the entry as it stands (a step puts back what it took off).
    void push(const RouteHopEntry &entry) { tunnels_.push_back(entry); }
    bool hasComputer(int id) const;
    bool hasDevice(int id) const;
    void removeLast();
    void removeBeforeLast();
    void clear();
    // Visit entries.
    void addVisit(int network, int value, int kind);
    const RouteHopVisit *find(int network) const;
    int findValue(int network) const;   // -1 none
    int findKind(int network) const;    // 4 none
    // Completes the first entry of the key's start component.
    void update(const RouteHopEntry &key, int peerKind, int peerId, int kind, int value);
    bool hasDeviceHop(int deviceId) const;
    // Same start components in the same order; none equals an empty list.
    static bool equals(const RouteHopList *a, const RouteHopList *b);

private:
    void append(int startKind, int id, int kind, uint8_t restrict, int domain);
    std::vector<RouteHopEntry> tunnels_;
    std::vector<RouteHopVisit> visits_;
};

// Destroys the list (none is fine) and sets the pointer to none.
void RouteHopListFree(RouteHopList **list);
