// The filter devices' rules.
#include "sim/filter_blocks.h"

#include <strings.h>

#include "base/dslist.h"
#include "base/idset.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "scenario/filter_section.h"
#include "sim/attacker_computer.h"

namespace {

// A null name matches nothing, not even another null.
bool SameName(const char *a, const char *b)
{
    return a && b && strcasecmp(a, b) == 0;
}

// When a type is listed more than once, the first entry decides and the exceptions of later ones
// are not consulted here.
FilterRule *FindBlocked(FilterEntry *rule, int serviceType)
{
    if (!rule || !rule->rules)
        return nullptr;
    for (FilterRule *r = (FilterRule *)DSListFirst(rule->rules); r; r = (FilterRule *)DSListNext(r))
        if (r->type == serviceType)
            return r;
    return nullptr;
}

// A missing list and an empty one both count as no exceptions.
bool HasExceptions(const FilterRule *blocked)
{
    return blocked->exceptions && DSListCount(blocked->exceptions) > 0;
}

} // namespace

// Ids outside the device range are turned away before the lookup. If several entries share a
// network and direction, the first in list order is the one that applies.
FilterEntry *FilterRuleFind(int deviceId, int networkId, int direction)
{
    if (deviceId < 0 || deviceId >= Enterprise.totalDevices)
        return nullptr;
    Device *device = DeviceGetById(deviceId);
    if (!device || !device->filterRules)
        return nullptr;
    for (FilterEntry *e = (FilterEntry *)DSListFirst(device->filterRules); e; e = (FilterEntry *)DSListNext(e))
        if (e->networkId == networkId && e->direction == direction)
            return e;
    return nullptr;
}

bool FilterDeviceHasRules(int deviceId)
{
    if (deviceId < 0 || deviceId >= Enterprise.totalDevices)
        return false;
    Device *device = DeviceGetById(deviceId);
    return device && device->filterRules && DSListCount(device->filterRules) > 0;
}

// Example: exceptions host A, then domain D with blockJustThis, then host B. A matches before the
// flag is met and is exempt; a component in D matches with the flag set and is blocked, and so is
// B, because the flag sticks; a component matching none of them is exempt. List order therefore
// matters.
bool FilterExceptionMatches(FilterRule *blocked, int componentId)
{
    if (!blocked || !blocked->exceptions)
        return false;
    Computer *component = componentId >= 0 ? ComputerGetById(componentId) : nullptr;
    if (!component)
        return false;
    const char *domainName = component->domain >= 0 ? DomainGetName(component->domain) : "";
    if (!domainName)
        domainName = "";
    bool justThis = false;
    bool matched = false;
    for (FilterException *x = (FilterException *)DSListFirst(blocked->exceptions); x;
         x = (FilterException *)DSListNext(x)) {
        // Read before the name test, so an entry's own flag already counts when that same entry
        // matches.
        if (x->blockJustThis)
            justThis = true;
        if (x->kind == FILTER_EXCEPTION_HOST) {
            matched = SameName(x->name, component->name);
        } else if (SameName(x->name, domainName)) {
            matched = true;
        } else if (component->isTemporary && component->domain < 0 &&
                   SameName(component->name, AttackerComputerName())) {
            // The route search's stand-in for the attacker's computer takes
            // the Internet domain it is tested against; a real component
            // keeps its own domain.
            int domain = DomainFind(x->name);
            if (domain >= 0 && DomainIsInternet(domain)) {
                // This writes to the component itself, not to a copy. From then on its domain is
                // no longer negative, so later checks compare it by this domain and do not enter
                // this branch again.
                component->domain = domain;
                matched = true;
            }
        }
        if (matched)
            break;
    }
    if (matched)
        return !justThis;
    return justThis;
}

// With INVALID_ID the question is about the service as such, and a listed type counts as blocked
// whatever exceptions it has.
bool FilterServiceBlocked(FilterEntry *rule, int serviceType, int componentId)
{
    FilterRule *blocked = FindBlocked(rule, serviceType);
    if (!blocked)
        return false;
    if (componentId == INVALID_ID)
        return true;
    return !FilterExceptionMatches(blocked, componentId);
}

