// The attacker's computer of the route engine: its name and
// domain, as the scenario loader and the trigger engine set them.
#include "sim/attacker_computer.h"

#include <cstdio>

#include "base/debug.h"
#include "model/domains.h"
#include "model/enterprise.h"

static char attackerComputerName[64] = "tempComputer";
static char attackerDomainName[64] = "";

void SetAttackerComputer(const char *name, const char *domain)
{
    snprintf(attackerComputerName, sizeof attackerComputerName, "%s", name ? name : "");
    snprintf(attackerDomainName, sizeof attackerDomainName, "%s", domain ? domain : "");
    if (attackerDomainName[0] && DomainFind(attackerDomainName) == INVALID_ID) {
        // The domain comes from scenario text: a full table refuses it.
        if (DomainTableFull())
            debugPrint("attacker domain %s refused: the domain table is full\n", attackerDomainName);
        else
            DomainAdd(attackerDomainName, false, true);
    }
}

const char *AttackerComputerName() { return attackerComputerName; }
const char *AttackerDomainName() { return attackerDomainName; }

void AttackerComputerSetNameOnly(const char *name)
{
    snprintf(attackerComputerName, sizeof attackerComputerName, "%s", name ? name : "");
}
