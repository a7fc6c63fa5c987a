// The attacker's computer of the route engine: a name and a domain.
#pragma once

// Copies both texts (cut to 63 characters); a non-empty domain that is not
// known yet is added as an attacker domain.
void SetAttackerComputer(const char *name, const char *domain);
const char *AttackerComputerName();
const char *AttackerDomainName();
// Replaces the name only (a search from a network borrows it).
void AttackerComputerSetNameOnly(const char *name);
