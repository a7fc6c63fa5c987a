// Least body until the economy lands: the pause switch follows its rules,
// money does not move.
#include "sim/economy.h"

#include "base/call_record.h"
#include "model/game_clock.h"
#include "office/office.h"
#include "screens/screens.h"
#include "shell/game_flags.h"

EconomyStateRec EconomyState;
bool gamePaused = true;
bool beenUnpaused = false;

void EconomyResetState()
{
    EconomyState = EconomyStateRec();
    EconomyState.baseSpeed = 1;
    EconomyState.productivityFactor = 1.0;
    EconomyState.loansAllowed = true;
}

bool GameIsPaused() { return gamePaused; }

void GamePause(bool pause)
{
    RecordCall(pause ? "GamePause(1)" : "GamePause(0)");
    if (!pause && currentScreen == 6)
        return;
    if (gameOver || gamePaused == pause || currentScreen != 2)
        return;
    if (!pause)
        ApplyPendingCamera();
    gamePaused = pause;
    if (uiEnabled)
        SetPauseLook(pause);
    if (!pause)
        beenUnpaused = true;
    EnterpriseUpdate(1, 0, 1, 0, 1);
}

void GameTogglePause() { GamePause(!gamePaused); }
void EconomyMinute() { RecordCall("EconomyMinute"); }
void StaffCostUpdate() { RecordCall("StaffCostUpdate"); }
bool PauseIsDisabled() { return false; }
