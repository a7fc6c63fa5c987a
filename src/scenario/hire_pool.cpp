// The hire pool.
#include "scenario/hire_pool.h"

#include <cstring>

#include "base/check.h"
#include "base/textstr.h"

// Keeps the candidates packed at the front of a fixed array: entries 0 to NumberInHirePool - 1
// count, and whatever lies behind them is left over and must not be read.
UserParseRecord HirePool[MAX_SIZE_HIRE_POOL];
int NumberInHirePool = 0;

void HirePoolReset()
{
    NumberInHirePool = 0;
}

void HirePoolInsertFront(const UserParseRecord *candidate)
{
    OV_CHECK(NumberInHirePool < MAX_SIZE_HIRE_POOL, "NumberInHirePool < MAX_SIZE_HIRE_POOL",
             "ScenarioLoader", __LINE__);
    // The ranges overlap, so memmove is needed; entry 0 is free only after the shift.
    memmove(&HirePool[1], &HirePool[0], sizeof HirePool[0] * (size_t)NumberInHirePool);
    HirePool[0] = *candidate;
    NumberInHirePool++;
}

void HirePoolAppend(const UserParseRecord *candidate)
{
    OV_CHECK(NumberInHirePool < MAX_SIZE_HIRE_POOL, "NumberInHirePool < MAX_SIZE_HIRE_POOL",
             "ScenarioLoader", __LINE__);
    HirePool[NumberInHirePool++] = *candidate;
}

void HirePoolRemoveName(const char *name)
{
    if (!name)
        return;
    int kept = 0;
    for (int i = 0; i < NumberInHirePool; i++) {
        if (textStrCompareNoCase(HirePool[i].Name, name) == 0)
            continue;
        // Until the first match, source and target are the same record.
        if (kept != i)
            HirePool[kept] = HirePool[i];
        kept++;
    }
    NumberInHirePool = kept;
}
