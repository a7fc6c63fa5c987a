// The rule queries of filter devices: a rule per network and direction,
// the service types it blocks and the hosts or domains exempt from a block.
#pragma once

struct FilterEntry;
struct FilterRule;

// The device's first rule for the network and direction, none when none.
FilterEntry *FilterRuleFind(int deviceId, int networkId, int direction);
// The component (by name or domain) is exempt from the blocked service.
bool FilterExceptionMatches(FilterRule *service, int componentId);
// The rule lists the type and, for a component (-2 none), it is not exempt.
bool FilterServiceBlocked(FilterEntry *rule, int type, int componentId);
// The rule lists the type without exceptions (true); a listed type with an
// exception list hands that entry out and answers false.
bool FilterServiceException(FilterEntry *rule, int type, FilterRule **service);
// False only for a rule that lists all 17 types, none with exceptions.
bool FilterRuleOpen(FilterEntry *rule);
// The rule of the other direction than the caller's lets something pass.
bool FilterPassesSomething(int deviceId, int networkId, int callerDirection);
// The route search's question: false without a rule; direction 1 asks
// FilterServiceException, otherwise FilterServiceBlocked.
bool FilterCheck(int deviceId, int type, int networkId, int direction, int componentId, FilterRule **service);
