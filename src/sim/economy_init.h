// The economy's start values and the day and month totals.
#pragma once

// Defaults at model creation (called when the model tables are created).
void EconomyInit();
// Recomputes the income per hour without moving money.
void ProductivityRateUpdate();
// The game clock clears the purchase and income totals at a new day and a
// new month.
void EconomyClearDailyTotals();
void EconomyClearMonthlyTotals();
