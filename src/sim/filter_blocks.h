// The filter devices' rules: one denial rule per network and direction,
// listing the application types it blocks, each with the hosts and domains
// exempt from the block.  The device attack check, the route search, the
// route hop check and the trigger engine ask them.
#pragma once

struct FilterEntry;
struct FilterRule;

// The number of application types a filter can block (types 0 to 16).
constexpr int FILTER_TYPE_COUNT = 17;

// The device's first rule for the network and direction; none when the
// device is unknown or has no such rule.
FilterEntry *FilterRuleFind(int deviceId, int networkId, int direction);
// The device is known and has a rule for some network and direction (when
// not, FilterRuleFind finds none for any).
bool FilterDeviceHasRules(int deviceId);
// The component (a live component or the route search's temporary one) is
// exempt from the blocked type: the exceptions are walked in order up to the
// first that names the component's name (host) or domain (domain); a
// "BlockJustThis:" exception met on the way turns the walk round, so that a
// match is blocked and everybody else exempt.
bool FilterExceptionMatches(FilterRule *blocked, int componentId);
// The rule lists the type and, for a component (INVALID_ID none), the
// component is not exempt.
bool FilterServiceBlocked(FilterEntry *rule, int serviceType, int componentId);
// The rule lists the type without exceptions; a listed type with
// exceptions hands its entry out through blocked and answers false.
bool FilterServiceException(FilterEntry *rule, int serviceType, FilterRule **blocked);
// False only when the rule blocks all 17 distinct types and none of them
// has exceptions.
bool FilterRuleOpen(FilterEntry *rule);
// The rule of the other direction lets something through (true without a
// rule): direction 0 is asked when the caller passes 1, else direction 1.
bool FilterPassesSomething(int deviceId, int networkId, int callerDirection);
// Whether the device's rule for the network and direction blocks the
// service type for the component (INVALID_ID none); false without a rule.
bool FilterBlocks(int deviceId, int serviceType, int networkId, int direction, int componentId);
// The route search's question: false without a rule; outbound (1) rules
// answer as FilterServiceException, inbound ones as FilterServiceBlocked.
bool FilterCheck(int deviceId, int serviceType, int networkId, int direction, int componentId,
                 FilterRule **blocked);
// Some host exception of some rule of some device carries the name
// (compared without case).
bool AnyFilterNamesComponent(const char *name);
