// The clearance table.
#include "model/clearance.h"

#include <cstddef>

#include "base/check.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/table.h"

static const char *const CLEARANCE_SOURCE = "game\\clearance";

void ClearanceTableAlloc(int capacity)
{
    Enterprise.clearances = (Clearance *)TableAlloc(capacity, sizeof(Clearance));
    Enterprise.totalClearances = capacity;
    Enterprise.numClearances = 0;
    Enterprise.clearanceIds = IDSetCreate(capacity);
}

void ClearanceTableFree()
{
    TableFree((void **)&Enterprise.clearances, &Enterprise.numClearances, &Enterprise.totalClearances);
}

Clearance *ClearanceGetById(int id)
{
    OV_CHECK(id >= 0, "id >= 0", CLEARANCE_SOURCE, __LINE__);
    OV_CHECK(id < Enterprise.numClearances, "id < Enterprise.numClearances", CLEARANCE_SOURCE, __LINE__);
    Clearance *clearance = &Enterprise.clearances[id];
    return clearance->exists ? clearance : nullptr;
}

int ClearanceFind(const char *name)
{
    if (!name)
        return -1;
    for (int id = 0; id < Enterprise.numClearances; id++) {
        const Clearance *clearance = &Enterprise.clearances[id];
        if (clearance->exists && textStrCompareNoCase(clearance->Name, name) == 0)
            return id;
    }
    return -1;
}

int ClearanceGetId(const Clearance *clearance)
{
    OV_CHECK(Enterprise.clearances != nullptr, "Enterprise.clearances != NULL", CLEARANCE_SOURCE, __LINE__);
    return (int)(clearance - Enterprise.clearances);
}

Clearance *ClearanceCreate()
{
    int id = TableCreateSlot((void **)&Enterprise.clearances, &Enterprise.numClearances,
                             &Enterprise.totalClearances, sizeof(Clearance), offsetof(Clearance, exists), true);
    OV_CHECK(id >= 0, "newClearancePtr != NULL", CLEARANCE_SOURCE, __LINE__);
    Clearance *clearance = &Enterprise.clearances[id];
    TableResetSet(&clearance->categories);
    TableResetSet(&clearance->labelledAssets);
    TableResetSet(&clearance->holders);
    TableResetSet(&clearance->zones);
    clearance->exists = 1;
    IDSetAdd(Enterprise.clearanceIds, id);
    return clearance;
}
