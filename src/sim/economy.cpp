// The organisation's money.
//
// Cash is a floating amount; salaries, penalties and productivity are
// monthly figures spread over the 43200 minutes of a 30-day month and move
// once per game minute.  Losses are kept in whole dollars: only what left
// the cash counts (penalties, negative productivity, attacks), never the
// salaries, since the loan offer lends at most the losses not yet covered
// by loans.
#include "sim/economy.h"

#include <cstdio>
#include <cstring>

#include "base/call_record.h"
#include "base/idset.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "model/zones.h"
#include "scenario/scenario_options.h"
#include "base/event_log.h"
#include "sim/attack_state.h"
#include "sim/it_workload.h"
#include "sim/user_goals.h"

// Keeps the running money figures in one global record that the methods here read and change.
// EconomyInit has to come first, as it sets the start values and creates the sets. After that
// EconomyMinute moves penalties, salaries and productivity income once per game minute, while
// purchases, expenses and sales change the cash at once and log it. The daily and monthly clears
// start new totals, and the daily one also feeds the cash average.
EconomyStateRec EconomyState;

namespace {

enum {
    LOG_TYPE_MONEY = 1,
    LOG_TYPE_SUMMARY = 2,
    LOG_CODE_BUY = 8,
    LOG_CODE_EXPENSE = 10,
    LOG_CODE_BONUS = 5,
    LOG_CODE_LOAN = 7,
    LOG_CODE_SELL = 11,
};

const int TLS_SERVER_TYPES[] = { 0, 2, 6 };   // Web Server, eMail Server, SSH

// A user counts for salaries and productivity while present and posted in
// the office: hidden users (not yet arrived, visitors away) and users
// without a workspace do not.
bool UserInOffice(const User *user)
{
    return user->exists && user->Name[0] && user->PosIndex >= 0;
}

// Whole dollars of a loss, truncated toward zero.
int32_t WholeDollars(double loss)
{
    // The fraction is dropped on each call and not carried over: 2.9 counts as 2, and 0.4 as 0.
    return (int32_t)loss;
}

} // namespace

void EconomyResetState()
{
    // A fresh record is all zero, so only fields with another start value follow. A field added to
    // the record starts at zero unless it is set here.
    EconomyState = EconomyStateRec();
    EconomyState.productivityFactor = 0.1;
    EconomyState.Loan = -1;
    EconomyState.loansAllowed = true;
    EconomyState.baseSpeed = 1;
}

void EconomyInit()
{
    EconomyResetState();
    // The sets live in the model's pools, which were just made again.
    Enterprise.hireCandidates = IDSetCreate(1);
    Enterprise.tlsServerTypes = IDSetCreate(3);
    for (int type : TLS_SERVER_TYPES)
        IDSetAdd(Enterprise.tlsServerTypes, type);
    // From here on, state kept outside EconomyState is reset, which the record's own reset does
    // not reach.
    AttackCount = 0;
    LastAttackKind = -1;
    LastAttackTime = 0;
    ITWorkloadReset();
    GoalCheckForget();
    PauseLockReset();
    ScenarioOptionsDefaults();
}

double ProductivitySum()
{
    double sum = 0;
    if (!Enterprise.users)
        return 0;
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        const User *user = UserGetById(IDSetGet(Enterprise.userIds, i));
        if (!UserInOffice(user))
            continue;
        // Security and Tech users are paid through StaffCostSum instead, so no user counts in both
        // sums.
        if (user->jobDesc == USERJOB_SECURITY || user->jobDesc == USERJOB_TECH ||
            user->jobDesc == USERJOB_ATTACKER)
            continue;
        // Productivity 60 is the break-even point, and gains weigh twice as much as shortfalls.
        // With a Cost of 1000, productivity 80 gives f = 0.2 and adds 800, while 40 gives f = -0.2
        // and takes off 400.
        double f = (double)user->Productivity / 100.0 - 0.6;
        sum += f > 0 ? (double)user->Cost * 4.0 * f : (double)user->Cost * 2.0 * f;
    }
    return sum;
}

