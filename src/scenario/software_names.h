// Display names of software rows that a scenario renames ("SWNAMES:").  The
// catalogue row keeps its name, by which lookups find it; screens show the
// display name.
#pragma once

// The row's display name: the scenario's rename, else the row's name
// ("" for an id outside the catalogue).
const char *SoftwareDisplayName(int id);
// Renames a row (cut to 63 characters); ignored for an id outside the catalogue.
void SoftwareSetDisplayName(int id, const char *name);
// Every row back to its own name (every load).
void SoftwareDisplayNamesReset();

// Software names of the scenario resolve against the built-in catalogue
// whenever the scenario has defined no products of its own: an empty
// catalogue gets the built-in rows first.
void EnsureSoftwareCatalogue();
