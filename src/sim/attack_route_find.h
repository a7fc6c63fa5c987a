// The route engine's search between two components (least body until the
// route engine lands: see attack_route_find.cpp).
#pragma once

struct AttackRoute;
struct Asset;
struct Computer;
struct IDSet;

// Routes from source (or the asset's computer) to the target computer for
// the rights mode at the attack level, over the service types; the sorted
// rows with their count, or none.
AttackRoute *AttackRouteFind(Computer *source, Asset *asset, int targetId, int mode, int level, int *count,
                             IDSet *serviceTypes, int userId, bool reachWithoutAccess, int filterDirection,
                             int goalId);
// Frees the rows of the last search.
void AttackRouteFree(AttackRoute *rows);
