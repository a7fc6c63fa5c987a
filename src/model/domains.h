// The domain table: the names of sites and Internet domains (at most 20),
// with the sets of Internet domains and attacker domains. A domain's id is
// its index.
#pragma once

enum { DOMAIN_TABLE_SIZE = 20, DOMAIN_NAME_SIZE = 64 };

// Empties the table and creates the two domain sets.
void DomainTableInit();
// The next id for the name (cut to 63 characters); with internet set the id
// joins the Internet domains, else with attacker set the attacker domains.
// A 21st name is fatal: readers of scenario text test DomainTableFull first.
int DomainAdd(const char *name, bool internet, bool attacker);
bool DomainTableFull();
int DomainCount();
// The name, none out of range; a domain named "Hide" reads as "Dorevev ISP".
const char *DomainGetName(int id);
// The name as the scenario gave it ("Hide" stays "Hide"): what a saved game
// writes, so that it reads back as the same domain.
const char *DomainGetStoredName(int id);
// Case-insensitive; INVALID_ID when none.
int DomainFind(const char *name);
bool DomainIsInternet(int id);
bool DomainIsAttacker(int id);
// The zone's site; INVALID_ID stands for the main zone.
int ZoneGetDomain(int zoneId);
// Equal ids, or the texts after the first '.' of both names (the whole name
// when it has none) are equal without regard to case.
bool DomainSameTopLevel(int a, int b);
// False when the first zone of the domain lies in an offsite office that the
// scenario did not select.
bool DomainOfficeIsActive(int id);
// Drops leading labels of the name as long as the rest is itself the name
// of a domain of the table; INVALID_ID is fatal.
const char *DomainGetTopLevelNameFromId(int id);
