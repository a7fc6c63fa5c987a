// Least body until the economy lands: the start values are the reset ones,
// the rate and the totals record their calls.
#include "sim/economy_init.h"

#include "base/call_record.h"
#include "sim/economy.h"

void EconomyInit()
{
    RecordCall("EconomyInit");
    EconomyResetState();
}

void ProductivityRateUpdate()
{
    RecordCall("ProductivityRateUpdate");
}

void EconomyClearDailyTotals()
{
    RecordCall("EconomyClearDailyTotals");
}

void EconomyClearMonthlyTotals()
{
    RecordCall("EconomyClearMonthlyTotals");
}
