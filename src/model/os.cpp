// The operating-system catalogue.
#include "model/os.h"

#include <cstdio>

#include "base/check.h"
#include "base/idset.h"
#include "base/mem.h"
#include "base/textstr.h"
#include "model/enterprise.h"

#include "model/os_table.inc"

// Serves the catalogue table by row number: the index of a row is its id, so the result of OSFind
// can go straight to OSGetById once INVALID_ID is ruled out, as a negative id fails the check
// there. Callers get the row itself, not a copy.
static const char *const OS_SOURCE = "game\\os";

OSRow *OSGetById(int id)
{
    OV_CHECK(id >= 0, "id >= 0", OS_SOURCE, __LINE__);
    OV_CHECK(id < (int)(sizeof(_os) / sizeof(_os[0])), "id < sizeof(_os)/sizeof(_os[0])", OS_SOURCE, __LINE__);
    return &_os[id];
}

int OSFind(const char *name)
{
    if (!name)
        return INVALID_ID;
    for (int i = 0; i < OS_COUNT; i++)
        if (textStrCompareNoCase(_os[i].name, name) == 0)
            return i;
    return INVALID_ID;
}

int OSCount()
{
    return OS_COUNT;
}

void OSFreeSoftwareSets()
{
    for (int i = 0; i < OS_COUNT; i++) {
        // A set is destroyed only while the IDSet pool exists. The pointer is cleared either way,
        // so a second call finds nothing to free.
        if (_os[i].availSoftwareSet && _IDSetPoolId != HM_MEM_INVALID_POOL_ID)
            IDSetDestroy(_os[i].availSoftwareSet);
        _os[i].availSoftwareSet = nullptr;
    }
}

void OSSetDisplayName(int id, const char *name)
{
    OSRow *os = OSGetById(id);
    snprintf(os->displayName, sizeof os->displayName, "%s", name ? name : "");
}

void OSResetDisplayNames()
{
    for (int i = 0; i < OS_COUNT; i++)
        OSSetDisplayName(i, _os[i].name);
}
