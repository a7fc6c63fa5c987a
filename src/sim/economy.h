// The organisation's money: the per-minute salaries, penalties and
// productivity income, purchases, expenses and sales, and the loan that
// covers a purchase the cash does not.  The pause switch, the pause lock and
// the training and firing of staff live beside it (included below).
#pragma once
#include <cstddef>
#include <cstdint>

#include "sim/game_pause.h"
#include "sim/pause_lock.h"
#include "sim/staff_economy.h"

struct IDSet;

// Monthly amounts are spread over the minutes of a 30-day month.
constexpr double MINUTES_PER_MONTH = 43200.0;

struct EconomyStateRec {
    double cash;                  // money on hand (ORGANIZATION "StartMoney:")
    int32_t budget;               // ORGANIZATION "Budget:"; BudgetTrigger raises it
    int32_t staffCost;            // monthly salaries of the present guards and IT staff
    double goalPenalty;           // monthly penalty of failed goals, 0 or negative
    double productivityFactor;    // "ProfitSharing:" / 100
    double incomePerHour;         // productivity income per game hour (status line)
    double lastProductivityAmount;   // the per-minute amount last logged
    int32_t hwSpentToday;
    int32_t hwSpentMonth;
    int32_t incomeToday;
    int32_t incomeMonth;
    int32_t Loan;                 // the scenario's loan offer, -1 none
    int32_t TotalLoans;           // loan balance
    int32_t pendingLoan;          // a loan taken for a purchase not yet placed
    int32_t TotalLosses;          // money lost so far, whole dollars
    bool loansAllowed;            // cleared by "NoLoans:"
    int32_t baseSpeed;            // the scenario's time compression
    // The cash at the end of each of the last days, newest last.
    double dailyCash[14];
    int32_t dailyCashCount;       // days recorded, up to 14
};
extern EconomyStateRec EconomyState;

// The two sets the economy keeps for the model: the hire candidates shown
// by the staff screen, and the service types whose servers speak TLS
// (0 Web Server, 2 eMail Server, 6 SSH).  Both are made again by
// EconomyInit and belong to the model's pools.

// Every field back to its start value (productivity factor 0.1, no loan
// offer, loans allowed, speed 1); the sets are left alone.
void EconomyResetState();
// The start values at model creation: the reset above, the two sets and
// the scenario options' defaults.
void EconomyInit();

// The money step of one game minute.
void EconomyMinute();
// Pays fraction of one minute's productivity income.
void EconomyPayProductivity(double fraction);
// The sum of the users' productivity contributions per month (dollars).
double ProductivitySum();
// Recomputes the income per hour without moving money.
void ProductivityRateUpdate();

// Monthly salaries of the present Security and Tech staff.
int StaffCostSum();
void StaffCostUpdate();

// A bought component was placed.
void EconomyPurchase(const char *item, int dollars, const char *componentName, int position);
// Books an accepted loan (the pending loan) into the loans taken, with its log record.
void EconomyBookPendingLoan();
// The receipt of a purchase already charged: previous and new cash and the
// day's and month's hardware spending.
void EconomyPurchaseReceipt(char *out, size_t size, const char *item, int dollars);
void EconomyExpense(const char *item, int dollars);
// Money received for a sold or scrapped component or device.
void EconomyIncome(const char *item, int dollars);

// The game clock clears the purchase and income totals at a new day and a
// new month; a new day also records the cash of the day that ended.
void EconomyClearDailyTotals();
// The average of the last 14 daily cash records; false while fewer days
// were recorded.
bool EconomyAverageDailyCash(double *average);
void EconomyClearMonthlyTotals();
