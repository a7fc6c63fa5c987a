// The domain table.
#include "model/domains.h"

#include <cstdio>
#include <cstring>

#include "base/check.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/enterprise.h"
#include "model/zones.h"

namespace {

// Keeps domain names in a fixed array filled in order, so an id is an index below domainCount, and
// marks Internet and attacker domains in two id sets beside it. DomainTableInit has to run before
// DomainAdd, which puts ids into those sets. Questions about zones and offices reach a domain id
// through the zone's Site.
char domainNames[DOMAIN_TABLE_SIZE][DOMAIN_NAME_SIZE];
int domainCount = 0;
IDSet *internetDomains = nullptr;
IDSet *attackerDomains = nullptr;

// The text after the first '.', or the whole name when it has none.
const char *AfterFirstDot(const char *name)
{
    const char *dot = strchr(name, '.');
    return dot ? dot + 1 : name;
}

}  // namespace

void DomainTableInit()
{
    domainCount = 0;
    memset(domainNames, 0, sizeof domainNames);
    // The sets live in the set pool, which goes with the model.
    internetDomains = IDSetCreate(1);
    attackerDomains = IDSetCreate(1);
}

bool DomainTableFull()
{
    return domainCount >= DOMAIN_TABLE_SIZE;
}

int DomainCount()
{
    return domainCount;
}

int DomainAdd(const char *name, bool internet, bool attacker)
{
    if (!name)
        name = "";
    if (domainCount >= DOMAIN_TABLE_SIZE)
        FatalError("too many domains ", name, 0);
    int id = domainCount++;
    snprintf(domainNames[id], DOMAIN_NAME_SIZE, "%s", name);
    if (internet)
        IDSetAdd(internetDomains, id);
    else if (attacker)
        IDSetAdd(attackerDomains, id);
    return id;
}

const char *DomainGetName(int id)
{
    const char *name = DomainGetStoredName(id);
    if (name && textStrCompareNoCase(name, "Hide") == 0)
        return "Dorevev ISP";
    return name;
}

const char *DomainGetStoredName(int id)
{
    if (id < 0 || id >= domainCount)
        return nullptr;
    return domainNames[id];
}

int DomainFind(const char *name)
{
    if (!name)
        return INVALID_ID;
    // DomainAdd accepts a name twice, so with duplicates the lowest id wins.
    for (int id = 0; id < domainCount; id++)
        if (textStrCompareNoCase(domainNames[id], name) == 0)
            return id;
    return INVALID_ID;
}

bool DomainIsInternet(int id)
{
    // The null test answers false before DomainTableInit has made the sets.
    return internetDomains && IDSetIsMember(internetDomains, id);
}

bool DomainIsAttacker(int id)
{
    return attackerDomains && IDSetIsMember(attackerDomains, id);
}

int ZoneGetDomain(int zoneId)
{
    if (zoneId == INVALID_ID)
        zoneId = ZoneGetMainId();
    if (zoneId < 0)
        return INVALID_ID;
    Zone *zone = ZoneGetById(zoneId);
    return zone ? zone->Site : INVALID_ID;
}

bool DomainSameTopLevel(int a, int b)
{
    if (a == b)
        return true;
    if (a == INVALID_ID || b == INVALID_ID)
        return false;
    const char *nameA = DomainGetName(a);
    const char *nameB = DomainGetName(b);
    if (!nameA || !nameB)
        return false;
    // "a.site.com" and "b.site.com" match on "site.com", but "site.com" itself yields "com" and
    // matches neither.
    return textStrCompareNoCase(AfterFirstDot(nameA), AfterFirstDot(nameB)) == 0;
}

bool DomainOfficeIsActive(int id)
{
    if (id == ZoneGetDomain(INVALID_ID))
        return true;
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++) {
        Zone *zone = ZoneGetById(IDSetGet(Enterprise.zoneIds, i));
        // The first zone found decides alone; further zones of the same domain are not consulted.
        if (zone && zone->Site == id)
            return ZoneOfficeIsActive(zone);
    }
    // A domain that no zone names counts as active.
    return true;
}

const char *DomainGetTopLevelNameFromId(int id)
{
    if (id == INVALID_ID)
        FatalError("bad domain id in DomainGetTopLevelNameFromId ", "", 0);
    const char *name = DomainGetName(id);
    if (!name)
        return "";
    // With "b.com" in the table and "com" not, "a.b.com" becomes "b.com" and stops there. Each
    // round shortens the name, so the loop ends. The result points into the stored name and is not
    // a copy.
    for (;;) {
        const char *dot = strchr(name, '.');
        if (!dot || DomainFind(dot + 1) == INVALID_ID)
            return name;
        name = dot + 1;
    }
}