// False has two meanings: the type is not listed, or it is listed with exceptions. Only the second
// writes to blocked, so a caller that wants to tell them apart must set it to null beforehand.
bool FilterServiceException(FilterEntry *rule, int serviceType, FilterRule **blocked)
{
    FilterRule *entry = FindBlocked(rule, serviceType);
    if (!entry)
        return false;
    if (HasExceptions(entry)) {
        if (blocked)
            *blocked = entry;
        return false;
    }
    return true;
}

// Example: 17 entries that cover types 0 to 15 and repeat type 3 give 16 distinct types, and 16 <
// 17 leaves the rule open. With type 16 listed as well the count reaches 17 and the rule is
// closed.
bool FilterRuleOpen(FilterEntry *rule)
{
    if (!rule || !rule->rules)
        return true;
    // Distinct types: a type listed twice counts once.
    bool seen[FILTER_TYPE_COUNT] = {};
    int distinct = 0;
    for (FilterRule *r = (FilterRule *)DSListFirst(rule->rules); r; r = (FilterRule *)DSListNext(r)) {
        // An exempt host or domain means that something can pass, so one entry with exceptions
        // settles the answer without further counting.
        if (HasExceptions(r))
            return true;
        // The range test guards the index into seen; a type outside it is not counted towards a
        // full block.
        if (r->type >= 0 && r->type < FILTER_TYPE_COUNT && !seen[r->type]) {
            seen[r->type] = true;
            distinct++;
        }
    }
    return distinct < FILTER_TYPE_COUNT;
}

// Any caller direction other than 1 is answered from the direction 1 rule.
bool FilterPassesSomething(int deviceId, int networkId, int callerDirection)
{
    FilterEntry *rule = FilterRuleFind(deviceId, networkId, callerDirection == 1 ? 0 : 1);
    return !rule || FilterRuleOpen(rule);
}

bool FilterBlocks(int deviceId, int serviceType, int networkId, int direction, int componentId)
{
    FilterEntry *rule = FilterRuleFind(deviceId, networkId, direction);
    if (!rule)
        return false;
    return FilterServiceBlocked(rule, serviceType, componentId);
}

// For direction 1 the componentId is not used: a type with exceptions answers false and its entry
// goes out through blocked, leaving the exemption to be tested separately with
// FilterExceptionMatches.
bool FilterCheck(int deviceId, int serviceType, int networkId, int direction, int componentId,
                 FilterRule **blocked)
{
    FilterEntry *rule = FilterRuleFind(deviceId, networkId, direction);
    if (!rule)
        return false;
    if (direction == 1)
        return FilterServiceException(rule, serviceType, blocked);
    return FilterServiceBlocked(rule, serviceType, componentId);
}

// Walks every device, rule and blocked type, stopping at the first hit. Domain exceptions are
// passed over, even when their text equals the name.
bool AnyFilterNamesComponent(const char *name)
{
    if (!name || !Enterprise.deviceIds)
        return false;
    for (int i = 0; i < IDSetSize(Enterprise.deviceIds); i++) {
        Device *device = DeviceGetById(IDSetGet(Enterprise.deviceIds, i));
        if (!device || !device->filterRules)
            continue;
        for (FilterEntry *e = (FilterEntry *)DSListFirst(device->filterRules); e; e = (FilterEntry *)DSListNext(e))
            for (FilterRule *r = e->rules ? (FilterRule *)DSListFirst(e->rules) : nullptr; r;
                 r = (FilterRule *)DSListNext(r))
                for (FilterException *x = r->exceptions ? (FilterException *)DSListFirst(r->exceptions) : nullptr;
                     x; x = (FilterException *)DSListNext(x))
                    if (x->kind == FILTER_EXCEPTION_HOST && SameName(x->name, name))
                        return true;
    }
    return false;
}
