// Least body until the application filter rules land: the rule queries
// that the route search needs, over the rules the FILTER section reads.
#include "sim/filter_rules.h"

#include <strings.h>

#include "base/dslist.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/domains.h"
#include "scenario/filter_section.h"
#include "sim/attacker_computer.h"

// The first entry in list order wins; a device without a filter list gives the same null as an
// unknown one.
FilterEntry *FilterRuleFind(int deviceId, int networkId, int direction)
{
    if (deviceId < 0 || deviceId >= Enterprise.totalDevices)
        return nullptr;
    Device *device = DeviceGetById(deviceId);
    if (!device || !device->filterRules)
        return nullptr;
    for (auto *f = (FilterEntry *)DSListFirst(device->filterRules); f; f = (FilterEntry *)DSListNext(f))
        if (f->networkId == networkId && f->direction == direction)
            return f;
    return nullptr;
}

// The walk ends at the first match, and a blockJustThis flag met up to and including that entry
// reverses the answer. Example: with one flagged host exception A, component A is not exempt and
// every other named component is.
bool FilterExceptionMatches(FilterRule *service, int componentId)
{
    if (!service || !service->exceptions)
        return false;
    // An unknown component does not end the check: domain exceptions cannot match it, but a
    // flagged exception on the way can still make it exempt.
    Computer *computer = componentId >= 0 ? ComputerGetById(componentId) : nullptr;
    const char *name = computer ? computer->name : "";
    bool justThis = false, matched = false;
    for (auto *e = (FilterException *)DSListFirst(service->exceptions); e && !matched;
         e = (FilterException *)DSListNext(e)) {
        if (e->blockJustThis)
            justThis = true;
        if (e->kind == FILTER_EXCEPTION_HOST) {
            matched = strcasecmp(e->name, name) == 0;
        } else if (computer) {
            const char *domain = computer->domain >= 0 ? DomainGetName(computer->domain) : "";
            if (strcasecmp(e->name, domain ? domain : "") == 0) {
                // A component with no domain and the attacker's computer name may take the
                // exception's domain, provided that it is an Internet one.
                matched = true;
            } else if (computer->domain < 0 && strcasecmp(name, AttackerComputerName()) == 0) {
                int id = DomainFind(e->name);
                if (id != INVALID_ID && DomainIsInternet(id)) {
                    // The domain stays on the computer after the call, so a later check finds it
                    // set and compares by it instead of adopting another.
                    computer->domain = id;
                    matched = true;
                }
            }
        }
    }
    return matched ? !justThis : justThis;
}

// Returns the first entry of the type; the queries below look only at that entry's exceptions.
static FilterRule *ListedService(FilterEntry *rule, int type)
{
    if (!rule || !rule->rules)
        return nullptr;
    for (auto *s = (FilterRule *)DSListFirst(rule->rules); s; s = (FilterRule *)DSListNext(s))
        if (s->type == type)
            return s;
    return nullptr;
}

// The INVALID_ID test comes first, so a question without a component skips the exceptions and
// their possible change to a computer's domain.
bool FilterServiceBlocked(FilterEntry *rule, int type, int componentId)
{
    FilterRule *service = ListedService(rule, type);
    if (!service)
        return false;
    return componentId == INVALID_ID || !FilterExceptionMatches(service, componentId);
}

// The entry is handed out only when exceptions exist; otherwise service keeps whatever the caller
// put in it.
bool FilterServiceException(FilterEntry *rule, int type, FilterRule **service)
{
    FilterRule *listed = ListedService(rule, type);
    if (!listed)
        return false;
    if (listed->exceptions && listed->exceptions->count > 0) {
        if (service)
            *service = listed;
        return false;
    }
    return true;
}

bool FilterRuleOpen(FilterEntry *rule)
{
    if (!rule || !rule->rules)
        return true;
    int listed = 0;
    for (auto *s = (FilterRule *)DSListFirst(rule->rules); s; s = (FilterRule *)DSListNext(s)) {
        // A type with exceptions still lets somebody through, so the rule is open however many
        // types are listed.
        if (s->exceptions && s->exceptions->count > 0)
            return true;
        listed++;
    }
    return listed < DEVICE_FILTER_TYPES;
}

// No rule in the opposite direction means nothing is filtered there, hence true.
bool FilterPassesSomething(int deviceId, int networkId, int callerDirection)
{
    FilterEntry *rule = FilterRuleFind(deviceId, networkId, callerDirection == 1 ? 0 : 1);
    return !rule || FilterRuleOpen(rule);
}

bool FilterCheck(int deviceId, int type, int networkId, int direction, int componentId, FilterRule **service)
{
    FilterEntry *rule = FilterRuleFind(deviceId, networkId, direction);
    if (!rule)
        return false;
    // Direction 1 leaves componentId unused and may hand out the entry; the other branch settles
    // the exemption itself and never touches service.
    if (direction == 1)
        return FilterServiceException(rule, type, service);
    return FilterServiceBlocked(rule, type, componentId);
}