void EconomyPayProductivity(double fraction)
{
    // Also keeps the division by fraction below from dividing by zero.
    if (fraction <= 0)
        return;
    // With a factor of 0.1, a monthly sum of 108000 and a whole minute, this is 0.1 * 4 * 108000 /
    // 43200 = 1 dollar.
    double amount = EconomyState.productivityFactor * 4.0 * fraction * ProductivitySum() / MINUTES_PER_MONTH;
    if (amount < 0)
        EconomyState.TotalLosses += WholeDollars(-amount);
    EconomyState.cash += amount;
    // Dividing by fraction turns a part payment back into the full minute rate, so the hourly
    // figure does not depend on how much was paid now: 1 dollar a minute shows as 60.
    EconomyState.incomePerHour = amount / fraction * 60.0;
    // Logs only when the amount differs from the last one logged; otherwise a steady income would
    // write a record every minute. A first amount of 0 is not logged either, since the stored
    // value starts at 0.
    if (amount != EconomyState.lastProductivityAmount) {
        LogEvent event;
        event.type = LOG_TYPE_SUMMARY;
        event.code = LOG_CODE_BONUS;
        ClearLogEvent(&event);
        event.amount = (float)amount;
        event.cash = (float)EconomyState.cash;
        LogGameEvent(&event);
        EconomyState.lastProductivityAmount = amount;
    }
}

void ProductivityRateUpdate()
{
    RecordCall("ProductivityRateUpdate");
    // The same formula as in EconomyPayProductivity for a whole minute, times 60. Change both
    // together, or the displayed rate will jump at the next payment.
    EconomyState.incomePerHour =
        ProductivitySum() / MINUTES_PER_MONTH * EconomyState.productivityFactor * 4.0 * 60.0;
}

void EconomyMinute()
{
    // The penalty is zero or negative, so adding it lowers the cash and its negation is the loss.
    // A penalty of -86400 a month gives -2 a minute: cash falls by 2 and TotalLosses rises by 2.
    double penaltyShare = EconomyState.goalPenalty / MINUTES_PER_MONTH;
    EconomyState.cash += penaltyShare;
    EconomyState.TotalLosses += WholeDollars(-penaltyShare);
    EconomyState.cash -= (double)EconomyState.staffCost / MINUTES_PER_MONTH;
    EconomyPayProductivity(1.0);
}

int StaffCostSum()
{
    int sum = 0;
    for (int id = 0; id < Enterprise.totalUsers; id++) {
        const User *user = UserGetById(id);
        if (UserInOffice(user) && (user->jobDesc == USERJOB_SECURITY || user->jobDesc == USERJOB_TECH))
            sum += user->Cost;
    }
    return sum;
}

void StaffCostUpdate()
{
    // EconomyMinute charges this stored figure and does not sum the staff itself, so a change of
    // staff or pay takes effect only after this call.
    EconomyState.staffCost = StaffCostSum();
}

void EconomyPurchaseReceipt(char *out, size_t size, const char *item, int dollars)
{
    // A null item is treated as an empty name. The name[0] test that follows is needed because
    // strchr also finds the terminating null, which would make an empty name count as a vowel.
    const char *name = item ? item : "";
    // "an" before a vowel: "an Analyst Workstation", "a Router"
    bool vowel = name[0] && strchr("AEIOUaeiou", name[0]);
    // The cash is already reduced when this runs, so the previous balance is worked out by adding
    // the price back: with 3800 left after a purchase of 1200, it prints 5000, 1200 and 3800.
    snprintf(out, size,
             "You just spent $%d on %s %s.\n\nPrevious Cash Balance: $%d\nCost Of This Purchase: $%d\n"
             "New Cash Balance $%d\n\nTotal Spent On HW Today $%d\nTotal Spent On HW This Month $%d\n",
             dollars, vowel ? "an" : "a", name, (int)(EconomyState.cash + dollars), dollars, (int)EconomyState.cash,
             EconomyState.hwSpentToday, EconomyState.hwSpentMonth);
}

