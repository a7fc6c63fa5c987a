// The operating systems (source "game\os"): a constant table of 19 rows
// whose display names and software sets change at run time.
#pragma once
#include <cstdint>

#include "model/hardware.h"

struct OSRow {
    const char *name;                       // fixed name; lookups use it
    char displayName[CATALOGUE_NAME_SIZE];
    IDSet *availSoftwareSet;                // software ids that run on it
    uint8_t supportsLabels;                 // mandatory access control
    uint8_t supportsACL;                    // discretionary access control
    int32_t macStrength;
    int32_t dacStrength;
    int32_t softwareStrength;
    int32_t protection[PROTECTION_COUNT];
    char description[CATALOGUE_TEXT_SIZE];
};

extern OSRow _os[OS_COUNT];

OSRow *OSGetById(int id);
int OSFind(const char *name);     // INVALID_ID when none
int OSCount();
void OSFreeSoftwareSets();
// Restores every display name to the fixed name.
void OSResetDisplayNames();
void OSSetDisplayName(int id, const char *name);
