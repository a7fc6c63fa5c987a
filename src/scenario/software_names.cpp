// Display names of renamed software rows.
#include "scenario/software_names.h"

#include <cstdio>
#include <cstring>

#include "model/software.h"

// Keeps scenario renames in a table beside the catalogue, one slot per id, where an empty slot
// means the row's own name is shown.
static char displayNames[SOFTWARE_TABLE_SIZE][64];

const char *SoftwareDisplayName(int id)
{
    if (id < 0 || id >= SOFTWARE_TABLE_SIZE)
        return "";
    if (displayNames[id][0])
        return displayNames[id];
    // Ids from softwareCount up have a slot but no row yet.
    SoftwareRow *row = id < softwareCount ? SoftwareGetById(id) : nullptr;
    return row && row->name ? row->name : "";
}

void SoftwareSetDisplayName(int id, const char *name)
{
    if (id < 0 || id >= SOFTWARE_TABLE_SIZE)
        return;
    // A null or empty name empties the slot, which undoes the rename.
    snprintf(displayNames[id], sizeof displayNames[id], "%s", name ? name : "");
}

void SoftwareDisplayNamesReset()
{
    memset(displayNames, 0, sizeof displayNames);
}

void EnsureSoftwareCatalogue()
{
    if (softwareCount == 0)
        SoftwareAddBuiltins();
}
