// Money and the pause switch.
#pragma once

struct EconomyStateRec {
    double cash;
    double budget;
    double staffCost;
    double goalPenalty;
    double productivityFactor;
    double incomePerHour;
    double purchaseTotal;
    double incomeTotal;
    double Loan;
    double TotalLoans;
    double pendingLoan;
    double TotalLosses;
    bool loansAllowed;
    int baseSpeed;
};
extern EconomyStateRec EconomyState;

extern bool gamePaused;     // the game starts paused
extern bool beenUnpaused;   // play has been resumed at least once

// Clears the economy and sets its start values (start-up and every load).
void EconomyResetState();
bool GameIsPaused();
void GamePause(bool pause);
void GameTogglePause();
void EconomyMinute();
void StaffCostUpdate();
// The trigger engine's DisablePause action; shows its message when it holds.
bool PauseIsDisabled();
