// The route entries that the goal check leaves on the networks a user's
// route to an asset crosses: attacks on a network read from them whose
// traffic passes there and how well it is protected. And the mail servers
// through which a goal's workstation sends its e-mail.
#pragma once
#include <cstdint>
#include <vector>

struct AttackRoute;
struct AttackRouteHop;
struct Network;

// Appends an entry for the hop to the network's list: its value is the
// largest of minimum, value and the hop's strength for the mode (its
// encryption for a read, its authentication otherwise), with a copy of
// the hop's tunnel list when it has one. True when a list was copied.
bool NetworkRouteEntryAdd(Network *network, int assetId, int mode, int value, const AttackRouteHop *hop,
                          int componentId, int userId, int goalId, uint32_t extraLow, uint32_t extraHigh,
                          int minimum);
// Entries for the route's hops that cross a network, for the modes asked
// (bit 1 read, bit 2 modify; flags bit 1 and 2 give the value to that
// mode's entries), until one carries a tunnel list. Past the sender's own
// component a sent e-mail is the "Email Server" user's traffic.
void RouteEntriesAddForRoute(const AttackRoute *row, int assetId, int value, int componentId, int userId,
                             int goalId, int modes, int flags, const uint32_t extra[2]);

// A sent e-mail of the goal goes through this mail server from the component.
struct SentMailRoute {
    int32_t assetId;
    int32_t mailServer;
    int32_t componentId;
};
// The e-mails of the routes from the workstation join their mail servers'
// sent mail.
void RouteListMarkGoal(const std::vector<SentMailRoute> &routes, int workstation);