void EconomyBookPendingLoan()
{
    if (EconomyState.pendingLoan <= 0)
        return;
    // Only the loan balance grows here; the cash is not touched. Setting pendingLoan to 0 at the
    // end makes a second call do nothing.
    EconomyState.TotalLoans += EconomyState.pendingLoan;
    LogEvent loan;
    loan.type = LOG_TYPE_SUMMARY;
    loan.code = LOG_CODE_LOAN;
    ClearLogEvent(&loan);
    loan.values[0] = EconomyState.pendingLoan;
    loan.cash = (float)EconomyState.cash;
    LogGameEvent(&loan);
    EconomyState.pendingLoan = 0;
}

void EconomyPurchase(const char *item, int dollars, const char *componentName, int position)
{
    // The totals and the cash move first, because the loan record, the receipt and the purchase
    // record below all show the figures after the charge.
    EconomyState.hwSpentMonth += dollars;
    EconomyState.hwSpentToday += dollars;
    EconomyState.cash -= dollars;

    EconomyBookPendingLoan();

    char text[1024];
    EconomyPurchaseReceipt(text, sizeof text, item, dollars);
    PurchasePopUp(text);

    LogEvent event;
    event.type = LOG_TYPE_MONEY;
    event.code = LOG_CODE_BUY;
    ClearLogEvent(&event);
    event.amount = (float)dollars;
    event.cash = (float)EconomyState.cash;
    event.extra = (float)position;
    event.texts[0] = item;
    event.texts[1] = componentName;
    LogGameEvent(&event);
}

void EconomyExpense(const char *item, int dollars)
{
    // An expense lowers the cash only; it counts neither as hardware spending nor in TotalLosses.
    EconomyState.cash -= dollars;
    LogEvent event;
    event.type = LOG_TYPE_MONEY;
    event.code = LOG_CODE_EXPENSE;
    ClearLogEvent(&event);
    event.amount = (float)dollars;
    event.cash = (float)EconomyState.cash;
    event.texts[0] = item;
    LogGameEvent(&event);
}

void EconomyIncome(const char *item, int dollars)
{
    EconomyState.incomeMonth += dollars;
    EconomyState.incomeToday += dollars;
    EconomyState.cash += dollars;
    LogEvent event;
    event.type = LOG_TYPE_SUMMARY;
    event.code = LOG_CODE_SELL;
    ClearLogEvent(&event);
    event.amount = (float)dollars;
    event.cash = (float)EconomyState.cash;
    event.texts[0] = item;
    LogGameEvent(&event);
    ZonesUpdateStrength();
}

void EconomyClearDailyTotals()
{
    EconomyState.hwSpentToday = 0;
    EconomyState.incomeToday = 0;
    const int days = (int)(sizeof EconomyState.dailyCash / sizeof EconomyState.dailyCash[0]);
    // A full array is shifted down by one, dropping the oldest day. With 14 records the count
    // becomes 13, the new cash goes to index 13 and the count returns to 14; without the shift the
    // write would land past the end.
    if (EconomyState.dailyCashCount >= days) {
        for (int i = 1; i < days; i++)
            EconomyState.dailyCash[i - 1] = EconomyState.dailyCash[i];
        EconomyState.dailyCashCount = days - 1;
    }
    EconomyState.dailyCash[EconomyState.dailyCashCount++] = EconomyState.cash;
}

bool EconomyAverageDailyCash(double *average)
{
    const int days = (int)(sizeof EconomyState.dailyCash / sizeof EconomyState.dailyCash[0]);
    // With too few days recorded, the caller's average is left unwritten, so the result must be
    // checked before it is used.
    if (EconomyState.dailyCashCount < days)
        return false;
    double sum = 0;
    for (int i = 0; i < days; i++)
        sum += EconomyState.dailyCash[i];
    *average = sum / days;
    return true;
}

// Leaves the daily totals and the cash history alone, so a new month needs the daily clear as
// well.
void EconomyClearMonthlyTotals()
{
    EconomyState.hwSpentMonth = 0;
    EconomyState.incomeMonth = 0;
}
