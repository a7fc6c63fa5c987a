// The loan offer.
#include "shell/shell_utils_money.h"

#include <cstdio>

#include "shell/java_dialogs.h"
#include "sim/economy.h"

int OfferLoan(int price)
{
    double cash = EconomyState.cash;
    if (price <= cash)
        return 2;
    if (EconomyState.Loan <= 0 || !EconomyState.loansAllowed)
        return -1;
    // The loan tops the cash up to Loan: with Loan 10000 and cash 2500 it is 7500.
    long long amount = (long long)EconomyState.Loan - (long long)cash;
    // Loans taken so far plus this one may not pass TotalLosses: with 4000 taken and TotalLosses
    // at 9000, the 7500 shrinks to 5000, so a price above 7500 gets -1.
    if ((long long)EconomyState.TotalLoans + amount > (long long)EconomyState.TotalLosses)
        amount = (long long)EconomyState.TotalLosses - (long long)EconomyState.TotalLoans;
    if (price > cash + (double)amount)
        return -1;
    char question[256];
    snprintf(question, sizeof question,
             "You lack the funds to buy that.  Your accountant suggests a loan of %d to get you by for now.  Accept?",
             (int)amount);
    JavaShowYesNo(question, "Accept Loan", "Reject Loan");
    if (!JavaGetYesNoResponse())
        return 0;
    EconomyState.pendingLoan = (double)amount;
    EconomyState.cash += (double)amount;
    return 1;
}
