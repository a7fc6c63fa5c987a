// A text dump of a loaded scenario: the organisation, office, workspaces,
// networks, zones, groups, labels, users and the hire pool, assets and
// goals, computers and devices with their settings, networks, access
// entries, PKI records and filters, the catalogue and the story's phases.
// One line per record, in id order, for tests and scenario authors.
#pragma once
#include <cstdio>

void DumpScenario(FILE *out);
